#!/usr/bin/env bash
# The layering check: the source tree passes it, and a scratch tree fails it for each kind of
# back edge while the file layer io/ may sit between text and phrasebase.
# Usage: tests/layers/layers_test.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: layers_test.sh SOURCE_DIR}
check=$source_dir/scripts/check-layers
"$check" "$source_dir"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$scratch.err"' EXIT
# `file` includes `header`; the check must pass (0) or fail (1) as `want` says.
expect() {
  local want=$1 file=$2 header=$3
  rm -rf "${scratch:?}"/*
  mkdir -p "$scratch/$(dirname "$file")" "$scratch/text"
  echo '#pragma once' >"$scratch/text/Leaf.h"
  printf '#include <string>\n#include "%s"\n' "$header" >"$scratch/$file"
  local got=0
  "$check" "$scratch" >/dev/null 2>"$scratch.err" || got=$?
  if [[ $got != "$want" ]]; then
    echo "FAIL: $file including $header: status $got, expected $want" >&2
    cat "$scratch.err" >&2
    exit 1
  fi
  if [[ $want == 1 ]] && ! grep -q "^$file:2: includes $header" "$scratch.err"; then
    echo "FAIL: the report does not name $file line 2 and $header:" >&2
    cat "$scratch.err" >&2
    exit 1
  fi
}
expect 1 phrasebase/Lookup.h engine/ChatState.h
expect 1 text/Cp1251.h phrasebase/PhraseList.h
expect 1 text/Cp1251.h io/FileGuard.h
expect 1 io/FileGuard.h phrasebase/FileError.h
expect 1 history/Transcript.h engine/Turn.h
expect 1 engine/Turn.cpp ui/console/ConsoleChat.h
expect 1 ui/console/tool/Train.cpp ui/Unit1.h
expect 1 engine/Turn.cpp session/ChatSession.h
expect 1 session/ChatSession.cpp ui/console/ConsoleChat.h
expect 0 phrasebase/PhraseList.cpp io/FileGuard.h
expect 0 io/FileGuard.h text/Leaf.h
expect 0 ui/Unit1.cpp ui/console/ConsoleChat.h
expect 0 ui/console/ConsoleChat.cpp engine/Turn.h
expect 0 session/ChatSession.h engine/Turn.h
expect 0 ui/console/ConsoleChat.h session/ChatSession.h
expect 0 engine/Turn.cpp QtWidgets.h
echo "layers_test: passed"

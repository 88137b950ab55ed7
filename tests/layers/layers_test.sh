#!/usr/bin/env bash
# The layering check: the source tree passes it, and a scratch tree fails it for each kind of
# back edge (in the sources, from a test or a benchmark to a layer above the one it tests, from a
# source file to the tests) and for a folder it does not know, while the file layer io/ may sit
# between text and phrasebase and the tests may use their support folder.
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
  mkdir -p "$scratch/$(dirname "$file")" "$scratch/text" "$scratch/tests/support"
  echo '#pragma once' >"$scratch/text/Leaf.h"
  echo '#pragma once' >"$scratch/tests/support/TempFolder.h"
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
# The front ends: the tool above the terminal chat, the command line above both.
expect 1 ui/console/ConsoleChat.cpp ui/console/tool/BaseTool.h
expect 1 ui/console/tool/Train.cpp ui/commandline/CommandLine.h
expect 1 ui/commandline/CommandLine.cpp ui/Unit1.h
expect 0 ui/commandline/CommandLine.cpp ui/console/tool/BaseTool.h
expect 0 ui/main.cpp ui/commandline/CommandLine.h
# A test may include its layer, those below and its support folder; no source file includes tests.
expect 1 tests/phrasebase/StoreTest.cpp engine/Turn.h
expect 1 tests/io/CrashTest.cpp phrasebase/PhraseStore.h
expect 1 tests/console/ChatTest.cpp ui/Unit1.h
expect 1 engine/Turn.cpp tests/support/TempFolder.h
expect 0 tests/phrasebase/StoreTest.cpp support/TempFolder.h
expect 0 tests/engine/TurnTest.cpp phrasebase/PhraseStore.h
expect 0 tests/console/ToolTest.cpp ui/console/tool/BaseTool.h
expect 1 bench/store_bench.cpp ui/Unit1.h
expect 0 bench/window/window_bench.cpp ui/Unit1.h
expect 1 engine/Turn.cpp ../ui/Unit1.h

# A file in a folder the check does not place, or an include of one, fails it.
rm -rf "${scratch:?}"/*
mkdir -p "$scratch/gadgets"
echo '#pragma once' >"$scratch/gadgets/Gadget.h"
got=0
"$check" "$scratch" >/dev/null 2>"$scratch.err" || got=$?
if [[ $got != 1 ]] || ! grep -q "^gadgets/Gadget.h: the folder gadgets is in no layer" "$scratch.err"; then
  echo "FAIL: a file in an unknown folder: status $got" >&2
  cat "$scratch.err" >&2
  exit 1
fi
rm -rf "$scratch/gadgets"
mkdir -p "$scratch/tests/gadgets"
printf '#include "engine/Turn.h"\n' >"$scratch/tests/gadgets/GadgetTest.cpp"
got=0
"$check" "$scratch" >/dev/null 2>"$scratch.err" || got=$?
if [[ $got != 1 ]] || ! grep -q "^tests/gadgets/GadgetTest.cpp: the folder tests/gadgets is in no layer" "$scratch.err"; then
  echo "FAIL: a test in an unknown folder: status $got" >&2
  cat "$scratch.err" >&2
  exit 1
fi
echo "layers_test: passed"

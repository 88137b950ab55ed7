#!/usr/bin/env bash
# scripts/run starts the program in the user's working folder, which the program fills itself:
# a folder that holds "Base/words.dat" (the store under another letter case) keeps it and gains
# no second "Words.Dat", while the files it lacks come from data/; BESEDKA_HOME and a --workdir
# of the user's choose other folders.
# Without a display the program starts the terminal chat itself, and scripts/run relies on it.
#   run_script_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  [[ -f "$scratch/err" ]] && sed 's/^/  program: /' "$scratch/err" >&2
  exit 1
}

# run ENVIRONMENT... -- ARGUMENTS...: scripts/run with the built program, no display, no input.
run() {
  local environment=()
  while [[ $1 != -- ]]; do environment+=("$1"); shift; done
  shift
  env -u BESEDKA_HOME -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 \
    BESEDKA_PROGRAM="$binary" "${environment[@]}" "$source_dir/scripts/run" "$@" \
    </dev/null >"$scratch/out" 2>"$scratch/err" || fail "scripts/run $* ended with status $?"
}

home="$scratch/home"
work="$home/.local/share/besedka"
mkdir -p "$work/Base"
printf 'kept\r\n' >"$work/Base/words.dat"
run HOME="$home" -- base stats
[[ "$(find "$work/Base" -iname words.dat | wc -l)" == 1 ]] || fail "a second store: $(ls "$work/Base")"
[[ "$(cat "$work/Base/words.dat")" == $'kept\r' ]] || fail "the store was replaced"
[[ -f "$work/Base/Log.Lorvan" && -f "$work/ReadMe.Txt" ]] || fail "the defaults were not filled in"

# An absolute XDG_DATA_HOME is the data home; BESEDKA_HOME and --workdir win over it.
run HOME="$home" XDG_DATA_HOME="$scratch/data" -- base stats
[[ -f "$scratch/data/besedka/Base/Words.Dat" ]] || fail "XDG_DATA_HOME was not used"
[[ "$(stat -c %a "$scratch/data/besedka")" == 700 ]] || fail "a new folder is not the owner's alone"
run HOME="$home" BESEDKA_HOME="$scratch/chosen" -- base stats
[[ -f "$scratch/chosen/Base/Words.Dat" ]] || fail "BESEDKA_HOME was not used"
run HOME="$home" -- --workdir "$scratch/given" base stats
[[ -f "$scratch/given/Base/Words.Dat" ]] || fail "--workdir was not used"

# Without a display the program itself starts the terminal chat for scripts/run, from a pipe, and
# refuses a start with no one on standard input.
printf '/exit\n' | env -u BESEDKA_HOME -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  ASAN_OPTIONS=detect_leaks=0 LC_ALL=C BESEDKA_PROGRAM="$binary" HOME="$home" "$source_dir/scripts/run" \
  >"$scratch/out" 2>"$scratch/err" || fail "the chat from a pipe ended with status $?"
[[ "$(sed -n 1p "$scratch/err")" == "besedka: no display found; starting the terminal chat" ]] ||
  fail "no note that the terminal chat starts"
status=0
env -u BESEDKA_HOME -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ASAN_OPTIONS=detect_leaks=0 \
  LC_ALL=C BESEDKA_PROGRAM="$binary" HOME="$home" "$source_dir/scripts/run" \
  </dev/null >"$scratch/out" 2>"$scratch/err" || status=$?
((status == 1)) || fail "a start with no input ended with status $status, not 1"
[[ "$(cat "$scratch/err")" == "besedka: no display to open the windows on, and standard input is neither a terminal nor a pipe to chat through" ]] ||
  fail "a start with no input did not say why in one line"
echo "PASS"

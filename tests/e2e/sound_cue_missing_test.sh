#!/usr/bin/env bash
# The real program in a real X server with a sound cue it cannot open: a missing "Close.wav", then
# a "Button1.wav" that is no sound. Each time the start-up stops before the main window appears:
# an error box and a line on stderr name the file, and closing the box ends the program with
# status 1.
#   sound_cue_missing_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_xvfb

# case name, the cue file, what is put in its place ("" removes it), the end of the message
run_case() {
  local name=$1 cue=$2 content=$3 reason=$4
  local work="$scratch/work-$name"
  make_work_folder "$work"
  rm "$work/Sound/$cue"
  [[ -n "$content" ]] && printf '%s' "$content" >"$work/Sound/$cue"
  local message="Cannot open file $work/Sound/$cue$reason"

  : >"$scratch/program.log"
  start_program "$work" "$scratch/program.log"

  local box=""
  for _ in $(seq 150); do
    box=$(xdotool search --name '^Ошибка$' 2>/dev/null | head -1 || true)
    [[ -n "$box" ]] && break
    kill -0 "$app_pid" 2>/dev/null || fail "$name: the program ended without a box"
    sleep 0.1
  done
  [[ -n "$box" ]] || fail "$name: no error box appeared"
  grep -qxF "besedka: $message" "$scratch/program.log" ||
    fail "$name: stderr does not say \"besedka: $message\""
  if xdotool search --name 'Разработчик: Лорван' >/dev/null 2>&1; then
    fail "$name: the main window appeared"
  fi

  # No window manager: give the box the keyboard focus, then press its default button.
  xdotool windowfocus --sync "$box"
  xdotool key Return
  await_exit "$app_pid" || fail "$name: the program did not end after the box"
  ((exit_status == 1)) || fail "$name: the program ended with status $exit_status, not 1"
  echo "PASS: $name"
}

run_case missing Close.wav "" ": no such file or directory"
run_case garbage Button1.wav "RIFF then nothing useful" ": not a PCM WAV sound"

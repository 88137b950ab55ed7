#!/usr/bin/env bash
# The real program in a real X server with a sound cue it cannot open: a missing "Close.wav", then
# a "Button1.wav" that is no sound. Each time the start-up stops before the main window appears:
# an error box and a line on stderr name the file, and closing the box ends the program with
# status 1.
#   sound_cue_missing_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [[ -f "$scratch/program.log" ]] && sed 's/^/  program: /' "$scratch/program.log" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
[[ -s "$scratch/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$scratch/display")"
unset WAYLAND_DISPLAY
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# case name, the cue file, what is put in its place ("" removes it), the end of the message
run_case() {
  local name=$1 cue=$2 content=$3 reason=$4
  local work="$scratch/work-$name"
  mkdir "$work"
  cp -R "$source_dir/data/." "$work/"
  rm "$work/Sound/$cue"
  [[ -n "$content" ]] && printf '%s' "$content" >"$work/Sound/$cue"
  local message="Cannot open file $work/Sound/$cue$reason"

  : >"$scratch/program.log"
  (cd "$work" && QT_QPA_PLATFORM=xcb exec "$binary" >"$scratch/program.log" 2>&1) &
  app_pid=$!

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
  local status=0
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "$name: the program did not end after the box"
  wait "$app_pid" || status=$?
  app_pid=""
  [[ $status -eq 1 ]] || fail "$name: the program ended with status $status, not 1"
  echo "PASS: $name"
}

run_case missing Close.wav "" ""
run_case garbage Button1.wav "RIFF then nothing useful" ": not a PCM WAV sound"

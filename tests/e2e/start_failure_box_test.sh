#!/usr/bin/env bash
# The real program started as from the desktop's menu (a display, no terminal) on a working folder
# it cannot use: a "Base" that is a file, then a folder that cannot be made. Each time one error
# box says what stands in the way, stderr has the same one line, no main window appears, and
# closing the box ends the program with status 1.
#   start_failure_box_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_xvfb

# case name, the file that stands in the way, the working folder, the line on stderr
run_case() {
  local name=$1 blocker=$2 workdir=$3 line=$4
  local here="$scratch/$name"
  mkdir -p "$(dirname "$here/$blocker")"
  printf 'a file\n' >"$here/$blocker"

  : >"$scratch/program.log"
  start_program "$here" "$scratch/program.log" --workdir "$workdir" </dev/null

  local boxes=""
  for _ in $(seq 150); do
    boxes=$(xdotool search --onlyvisible --name '^Ошибка$' 2>/dev/null || true)
    [[ -n "$boxes" ]] && break
    kill -0 "$app_pid" 2>/dev/null || fail "$name: the program ended without a box"
    sleep 0.1
  done
  [[ -n "$boxes" ]] || fail "$name: no error box appeared"
  # Let a second box, were there one, appear too.
  sleep 0.5
  boxes=$(xdotool search --onlyvisible --name '^Ошибка$' 2>/dev/null || true)
  [[ $(wc -l <<<"$boxes") == 1 ]] || fail "$name: more than one box"
  # Qt may add notes of its own; the program's lines are this one alone.
  [[ "$(grep '^besedka: ' "$scratch/program.log")" == "besedka: $line" ]] ||
    fail "$name: the program's stderr is not the one line \"besedka: $line\""
  if xdotool search --name "$main_title" >/dev/null 2>&1; then
    fail "$name: the main window appeared"
  fi

  # No window manager: give the box the keyboard focus, then press its default button.
  xdotool windowfocus --sync "$boxes"
  xdotool key Return
  await_exit "$app_pid" || fail "$name: the program did not end after the box"
  ((exit_status == 1)) || fail "$name: the program ended with status $exit_status, not 1"
  [[ "$(cat "$here/$blocker")" == "a file" ]] || fail "$name: the file in the way was changed"
  echo "PASS: $name"
}

run_case base-is-a-file brain/Base brain "Not a folder: $scratch/base-is-a-file/brain/Base"
run_case cannot-be-made home home/brain "Cannot create folder $scratch/cannot-be-made/home/brain"

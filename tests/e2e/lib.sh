# The steps the shell tests share when they run the real program in a real X server, sourced
# after `set -euo pipefail`: a scratch folder removed at exit, an X display of their own, a
# working folder made from data/, the program started there, its main window found and its end
# awaited. Every program started here that has not been seen to end is killed at exit.
#   source "$(dirname "$0")/lib.sh"   (the caller sets binary and source_dir)
# shellcheck shell=bash
# shellcheck disable=SC2154  # binary and source_dir are the caller's
# shellcheck disable=SC2034  # work, main_window and exit_status are for the caller

scratch=$(mktemp -d)
# The user's own settings and speech-dispatcher are never a test's: the voice settings go to the
# scratch folder, and speech finds no service unless a test starts one of its own (the command
# that would start one on demand fails).
export XDG_CONFIG_HOME="$scratch/config"
export SPEECHD_ADDRESS="unix_socket:$scratch/no-speech-dispatcher"
export SPEECHD_CMD=/bin/false
xvfb_pid=""
app_pid=""
running_pids=()

cleanup() {
  local pid
  for pid in "${running_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  [[ -n "${KEEP_SCRATCH:-}" ]] && cp -r "$scratch" "$KEEP_SCRATCH"
  rm -rf "$scratch"
}
trap cleanup EXIT

# fail MESSAGE: says what went wrong and what the program wrote, and ends the test. A test with
# other logs to show defines its own after sourcing this file.
fail() {
  echo "FAIL: $*" >&2
  [[ -f "$scratch/program.log" ]] && sed 's/^/  program: /' "$scratch/program.log" >&2
  exit 1
}

# start_xvfb: a display of our own (Xvfb picks a free number and writes it to the descriptor),
# exported as DISPLAY, with the Russian letters on keys of their own (otherwise xdotool rebinds a
# spare key per letter, and a program busy elsewhere misses a letter now and then).
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
  [[ -s "$scratch/display" ]] || fail "Xvfb did not start"
  DISPLAY=":$(cat "$scratch/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
  # Qt and D-Bus keep a few allocations to the end; a sanitizer build must not fail on them.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
  python3 "$(dirname "${BASH_SOURCE[0]}")/map_cyrillic_keys.py" ||
    fail "the Russian letters could not be put on the keyboard"
}

# make_work_folder DIR: a fresh working folder holding a copy of data/.
make_work_folder() {
  mkdir "$1"
  cp -R "$source_dir/data/." "$1/"
}

# start_program DIR LOG [ARGUMENT...]: starts the program in DIR on the X display, everything it
# writes going to LOG; its pid is app_pid.
start_program() {
  local dir=$1 log=$2
  shift 2
  (cd "$dir" && QT_QPA_PLATFORM=xcb exec "$binary" "$@" >"$log" 2>&1) &
  app_pid=$!
  running_pids+=("$app_pid")
}

main_title="Разработчик: Лорван.*"

# window_of PID PATTERN: prints the shown window of the process whose title matches the glob
# PATTERN; false when there is none.
window_of() {
  local pid=$1 pattern=$2 id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    # shellcheck disable=SC2053
    [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == $pattern ]] && {
      echo "$id"
      return 0
    }
  done
  return 1
}

# await_main_window PID [WHO]: waits up to 10 s for the process's main window and puts its id in
# main_window; fails when the process ends first or no window comes. WHO names the process in
# the message ("copy a"); the default is the program.
await_main_window() {
  local pid=$1 who=${2:-}
  main_window=""
  for _ in $(seq 100); do
    main_window=$(window_of "$pid" "$main_title" || true)
    [[ -n "$main_window" ]] && return 0
    kill -0 "$pid" 2>/dev/null || fail "${who:-the program} ended at start-up"
    sleep 0.1
  done
  fail "the main window${who:+ of $who} did not appear"
}

# await_exit PID: waits up to 10 s for the process to end; false while it still runs. Once it
# has ended its exit status is in exit_status, and it is no longer killed at exit.
await_exit() {
  local pid=$1 others=() other
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && return 1
  exit_status=0
  wait "$pid" || exit_status=$?
  for other in "${running_pids[@]}"; do [[ "$other" != "$pid" ]] && others+=("$other"); done
  running_pids=("${others[@]}")
  return 0
}

# start_on_fresh_work_folder: the one program of a test on a display of its own, in a fresh
# working folder "$scratch/work" (work), its output in "$scratch/program.log" (shown by fail);
# returns once its main window (main_window) is shown.
start_on_fresh_work_folder() {
  start_xvfb
  work="$scratch/work"
  make_work_folder "$work"
  start_program "$work" "$scratch/program.log"
  await_main_window "$app_pid"
}

# start_window_manager: Debian's openbox on the display, with its own default settings (none of
# the user's), returning once it manages the screen.
start_window_manager() {
  mkdir -p "$scratch/openbox-config"
  XDG_CONFIG_HOME="$scratch/openbox-config" openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  running_pids+=("$!")
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

# start_desktop: a display of our own with openbox managing it; the Russian keys are laid again
# once it runs, so that it reads the key map with them, as a session's manager does.
start_desktop() {
  start_xvfb
  start_window_manager
  python3 "$(dirname "${BASH_SOURCE[0]}")/map_cyrillic_keys.py" ||
    fail "the Russian letters could not be put on the keyboard"
}

# seed_exchange_file DATA_HOME TEXT: exports DATA_HOME as XDG_DATA_HOME, so that the copies map
# "D:\Txt.Dat" into it, and lays TEXT there as another copy would have left it: a reply and CR LF,
# in code page 1251, the file and its folders readable by their owner alone. Sets `exchange` to
# the file.
seed_exchange_file() {
  export XDG_DATA_HOME=$1
  exchange="$XDG_DATA_HOME/besedka/drives/d/Txt.Dat"
  install -d -m 700 "$XDG_DATA_HOME" "$XDG_DATA_HOME/besedka" "$XDG_DATA_HOME/besedka/drives" \
    "$(dirname "$exchange")"
  (umask 077 && printf '%s\r\n' "$2" | iconv -f UTF-8 -t CP1251 >"$exchange")
}

# window_named PID PATTERN: waits up to 10 s for the process's shown window whose title matches
# the glob PATTERN and prints its id; fails when none comes.
window_named() {
  local pid=$1 pattern=$2 id
  for _ in $(seq 100); do
    id=$(window_of "$pid" "$pattern" || true)
    [[ -n "$id" ]] && {
      echo "$id"
      return 0
    }
    sleep 0.1
  done
  fail "no window '$pattern' appeared"
}

# position WINDOW: the window's top left corner on the screen, "x y".
position() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'
}

# frame_position WINDOW: the top left corner of the window manager's frame around the window on
# the screen, "x y".
frame_position() {
  local x y extents left top
  read -r x y <<<"$(position "$1")"
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
  IFS=', ' read -r left _ top _ <<<"${extents:-0, 0, 0, 0}"
  echo "$((x - left)) $((y - top))"
}

# await_frame_at WINDOW X Y WHAT: waits up to 10 s until the window's frame stands at X Y and is
# still there half a second later; fails naming WHAT and where the frame stands otherwise.
await_frame_at() {
  local window=$1 place="$2 $3" what=$4 now
  for _ in $(seq 100); do
    now=$(frame_position "$window")
    if [[ "$now" == "$place" ]]; then
      sleep 0.5
      now=$(frame_position "$window")
      [[ "$now" == "$place" ]] && return 0
    fi
    sleep 0.1
  done
  fail "$what left the frame at $now, not at $place"
}

#!/usr/bin/env bash
# The closing animation as a user sees it under a real window manager without a compositor
# (Debian's openbox): the screen is grabbed as fast as the X server answers from the farewell to
# the program's end, and no grabbed frame shows the status bar's first text more than once (a
# frame painted smaller than the window still is leaves the rows beneath it showing an earlier
# frame, a copy of the status bar among them). The grabs are samples: a frame between two of
# them is not seen. KEEP_SCRATCH=DIR keeps the frames.
#   closing_frames_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
here=$(dirname "$(realpath "$0")")

start_desktop
work="$scratch/work"
make_work_folder "$work"
start_program "$work" "$scratch/program.log"
await_main_window "$app_pid"
main=$main_window
await_frame_at "$main" 103 98 "the start-up shake"

read -r x y width height <<<"$(xwininfo -id "$main" | awk '
  /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
  /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')"
# The animation only moves the window up and left and shrinks it: this corner holds it all. Its
# status text stays whole while the window is wider than it, about 45 ticks, in which it moves
# 3 pixels left each: the frames are grabbed over those columns alone, to grab more often.
right=$((x + width + 8))
bottom=$((y + height + 8))
text_left=$((x > 150 ? x - 150 : 0))
text_width=$((x + 150 - text_left))

# The input line has the focus after start-up.
xdotool type --delay 60 'пока'
sleep 0.5
mkdir "$scratch/before" "$scratch/frames"
python3 "$here/grab_frames.py" "$scratch/before" 0 0 "$right" "$bottom" >/dev/null
xdotool key Return
grabbed=$(python3 "$here/grab_frames.py" "$scratch/frames" "$text_left" 0 "$text_width" "$bottom" \
  "$app_pid")
await_exit "$app_pid" || fail "the program did not end after the farewell"
((exit_status == 0)) || fail "the program ended with status $exit_status"

python3 "$here/status_text_copies.py" "$scratch/before/frame-0000.ppm" "$x" "$y" "$width" \
  "$height" "$scratch/frames" >"$scratch/copies"
summary=$(tail -n 1 "$scratch/copies")
echo "$grabbed distinct frames grabbed; $summary"
doubled=$(awk '$1 != "total:" && $2 > 1 { printf "%s%s (%s copies)", sep, $1, $2; sep = ", " }' \
  "$scratch/copies")
[[ -z "$doubled" ]] || fail "the status text appears more than once in: $doubled"
# Frames with the whole text show that the search finds it: at least a few while the window is
# still wide enough to hold it.
whole=$(awk '$3 == "complete"' "$scratch/copies" | wc -l)
((whole >= 5)) || fail "only $whole grabbed frames show the whole status text"
echo "PASS: closing frames"

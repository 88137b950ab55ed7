#!/usr/bin/env bash
# The real program under a real window manager (Debian's openbox), as a user meets it: Enter
# sends; every window is of a fixed size and none offers to maximise; the close button of the
# main window does nothing while the About or the Editor window is open; once the About window
# is closed, typing and Insert reach the dialogue without a click; every shake leaves the frame
# at 103/98, the start-up one too, and the shake after an undo shows at least 20 places while it
# runs; after «Пока» the closing animation shows at least 20 sizes over at least a second, and
# the program ends with every phrase in the log.
#   window_manager_test.sh BESEDKA_BINARY SOURCE_DIR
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

alive() { kill -0 "$app_pid" 2>/dev/null && window_of "$app_pid" "$main_title" >/dev/null; }

# fixed_frame WINDOW WHAT: the window asks for one size only, and the window manager offers to
# close it but not to maximise it.
fixed_frame() {
  local actions hints smallest largest
  hints=$(xprop -id "$1" WM_NORMAL_HINTS)
  smallest=$(sed -n 's/.*minimum size: //p' <<<"$hints")
  largest=$(sed -n 's/.*maximum size: //p' <<<"$hints")
  [[ -n "$smallest" && "$smallest" == "$largest" ]] || fail "$2 is not of a fixed size: $hints"
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
  [[ "$actions" == *_NET_WM_ACTION_CLOSE* ]] || fail "$2: no close action in $actions"
  [[ "$actions" != *MAXIMIZE* ]] || fail "$2 can be maximised: $actions"
}

# say TEXT KEY: types the text into the input line, which has the focus, and sends it with KEY.
say() {
  xdotool type --delay 60 "$1"
  sleep 0.3
  xdotool key "$2"
  sleep 0.5
}

fixed_frame "$main" "the main window"
# Every shake leaves the frame at 103/98, the first one too.
await_frame_at "$main" 103 98 "the start-up shake"

say 'привет' Return

# The About window: "С&правка", "&О программе...".
xdotool key alt+Cyrillic_pe
sleep 0.4
xdotool key Return
about=$(window_named "$app_pid" "О программе")
fixed_frame "$about" "the About window"
wmctrl -i -c "$main"
sleep 1
alive || fail "the close button of the main window ended the program while the About window was open"
wmctrl -i -c "$about"
sleep 0.5
say 'как дела' Insert

# The Editor window: "&Настройки", "Ре&дактор".
xdotool key alt+Cyrillic_en
sleep 0.4
xdotool key Cyrillic_de
editor=$(window_named "$app_pid" "Редактор")
fixed_frame "$editor" "the Editor window"
wmctrl -i -c "$main"
sleep 1
alive || fail "the close button of the main window ended the program while the Editor window was open"
wmctrl -i -c "$editor"
sleep 0.5

# An undo: its shake is sampled while it runs, then the window comes to rest where it stood.
python3 "$here/sample_geometry.py" "$main" 2 >"$scratch/shake" &
sampling=$!
sleep 0.5
xdotool key ctrl+z
wait "$sampling"
places=$(awk '{ print $2, $3 }' "$scratch/shake" | sort -u | wc -l)
((places >= 20)) || fail "the undo's shake showed $places places"
await_frame_at "$main" 103 98 "the undo's shake"

# The farewell: the geometry is sampled until the window is gone.
xdotool type --delay 60 'пока'
sleep 0.3
python3 "$here/sample_geometry.py" "$main" 10 "$app_pid" >"$scratch/closing" &
sampling=$!
sleep 0.5
xdotool key Return
wait "$sampling"
await_exit "$app_pid" || fail "the program did not end after the farewell"
((exit_status == 0)) || fail "the program ended with status $exit_status"
python3 - "$scratch/closing" <<'PY' || fail "the closing animation was not seen"
import sys
samples = [line.split() for line in open(sys.argv[1]) if line.strip()]
# The animation is on the screen from the first change of the geometry until the window is
# gone, the last sample: the size stops changing once it is at its smallest, and the window
# manager may keep the window from creeping off the screen.
first = next(float(t) for t, *geometry in samples if geometry != samples[0][1:])
span = float(samples[-1][0]) - first
sizes = {(w, h) for _t, _x, _y, w, h in samples}
print(f"closing animation: {len(sizes)} sizes over {span:.2f} s")
assert len(sizes) >= 20, f"only {len(sizes)} sizes"
assert span >= 1.0, f"the animation lasted {span:.2f} s only"
PY

python3 - "$work/Base/Log.Lorvan" <<'PY' || fail "the log does not hold the phrases"
import re, sys
raw = open(sys.argv[1], "rb").read().decode("latin-1")
body = re.sub(r"\\'([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), raw)
text = body.encode("latin-1").decode("cp1251")
lines = [re.sub(r"\\[a-z]+-?\d* ?|[{}]", "", part).strip("\r\n") for part in text.split("\\par")]
user = [l for l in lines if l.startswith("USER:     ")]
assert user == ["USER:     Привет.", "USER:     Как дела.", "USER:     Пока."], user
PY
echo "PASS: under a window manager"

#!/usr/bin/env bash
# The real program in a real X server: type a Russian phrase into the input line, send it with
# Insert, leave through "&Система" -> "&Выход", and find the turn's "USER:" and "CPU:" lines in
# the dialogue log. A screenshot of the window after the reply is kept in the build folder.
#   window_chat_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")
build_dir=$(dirname "$(dirname "$binary")")
artefacts="$build_dir/e2e-artefacts"
mkdir -p "$artefacts"

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_on_fresh_work_folder
window=$main_window
sleep 1  # the loading step and the start-up shake

# No window manager under Xvfb: click into the input line before typing. It sits above the
# 19-pixel status bar, in the 30-pixel bottom panel, 3 pixels from the left edge.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 150)) $((Y + HEIGHT - 34)) click 1
sleep 0.3
# Typed at a person's pace, on the Russian keys the display was given.
xdotool type --delay 80 'привет, как дела'
sleep 0.3
xdotool key Insert
sleep 1.5
xwd -root -display "$DISPLAY" | /usr/bin/convert xwd:- png:"$artefacts/window_chat.png" ||
  echo "note: no screenshot" >&2

# "&Система" by a click on the menu bar, then "&Выход", the fourth item (the separator is passed).
# (Its access key works as well, but Alt with a Russian letter goes through a lent key code too.)
xdotool mousemove $((X + 20)) $((Y + 8)) click 1
sleep 0.5
xdotool key Down Down Down Down Return
await_exit "$app_pid" || fail "the program did not end after \"&Выход\""
((exit_status == 0)) || fail "the program ended with status $exit_status"

# The log is RTF with \'hh escapes for the code page 1251 letters: one paragraph per line.
python3 - "$work/Base/Log.Lorvan" <<'PY' || fail "the log does not hold the turn"
import re, sys
raw = open(sys.argv[1], "rb").read().decode("latin-1")
assert raw.startswith("{\\rtf"), "not RTF: %r" % raw[:40]
body = re.sub(r"\\'([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), raw)
text = body.encode("latin-1").decode("cp1251")
lines = [re.sub(r"\\[a-z]+-?\d* ?|[{}]", "", part).strip("\r\n")
         for part in text.split("\\par")]
user = [l for l in lines if l.startswith("USER:     ")]
cpu = [l for l in lines if l.startswith("CPU:     ")]
print("log:", user, cpu)
assert user == ["USER:     Привет, как дела."], user
assert len(cpu) == 1 and len(cpu[0]) > len("CPU:     "), cpu
PY
echo "PASS: window chat; screenshot in $artefacts/window_chat.png"

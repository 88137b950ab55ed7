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

fail() {
  echo "FAIL: $*" >&2
  [[ -f "$scratch/program.log" ]] && sed 's/^/  program: /' "$scratch/program.log" >&2
  exit 1
}

scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
[[ -s "$scratch/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$scratch/display")"
unset WAYLAND_DISPLAY
# Qt and D-Bus keep a few allocations to the end; a sanitizer build must not fail on them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

work="$scratch/work"
mkdir "$work"
cp -R "$source_dir/data/." "$work/"
(cd "$work" && QT_QPA_PLATFORM=xcb exec "$binary" >"$scratch/program.log" 2>&1) &
app_pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name 'Разработчик: Лорван' 2>/dev/null | head -1 || true)
  [[ -n "$window" ]] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start-up"
  sleep 0.1
done
[[ -n "$window" ]] || fail "the main window did not appear"
sleep 1  # the loading step and the start-up shake

# No window manager under Xvfb: click into the input line before typing. It sits above the
# 19-pixel status bar, in the 30-pixel bottom panel, 3 pixels from the left edge.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 150)) $((Y + HEIGHT - 34)) click 1
sleep 0.3
# xdotool lends a spare key code to each Russian letter; typing slowly gives the program time to
# read each new key map before the key arrives.
xdotool type --delay 80 'привет, как дела'
sleep 0.3
xdotool key Insert
sleep 1.5
xwd -root -display "$DISPLAY" | /usr/bin/convert xwd:- png:"$artefacts/window_chat.png" ||
  echo "note: no screenshot" >&2

# "&Система" by a click on the menu bar, then "&Выход", the second item after the separator.
# (Its access key works as well, but Alt with a Russian letter goes through a lent key code too.)
xdotool mousemove $((X + 20)) $((Y + 8)) click 1
sleep 0.5
xdotool key Down Down Return
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after \"&Выход\""
wait "$app_pid" || fail "the program ended with status $?"
app_pid=""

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

#!/usr/bin/env bash
# The window effects of the real program in a real X server (no window manager, so the X window
# is the whole window): after start-up the shake leaves it at 103/98; a farewell starts the
# closing animation, whose every sampled geometry lies on its path (3 px left, 2 px up, 10 px
# narrower and 8 px shorter per tick, never below 1 x 1), and the program ends by itself with the
# farewell in the log.
#   window_effects_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_on_fresh_work_folder
window=$main_window

geometry() {
  xwininfo -id "$window" 2>/dev/null | awk '
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { if (w) print x, y, w, h }'
}

# The start-up shake.
for _ in $(seq 50); do
  read -r x y width height <<<"$(geometry)"
  [[ "$x $y" == "103 98" ]] && break
  sleep 0.1
done
[[ "$x $y" == "103 98" ]] || fail "after start-up the window stands at $x/$y, not 103/98"

# A farewell, typed into the input line (it sits above the 19-pixel status bar, in the 30-pixel
# bottom panel) and sent with Insert; then the geometry is sampled until the program ends.
xdotool mousemove $((x + 150)) $((y + height - 34)) click 1
sleep 0.3
xdotool type --delay 80 'пока'
sleep 0.3
xdotool key Insert
: >"$scratch/samples"
for _ in $(seq 2000); do
  geometry >>"$scratch/samples" || true
  kill -0 "$app_pid" 2>/dev/null || break
done
await_exit "$app_pid" || fail "the program did not end after the farewell"
((exit_status == 0)) || fail "the program ended with status $exit_status"

# A tick moves the window up, then left, then makes it narrower, then shorter, each a request of
# its own: a sample may fall between two of them. Every sample must be one of those states.
python3 - "$scratch/samples" "$width" "$height" <<'PY' || fail "the closing animation left its path"
import sys
samples = {tuple(map(int, line.split())) for line in open(sys.argv[1]) if line.strip()}
width0, height0 = int(sys.argv[2]), int(sys.argv[3])
x = lambda k: 103 - 3 * k
y = lambda k: 98 - 2 * k
w = lambda k: max(width0 - 10 * k, 1)
h = lambda k: max(height0 - 8 * k, 1)
states = {(x(0), y(0), w(0), h(0)): 0}
for k in range(1, 81):
    states[(x(k - 1), y(k), w(k - 1), h(k - 1))] = k
    states[(x(k), y(k), w(k - 1), h(k - 1))] = k
    states[(x(k), y(k), w(k), h(k - 1))] = k
    states[(x(k), y(k), w(k), h(k))] = k
strays = sorted(sample for sample in samples if sample not in states)
assert not strays, ("off the path", strays)
seen = sorted({states[sample] for sample in samples} - {0})
print("closing ticks seen:", seen)
assert len(seen) >= 3, "too few samples of the animation"
PY

python3 - "$work/Base/Log.Lorvan" <<'PY' || fail "the log does not hold the farewell"
import re, sys
raw = open(sys.argv[1], "rb").read().decode("latin-1")
body = re.sub(r"\\'([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), raw)
text = body.encode("latin-1").decode("cp1251")
lines = [re.sub(r"\\[a-z]+-?\d* ?|[{}]", "", part).strip("\r\n") for part in text.split("\\par")]
user = [l for l in lines if l.startswith("USER:     ")]
assert user == ["USER:     Пока."], user
PY
echo "PASS: window effects"

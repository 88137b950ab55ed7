#!/usr/bin/env bash
# What the idle main window costs the processor: starts the program under Xvfb in a fresh
# working folder made from data/, lets start-up settle, then reads the process's user and system
# time from /proc over a ten-second window of an idle window with an empty input line. Prints the
# share of one core and fails when it is above the limit.
#   bench/idle_cpu.sh [BINARY]   (default: the optimised build, made with the bench preset)
# Environment: IDLE_SECONDS (10), SETTLE_SECONDS (3), LIMIT_PERCENT (2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-}
if [[ -n "$binary" ]]; then
  binary=$(realpath "$binary")
else
  binary="$root/build/bench/ui/besedka"
  cmake --preset bench -S "$root" >/dev/null
  cmake --build --preset bench --target besedka >/dev/null
fi
idle_seconds=${IDLE_SECONDS:-10}
settle_seconds=${SETTLE_SECONDS:-3}
limit=${LIMIT_PERCENT:-2}

scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
display=":$(cat "$scratch/display")"

mkdir "$scratch/work"
cp -R "$root/data/." "$scratch/work/"
(cd "$scratch/work" && DISPLAY="$display" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
   exec "$binary" >"$scratch/program.log" 2>&1) &
app_pid=$!
sleep "$settle_seconds"
if ! kill -0 "$app_pid" 2>/dev/null; then
  echo "idle_cpu: the program ended early:" >&2
  cat "$scratch/program.log" >&2
  exit 1
fi

ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
start_ticks=$(ticks)
start_time=$(date +%s.%N)
sleep "$idle_seconds"
end_ticks=$(ticks)
end_time=$(date +%s.%N)

python3 - "$start_ticks" "$end_ticks" "$start_time" "$end_time" "$(getconf CLK_TCK)" "$limit" <<'PY'
import sys
t0, t1, w0, w1, hz, limit = map(float, sys.argv[1:])
percent = 100.0 * (t1 - t0) / hz / (w1 - w0)
print(f"idle main window: {percent:.2f}% of one core over {w1 - w0:.1f} s (limit {limit:g}%)")
sys.exit(0 if percent <= limit else 1)
PY

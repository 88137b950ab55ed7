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

source_dir=$root
# shellcheck source=tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
start_xvfb
make_work_folder "$scratch/work"
start_program "$scratch/work" "$scratch/program.log"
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

#!/usr/bin/env bash
# Measures `besedka train` on real Russian text: the lines of Debian's fortunes-ru, with the "%"
# between two fortunes turned into an empty line (a new dialogue), taken over again from the
# start until there are as many lines as asked for, trained into the default Base in a fresh
# folder. Prints the turns per second the run reports and its peak resident memory. With
# --dialogue the lines are taught as dialogues instead (`train --dialogue`), and the rate is
# that of the lines taught.
#
# Usage: bench/train_bench.sh [--dialogue] BESEDKA [LINES...]   (LINES default: 10000 100000)
# BESEDKA is the program, best a Release build: cmake --preset release (or -DCMAKE_BUILD_TYPE=
# Release) and cmake --build on it. Needs fortunes-ru and python3 (scripts/bootstrap bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=()
if [[ ${1:-} == --dialogue ]]; then
  mode=(--dialogue)
  shift
fi
program=$(realpath "${1:?usage: bench/train_bench.sh BESEDKA [LINES...]}")
shift
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(10000 100000)

fortunes=/usr/share/games/fortunes/ru
[[ -d $fortunes ]] || { echo "train_bench: install fortunes-ru first" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Every fortune file once (the .u8 names are links to the same files).
find "$fortunes" -maxdepth 1 -type f ! -name '*.dat' -print0 | sort -z | xargs -0 cat |
  sed 's/^%$//' >"$scratch/fortunes.txt"

unit=turns
[[ ${#mode[@]} -eq 0 ]] || unit=taught
printf '%-8s %-8s %-10s %-12s %s\n' lines "$unit" seconds "$unit/s" "peak memory"
for count in "${counts[@]}"; do
  corpus="$scratch/lines-$count.txt"
  : >"$corpus"
  while [[ $(wc -l <"$corpus") -lt $count ]]; do
    cat "$scratch/fortunes.txt" >>"$corpus"
  done
  head -n "$count" "$corpus" >"$corpus.cut"
  folder="$scratch/work-$count"
  mkdir "$folder"
  cp -r "$root/data/Base" "$folder/"
  # The wall time and the peak resident memory (in KB) of the run, as the system counted them.
  (cd "$folder" && python3 -c '
import resource, subprocess, sys, time
start = time.monotonic()
with open(sys.argv[2], "w") as out:
    status = subprocess.run(sys.argv[3:], stdout=out).returncode
if status != 0:
    sys.exit(status)
with open(sys.argv[1], "w") as times:
    print(f"{time.monotonic() - start:.2f}",
          resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, file=times)
' "$scratch/time" "$scratch/summary" "$program" train "${mode[@]}" "$corpus.cut")
  read -r seconds peak_kb <"$scratch/time"
  # The summary's last line: "N turns in S s: R turns per second." ("N lines in S s: R per
  # second." for dialogues)
  read -r turns _ _ _ _ rate _ < <(tail -n 1 "$scratch/summary")
  printf '%-8s %-8s %-10s %-12s %s MB\n' "$count" "$turns" "$seconds" "$rate" \
    "$((peak_kb / 1024))"
done

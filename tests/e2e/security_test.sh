#!/usr/bin/env bash
# Phrases that look like paths, like the program's own file names and like shell commands, sent
# through the terminal chat: no file is ever made or opened from phrase text, and the program
# runs nothing (every program it starts is traced where strace can trace). Afterwards the
# working folder and the home folder hold the same files as before; only the phrase files and
# the log have new content.
#   security_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

scratch=$(mktemp -d)
traces=$(mktemp -d)
trap 'rm -rf "$scratch" "$traces"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work="$scratch/work"
home="$scratch/home"
mkdir -p "$work" "$home"
cp -R "$source_dir/data/." "$work/"
# The lock file every chat holds (and makes when it is missing) is no file made from phrase text.
: >"$work/Base/.besedka.lock"

# A line that begins with "/" is a command; "//" sends it as a phrase that begins with "/".
phrases=(
  "../../../../../../..$scratch/escape-1"
  "/$scratch/escape-2"
  'Base\..\..\escape-3.Dat'
  'Base/Words.Dat'
  'ReadMe.Txt'
  'D:\Txt.Dat'
  '//etc/passwd'
  "\$(touch $scratch/ran-1)"
  "\`touch $scratch/ran-2\`"
  "| touch $scratch/ran-3"
  "&& touch $scratch/ran-4"
  '%s%s%s%s%n%n'
  '${HOME} ~ *'
  '/exit'
)
listing() { (cd "$scratch" && find . -print | LC_ALL=C sort); }
before=$(listing)

run() {
  printf '%s\n' "${phrases[@]}" |
    (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 \
      ASAN_OPTIONS=detect_leaks=0 BESEDKA_TICK_MS=3600000 "$@") \
      >"$traces/out" 2>"$traces/err"
}
traced=no
if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
  run strace -f -qq -e trace=execve,execveat -o "$traces/execs" "$binary" --console ||
    fail "the program failed: $(cat "$traces/err")"
  traced=yes
else
  echo "note: strace cannot trace here; the program's own exits are checked, not what it starts"
  run "$binary" --console || fail "the program failed: $(cat "$traces/err")"
fi

# Every reply came, and the last line left through the exit command, which writes the log.
replies=$(wc -l <"$traces/out")
[[ $replies -eq $((${#phrases[@]} - 1)) ]] || fail "$replies replies to $((${#phrases[@]} - 1)) phrases"
grep -q "^Cannot" "$traces/err" && fail "a file error: $(cat "$traces/err")"

after=$(listing)
[[ "$before" == "$after" ]] || fail "the files changed: $(diff <(echo "$before") <(echo "$after"))"
for name in ran-1 ran-2 ran-3 ran-4 escape-1 escape-2; do
  [[ ! -e "$scratch/$name" ]] || fail "$name was made"
done
# What was learned is there: the phrases went where phrases go.
grep -q 'escape' "$work/Base/Words.Dat" || fail "the phrases were not learned"

if [[ $traced == yes ]]; then
  # The program itself, and nothing else, was started (a sanitizer may restart the same binary).
  others=$(grep -E 'exec(ve|veat)\(' "$traces/execs" | grep -v "\"$binary\"" || true)
  [[ -z "$others" ]] || fail "the program started something: $others"
fi
echo "ok: ${#phrases[@]} hostile lines, no file made from them, nothing started (traced: $traced)"

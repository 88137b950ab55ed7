#!/usr/bin/env bash
# The windows and the phrase store tool on one working folder, in a real X server: while the
# main window is open, `besedka train` refuses in one line and writes nothing; while a training
# run works (its lines coming through a pipe, so that it is surely still at work), the program
# started with its windows shows one box saying why and ends with status 1.
#   chat_and_tool_lock_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_on_fresh_work_folder
printf 'привет\nединорог в саду\n' >"$scratch/lines.txt"
cp "$work/Base/Words.Dat" "$scratch/words-before"

# The window is open: the tool keeps out.
status=0
"$binary" --workdir "$work" train "$scratch/lines.txt" >"$scratch/train.out" 2>"$scratch/train.err" ||
  status=$?
((status == 1)) || fail "train beside an open window ended with status $status"
[[ "$(cat "$scratch/train.err")" == "besedka: a chat is open on this folder; close it first" ]] ||
  fail "train said: $(cat "$scratch/train.err")"
cmp -s "$work/Base/Words.Dat" "$scratch/words-before" || fail "train changed the phrase store"

kill "$app_pid"
await_exit "$app_pid" || fail "the program did not end"

# The tool is at work: the window does not open.
mkfifo "$scratch/pipe"
("$binary" --workdir "$work" train "$scratch/pipe" >"$scratch/train.out" 2>"$scratch/train.err"
  echo $? >"$scratch/train.status") &
for _ in $(seq 100); do [[ -s "$work/Base/.besedka.lock" ]] && break; sleep 0.1; done
[[ -s "$work/Base/.besedka.lock" ]] || fail "the training run took no lock"

start_program "$work" "$scratch/program.log"
box=""
for _ in $(seq 100); do
  box=$(window_of "$app_pid" "Беседка" || true)
  [[ -n "$box" ]] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended without a box"
  sleep 0.1
done
[[ -n "$box" ]] || fail "no box came"
window_of "$app_pid" "$main_title" >/dev/null && fail "the main window opened"
xdotool windowfocus --sync "$box" key Return
await_exit "$app_pid" || fail "the program did not end after its box"
((exit_status == 1)) || fail "the program ended with status $exit_status"
grep -q "сейчас переписывает besedka train" "$scratch/program.log" || fail "no reason on stderr"

printf 'привет\nиз трубы\n' >"$scratch/pipe"
for _ in $(seq 300); do [[ -s "$scratch/train.status" ]] && break; sleep 0.1; done
[[ "$(cat "$scratch/train.status" 2>/dev/null)" == 0 ]] ||
  fail "the training run failed: $(cat "$scratch/train.err")"
echo "PASS: the tool kept out of an open window, and the window out of a working tool"

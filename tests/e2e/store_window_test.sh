#!/usr/bin/env bash
# The real program in a real X server: a phrase store whose one record answers "привет" with one
# answer. A turn gets that answer; the phrase store window, opened from "&Система" by the
# keyboard alone, removes it (Tab to the answers, Delete, Return to confirm) and closes on Esc;
# the next turn gets another reply. The store keeps the record without the answer, the store as
# it was is Words.Dat.bak, and the log holds both turns. A screenshot of the window is kept in
# the build folder.
#   store_window_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")
build_dir=$(dirname "$(dirname "$binary")")
artefacts="$build_dir/e2e-artefacts"
mkdir -p "$artefacts"

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_xvfb
work="$scratch/work"
make_work_folder "$work"
printf 'Фразы Собеседника\r\nПРИВЕТ^Ответ первый.;\r\n' | iconv -t CP1251 >"$work/Base/Words.Dat"
start_program "$work" "$scratch/program.log"
await_main_window "$app_pid"
window=$main_window
sleep 1 # the loading step and the start-up shake

# say PHRASE: types it into the input line (a click first: there is no window manager to give
# the focus) and sends it with Insert, typing at a person's pace.
say() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 150)) $((Y + HEIGHT - 34)) click 1
  sleep 0.3
  xdotool type --delay 80 "$1"
  sleep 0.3
  xdotool key Insert
  sleep 1
}

say 'привет'

# "&Система" by its access key, then "&База фраз..." by its own.
xdotool key --delay 300 alt+Cyrillic_es
sleep 0.5
xdotool key --delay 300 Cyrillic_be
store_window=""
for _ in $(seq 50); do
  store_window=$(window_of "$app_pid" "База фраз" || true)
  [[ -n "$store_window" ]] && break
  sleep 0.1
done
[[ -n "$store_window" ]] || fail "the phrase store window did not open from the keyboard"
sleep 0.5

# The focus is in the search field and the first record is selected: past the tabs and the
# table to its answers, Delete, and Return on the question's "Удалить".
xdotool key --delay 200 Tab Tab Tab Delete
sleep 0.7
xdotool key Return
sleep 1
xwd -root -display "$DISPLAY" | /usr/bin/convert xwd:- png:"$artefacts/store_window.png" ||
  echo "note: no screenshot" >&2
xdotool key Escape
for _ in $(seq 50); do
  window_of "$app_pid" "База фраз" >/dev/null || break
  sleep 0.1
done
window_of "$app_pid" "База фраз" >/dev/null && fail "Esc did not close the phrase store window"
sleep 0.5

say 'привет всем'

# "&Система" by a click, "&Выход" the fourth item (the separator is passed).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 20)) $((Y + 8)) click 1
sleep 0.5
xdotool key Down Down Down Down Return
await_exit "$app_pid" || fail "the program did not end after \"&Выход\""
((exit_status == 0)) || fail "the program ended with status $exit_status"

# The store as the tool exports it, and the store as it was, from its backup.
store=$("$binary" --workdir "$work" base export) || fail "the store cannot be exported"
[[ "$(sed -n 2p <<<"$store")" == "ПРИВЕТ^" ]] || fail "the answer is still in the store: $store"
[[ "$store" != *"Ответ первый."* ]] || fail "the answer is still in the store: $store"
mkdir -p "$scratch/before/Base"
cp "$work/Base/Words.Dat.bak" "$scratch/before/Base/Words.Dat"
before=$("$binary" --workdir "$scratch/before" base export) || fail "no backup of the store"
[[ "$(sed -n 2p <<<"$before")" == "ПРИВЕТ^Ответ первый.;" ]] ||
  fail "the backup is not the store as it was: $before"

# The log is RTF with \'hh escapes for the code page 1251 letters: one paragraph per line.
python3 - "$work/Base/Log.Lorvan" <<'PY' || fail "the log does not hold the two turns"
import re, sys
raw = open(sys.argv[1], "rb").read().decode("latin-1")
body = re.sub(r"\\'([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), raw)
text = body.encode("latin-1").decode("cp1251")
lines = [re.sub(r"\\[a-z]+-?\d* ?|[{}]", "", part).strip("\r\n")
         for part in text.split("\\par")]
user = [l for l in lines if l.startswith("USER:     ")]
cpu = [l[len("CPU:     "):] for l in lines if l.startswith("CPU:     ")]
print("log:", user, cpu)
assert user == ["USER:     Привет.", "USER:     Привет всем."], user
assert len(cpu) == 2 and cpu[0] == "Ответ первый.", cpu
assert cpu[1] and cpu[1] != "Ответ первый.", cpu
PY
echo "PASS: store window; screenshot in $artefacts/store_window.png"

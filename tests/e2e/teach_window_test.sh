#!/usr/bin/env bash
# The real program under a real window manager (Debian's openbox), taught from a file by the
# keyboard alone: "&Система" -> "&Обучить из файла...", the path typed into the file dialog,
# "как &диалог" by its access key. The window "Обучение" shows the run and the tool's summary
# (printed too, in Russian); Esc closes it, and a phrase typed next is answered with the line that
# follows it in the file. Then a large file read "как &мои реплики" is stopped with "Отмена"
# while it runs: the window can be closed only once the run has ended, and Words.Dat stays byte
# for byte as it was. Screenshots of the window are kept in the build folder.
#   teach_window_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")
build_dir=$(dirname "$(dirname "$binary")")
artefacts="$build_dir/e2e-artefacts"
mkdir -p "$artefacts"

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_desktop
work="$scratch/work"
make_work_folder "$work"
# An empty store and one stock reply of each kind, so that a reply from the store is told apart.
printf 'Фразы Собеседника\r\n' | iconv -t CP1251 >"$work/Base/Words.Dat"
printf 'Не знаю.\r\n' | iconv -t CP1251 >"$work/Base/W1.Dat"
printf 'Понятно.\r\n' | iconv -t CP1251 >"$work/Base/W2.Dat"
printf 'Добрый вечер.\nИ вам добрый!\n\nКак погода?\nИдёт снег.\n' >"$scratch/small.txt"
python3 -c "
import sys
with open(sys.argv[1], 'w') as f:
    for i in range(300000):
        f.write('фраза номер %d\n' % i)
" "$scratch/big.txt"

start_program "$work" "$scratch/program.log"
await_main_window "$app_pid"
window=$main_window
await_frame_at "$window" 103 98 "the start-up shake"

screenshot() {
  xwd -root -display "$DISPLAY" | /usr/bin/convert xwd:- png:"$artefacts/$1" ||
    echo "note: no screenshot" >&2
}

# teach FILE KEY: "&Система" and "&Обучить из файла..." by their access keys, FILE typed into the
# file dialog's name field, which has the focus, then the way of reading by its access KEY.
teach() {
  xdotool key alt+Cyrillic_es
  sleep 0.4
  xdotool key Cyrillic_o
  window_named "$app_pid" "Обучить из файла" >/dev/null
  sleep 0.5
  xdotool type --delay 20 "$1"
  xdotool key Return
  window_named "$app_pid" "Как читать файл" >/dev/null
  sleep 0.3
  xdotool key "alt+$2"
  progress_window=$(window_named "$app_pid" "Обучение")
}

# say PHRASE: types it into the input line of the main window, which has the focus once the
# training window is closed, and sends it with Insert.
say() {
  xdotool type --delay 60 "$1"
  sleep 0.3
  xdotool key Insert
  sleep 1
}

teach "$scratch/small.txt" Cyrillic_de
for _ in $(seq 100); do
  grep -q 'Обучение диалогами по' "$scratch/program.log" && break
  sleep 0.1
done
grep -q "Обучение диалогами по $scratch/small.txt: 5 строк, 2 диалога" "$scratch/program.log" ||
  fail "no summary of the run"
sleep 0.5
screenshot teach_window.png
xdotool key Escape
sleep 0.5
window_of "$app_pid" "Обучение" >/dev/null && fail "Esc did not close the window after the run"

say 'как погода?'

teach "$scratch/big.txt" Cyrillic_em
# The main window's saves are on disk before the run starts, and the run has not written yet.
before=$(sha256sum <"$work/Base/Words.Dat")
sleep 1
window_of "$app_pid" "Обучение" >/dev/null || fail "the window of the large file's run closed"
# The focus is on "Отмена".
xdotool key Return
sleep 1
screenshot teach_cancelled.png
# Now the button closes the window: Esc would only cancel again while the run went on.
xdotool key Escape
sleep 0.5
window_of "$app_pid" "Обучение" >/dev/null && fail "the cancelled run did not end"
[[ "$(grep -c 'Обучение' "$scratch/program.log")" == 1 ]] ||
  fail "the cancelled run summed up as one that ended"
[[ "$(sha256sum <"$work/Base/Words.Dat")" == "$before" ]] ||
  fail "the cancelled run changed Words.Dat"

# "&Система" -> "&Выход" by their access keys.
xdotool key alt+Cyrillic_es
sleep 0.4
xdotool key Cyrillic_ve
await_exit "$app_pid" || fail "the program did not end after \"&Выход\""
((exit_status == 0)) || fail "the program ended with status $exit_status"

# The log is RTF with \'hh escapes for the code page 1251 letters: the typed phrase was answered
# with the line that follows it in the file.
python3 - "$work/Base/Log.Lorvan" <<'PY' || fail "the typed phrase was not answered from the file"
import re, sys
raw = open(sys.argv[1], "rb").read().decode("latin-1")
body = re.sub(r"\\'([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), raw)
text = body.encode("latin-1").decode("cp1251")
lines = [re.sub(r"\\[a-z]+-?\d* ?|[{}]", "", part).strip("\r\n")
         for part in text.split("\\par")]
user = [l for l in lines if l.startswith("USER:     ")]
cpu = [l[len("CPU:     "):] for l in lines if l.startswith("CPU:     ")]
print("log:", user, cpu)
assert user == ["USER:     Как погода?"], user
assert cpu == ["Идёт снег."], cpu
PY
echo "PASS: teaching from the window; screenshots in $artefacts/teach_window.png"

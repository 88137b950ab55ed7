#!/usr/bin/env bash
# Two real copies of the program in one X server talk to each other: both share one working
# folder (one Base) and one data home (one exchange file, "D:\Txt.Dat"), each gets a short
# interval through its Editor window and is switched into "C&pu\Cpu" through its menu. After at
# least 20 exchanges both leave through "&Выход"; then the log holds both copies' records, the
# phrase store and the log read back as well-formed RTF whose lines keep the store's grammar, and
# the exchange file holds the reply the last copy gave last.
#   selftalk_two_copies_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")
build_dir=$(dirname "$(dirname "$binary")")
artefacts="$build_dir/e2e-artefacts"
mkdir -p "$artefacts"

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

fail() {
  echo "FAIL: $*" >&2
  for name in a b; do
    [[ -f "$scratch/$name.log" ]] && sed "s/^/  copy $name: /" "$scratch/$name.log" | tail -20 >&2
  done
  exit 1
}

start_xvfb
work="$scratch/work"
make_work_folder "$work"
# Both copies map "D:\Txt.Dat" into this data home. The first phrase is laid there as another
# copy would have left it: a reply and CR LF, in code page 1251.
export XDG_DATA_HOME="$scratch/data"
exchange="$XDG_DATA_HOME/besedka/drives/d/Txt.Dat"
install -d -m 700 "$XDG_DATA_HOME" "$XDG_DATA_HOME/besedka" "$XDG_DATA_HOME/besedka/drives" \
  "$(dirname "$exchange")"
printf 'Привет, как дела?\r\n' | iconv -f UTF-8 -t CP1251 >"$exchange"
words_before=$(wc -c <"$work/Base/Words.Dat")

declare -A window

start_copy() {
  local name=$1
  start_program "$work" "$scratch/$name.log" --workdir "$work"
  eval "pid_$name=$app_pid"
  await_main_window "$app_pid" "copy $name"
  window[$name]=$main_window
}

# No window manager: the copies lie one on the other, so each command first raises its copy's
# window and then clicks into its menu bar.
click_menu() {
  local name=$1 offset=$2
  xdotool windowraise "${window[$name]}"
  sleep 0.2
  eval "$(xdotool getwindowgeometry --shell "${window[$name]}")"
  xdotool mousemove $((X + offset)) $((Y + 8)) click 1
  sleep 0.5
}
system_menu() { click_menu "$1" 20; }    # "&Система"
settings_menu() { click_menu "$1" 105; } # "&Настройки"

# "Ре&дактор": the Editor window opens; the interval field gets a short interval, typed in one
# burst so that the focus timer cannot move the focus between the keys; "Хорошо" closes it.
set_interval() {
  local name=$1 interval=$2 pid editor=""
  pid=$(eval "echo \$pid_$name")
  settings_menu "$name"
  xdotool type --delay 150 'д'
  for _ in $(seq 50); do
    editor=$(window_of "$pid" "Редактор" || true)
    [[ -n "$editor" ]] && break
    sleep 0.1
  done
  [[ -n "$editor" ]] || fail "the Editor window of copy $name did not open"
  eval "$(xdotool getwindowgeometry --shell "$editor")"
  # SpinEdit1 lies at 208, 32 in the window (81 x 22); "Хорошо" at 72, 72 (75 x 25).
  local keys=()
  for ((i = 0; i < ${#interval}; i++)); do keys+=("${interval:i:1}"); done
  xdotool mousemove $((X + 238)) $((Y + 43)) click 1 key --delay 5 ctrl+a "${keys[@]}"
  sleep 0.3
  xdotool mousemove $((X + 109)) $((Y + 84)) click 1
  for _ in $(seq 50); do
    window_of "$pid" "Редактор" >/dev/null || return 0
    sleep 0.1
  done
  fail "the Editor window of copy $name did not close"
}

# "&Режим" is the third item from the end of "&Настройки"; in it, "C&pu\Cpu" answers to "p".
switch_to_cpu_cpu() {
  settings_menu "$1"
  xdotool key Up
  sleep 0.2
  xdotool key Up
  sleep 0.2
  xdotool key Up
  sleep 0.2
  xdotool key Right
  sleep 0.4
  xdotool key p
  sleep 0.3
}

# "&Система" -> "&Выход", the third item (the separator is passed); the copy writes its log record.
exit_copy() {
  local name=$1 pid
  pid=$(eval "echo \$pid_$name")
  system_menu "$name"
  xdotool key Down Down Down Return
  await_exit "$pid" || fail "copy $name did not end after \"&Выход\""
  ((exit_status == 0)) || fail "copy $name ended with status $exit_status"
}

start_copy a
start_copy b
sleep 1 # the loading step and the start-up shake
set_interval a 250
set_interval b 250
switch_to_cpu_cpu a
switch_to_cpu_cpu b

# Each copy's first exchange comes 3 s after the switch, then one every 250 ms. Wait until the
# exchange file has changed often enough (or give up after a minute; the log decides).
changes=0
last=""
for _ in $(seq 1200); do
  now=$(stat -c '%Y.%y' "$exchange" 2>/dev/null || true)
  if [[ -n "$now" && "$now" != "$last" ]]; then
    last=$now
    changes=$((changes + 1))
  fi
  ((changes > 40)) && break
  sleep 0.05
done
xwd -root -display "$DISPLAY" | /usr/bin/convert xwd:- png:"$artefacts/selftalk_two_copies.png" ||
  echo "note: no screenshot" >&2

exit_copy a
exit_copy b

grep -q 'Cannot' "$scratch/a.log" "$scratch/b.log" && fail "a copy reported a file error"

python3 - "$work/Base/Log.Lorvan" "$work/Base/Words.Dat" "$exchange" "$words_before" <<'PY' ||
import os, re, sys

CONTROL_WORD = re.compile(rb"\\([a-z]+)(-?\d+)? ?")

def rtf_lines(path):
    """The paragraphs of an RTF document as code page 1251 text; raises on a malformed one."""
    raw = open(path, "rb").read()
    assert raw.startswith(b"{\\rtf1"), "%s: not RTF: %r" % (path, raw[:20])
    assert b"\\ansicpg1251" in raw, "%s: no code page 1251" % path
    lines, text, depth, skip_depth, i = [], bytearray(), 0, None, 0
    while i < len(raw):
        c = raw[i:i + 1]
        if c == b"{":
            depth += 1
            i += 1
        elif c == b"}":
            depth -= 1
            assert depth >= 0, "%s: unbalanced braces" % path
            if skip_depth is not None and depth < skip_depth:
                skip_depth = None
            i += 1
        elif c == b"\\":
            m = CONTROL_WORD.match(raw, i)
            if raw[i + 1:i + 2] == b"'":
                if skip_depth is None:
                    text.append(int(raw[i + 2:i + 4], 16))
                i += 4
            elif m:
                word = m.group(1)
                if word in (b"fonttbl", b"colortbl", b"stylesheet", b"info"):
                    skip_depth = depth
                elif word == b"par" and skip_depth is None:
                    lines.append(text.decode("cp1251"))
                    text = bytearray()
                i = m.end()
            elif raw[i + 1:i + 2] == b"*":
                skip_depth = depth
                i += 2
            else:
                if skip_depth is None:
                    text += raw[i + 1:i + 2]
                i += 2
        elif c in (b"\r", b"\n"):
            i += 1
        else:
            if skip_depth is None:
                text += c
            i += 1
    assert depth == 0, "%s: the document is not closed" % path
    if text:
        lines.append(text.decode("cp1251"))
    return lines

log_path, words_path, exchange_path, words_before = sys.argv[1:5]

# The log: two records, each in its fixed frame, the transcript in turns of a USER line (with
# the further lines of a phrase that held line breaks) and one CPU line.
log = rtf_lines(log_path)
records, record = [], []
for line in log:
    record.append(line)
    if line == "=" * 53:
        records.append(record)
        record = []
assert not record, "text after the last record: %r" % record[:3]
assert len(records) == 2, "expected 2 log records, found %d" % len(records)
replies = []
for r in records:
    assert r[0] == "" and r[1] == "-" * 80, r[:2]
    assert r[2] == " " * 22 + "_" * 30 and r[4] == " " * 22 + "~" * 30, r[2:5]
    assert re.fullmatch(r" {22}Дата - \S+   \|   Время -\S+", r[3]), r[3]
    assert re.fullmatch(r"//Загружено фраз выученных программой: \d+", r[5]), r[5]
    transcript = r[6:-1]
    kinds = "".join("U" if l.startswith("USER:     ") else
                    "C" if l.startswith("CPU:     ") else "+" for l in transcript)
    assert re.fullmatch(r"(U\+*C)+", kinds), "transcript out of turn: " + kinds
    replies.append([l[len("CPU:     "):] for l in transcript if l.startswith("CPU:     ")])
    assert replies[-1], "a copy took no part"
exchanges = sum(len(r) for r in replies)
print("exchanges in the log:", [len(r) for r in replies])
assert exchanges >= 20, "only %d exchanges" % exchanges

# The phrase store reads back and has grown (its grammar is checked below).
words = rtf_lines(words_path)
assert len(words) >= 2, "the phrase store lost its records"
assert os.path.getsize(words_path) > int(words_before), "nothing was learned"

# The exchange file: the last reply of the copy that left last, and CR LF.
last = open(exchange_path, "rb").read()
assert last == (replies[-1][-1] + "\r\n").encode("cp1251"), \
    "exchange file %r, last reply %r" % (last, replies[-1][-1])
PY
  { fail "the files after the conversation are not as expected"; }

# The store's grammar, as the phrase store tool checks it. A phrase that held a line break was
# stored as two lines, as every copy stores one: its halves may end without "^" or with text
# after the last ";". Anything else (a reserved character inside a key or an answer, above all)
# means outside text broke the grammar.
check_status=0
"$binary" --workdir "$work" base check >"$scratch/check.txt" 2>&1 || check_status=$?
((check_status <= 1)) || fail "besedka base check ended with status $check_status"
if grep 'line [0-9]*: ' "$scratch/check.txt" |
  grep -v -e ': no "^" after the first character: ' \
    -e ': text after the last ";" is not an answer: '; then
  fail "the phrase store breaks its grammar"
fi
tail -1 "$scratch/check.txt"
echo "PASS: two copies held a conversation; screenshot in $artefacts/selftalk_two_copies.png"

#!/usr/bin/env bash
# Real copies of the program in one X server talk through the exchange file: first one copy
# alone, answering its own replies, then two copies. The copies of a conversation share one
# working folder (one Base) and one data home (one exchange file, "D:\Txt.Dat"), each gets a
# short interval through its Editor window and is switched into "C&pu\Cpu" through its menu.
# After enough exchanges they leave through "&Выход"; then the log holds each copy's record, every
# received phrase is one line (never a lone "." of its own), every key learned is a received
# phrase in capitals with its end punctuation, `besedka base check` finds nothing, and the
# exchange file holds the reply the last copy gave last.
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

# "&Режим" shares its access key Р with "Цвет &реплик" above it: the second Р highlights it and
# Return opens it; in it, "C&pu\Cpu" answers to "p".
switch_to_cpu_cpu() {
  settings_menu "$1"
  xdotool key Cyrillic_er
  sleep 0.2
  xdotool key Cyrillic_er
  sleep 0.2
  xdotool key Return
  sleep 0.4
  xdotool key p
  sleep 0.3
}

# "&Система" -> "&Выход", the fourth item (the separator is passed); the copy writes its log record.
exit_copy() {
  local name=$1 pid
  pid=$(eval "echo \$pid_$name")
  system_menu "$name"
  xdotool key Down Down Down Down Return
  await_exit "$pid" || fail "copy $name did not end after \"&Выход\""
  ((exit_status == 0)) || fail "copy $name ended with status $exit_status"
}

# converse COPY...: the copies named talk in a fresh working folder and data home until the
# exchange file has changed at least `changes_wanted` times, then leave; the files are checked.
converse() {
  local copies=("$@") name
  work="$scratch/work-${#copies[@]}"
  make_work_folder "$work"
  seed_exchange_file "$scratch/data-${#copies[@]}" "Привет, как дела?"
  cp "$work/Base/Words.Dat" "$scratch/words-before.dat"

  for name in "${copies[@]}"; do start_copy "$name"; done
  sleep 1 # the loading step and the start-up shake
  for name in "${copies[@]}"; do set_interval "$name" 250; done
  for name in "${copies[@]}"; do switch_to_cpu_cpu "$name"; done

  # Each copy's first exchange comes 3 s after the switch, then one every 250 ms. Wait until the
  # exchange file has changed often enough (or give up after three minutes, which only a machine
  # loaded by the other tests of a parallel run comes near; the log decides).
  local changes=0 last="" now
  for _ in $(seq 3600); do
    now=$(stat -c '%Y.%y' "$exchange" 2>/dev/null || true)
    if [[ -n "$now" && "$now" != "$last" ]]; then
      last=$now
      changes=$((changes + 1))
    fi
    ((changes > changes_wanted)) && break
    sleep 0.05
  done
  xwd -root -display "$DISPLAY" |
    /usr/bin/convert xwd:- png:"$artefacts/selftalk_${#copies[@]}_copies.png" ||
    echo "note: no screenshot" >&2

  for name in "${copies[@]}"; do exit_copy "$name"; done
  for name in "${copies[@]}"; do
    grep -q 'Cannot' "$scratch/$name.log" && fail "copy $name reported a file error"
  done
  check_files "${#copies[@]}" "$exchanges_wanted"
}

check_files() {
  local copies=$1 wanted=$2
python3 - "$work/Base/Log.Lorvan" "$work/Base/Words.Dat" "$exchange" "$scratch/words-before.dat" \
  "$copies" "$wanted" <<'PY' ||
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

log_path, words_path, exchange_path, before_path, copies, wanted = sys.argv[1:7]
copies, wanted = int(copies), int(wanted)

def upper_cyrillic(text):
    return "".join(chr(ord(c) - 32) if "а" <= c <= "я" else "Ё" if c == "ё" else c for c in text)

def shown_form(phrase):
    """The received phrase as a turn shows it: a Russian capital, the end punctuation fixed."""
    if "а" <= phrase[0] <= "я" or phrase[0] == "ё":
        phrase = upper_cyrillic(phrase[0]) + phrase[1:]
    if phrase.endswith(","):
        return phrase[:-1] + "."
    return phrase if phrase[-1] in "!?." else phrase + "."

# The log: one record per copy, each in its fixed frame, the transcript in turns of one USER line
# and one CPU line: a received phrase is one line, never followed by a lone ".".
log = rtf_lines(log_path)
records, record = [], []
for line in log:
    record.append(line)
    if line == "=" * 53:
        records.append(record)
        record = []
assert not record, "text after the last record: %r" % record[:3]
assert len(records) == copies, "expected %d log records, found %d" % (copies, len(records))
assert "." not in log, "a log line is a lone \".\""
replies, phrases = [], []
for r in records:
    assert r[0] == "" and r[1] == "-" * 80, r[:2]
    assert r[2] == " " * 22 + "_" * 30 and r[4] == " " * 22 + "~" * 30, r[2:5]
    assert re.fullmatch(r" {22}Дата - \S+   \|   Время -\S+", r[3]), r[3]
    assert re.fullmatch(r"//Загружено фраз выученных программой: \d+", r[5]), r[5]
    transcript = r[6:-1]
    kinds = "".join("U" if l.startswith("USER:     ") else
                    "C" if l.startswith("CPU:     ") else "+" for l in transcript)
    assert re.fullmatch(r"(UC)+", kinds), "transcript out of turn: " + kinds
    replies.append([l[len("CPU:     "):] for l in transcript if l.startswith("CPU:     ")])
    phrases += [l[len("USER:     "):] for l in transcript if l.startswith("USER:     ")]
    assert replies[-1], "a copy took no part"
exchanges = sum(len(r) for r in replies)
print("exchanges in the log:", [len(r) for r in replies])
assert exchanges >= wanted, "only %d exchanges" % exchanges

# Every phrase shown is what a copy received: the first phrase or a reply, as a turn shows it.
received = {shown_form(t) for t in ["Привет, как дела?"] + sum(replies, []) if t}
for phrase in phrases:
    assert phrase in received, "shown phrase %r was never received" % phrase

# The phrase store reads back and has grown; every key it learned is a shown phrase in capitals.
def keys(lines):
    return {l.lstrip("_").split("^")[0] for l in lines[1:]}
def store_lines(path):
    """The default data's store is plain text; a saved one is RTF."""
    raw = open(path, "rb").read()
    return rtf_lines(path) if raw.startswith(b"{\\rtf") else raw.decode("cp1251").splitlines()
words, before = rtf_lines(words_path), store_lines(before_path)
assert len(words) >= 2, "the phrase store lost its records"
learned = keys(words) - keys(before)
assert learned, "nothing was learned"
for key in learned:
    assert key in {upper_cyrillic(p) for p in phrases}, "learned key %r was never said" % key
print("learned keys:", len(learned))

# The exchange file: the last reply of the copy that left last, and CR LF.
last = open(exchange_path, "rb").read()
assert last == (replies[-1][-1] + "\r\n").encode("cp1251"), \
    "exchange file %r, last reply %r" % (last, replies[-1][-1])
PY
    { fail "the files after $copies copies talked are not as expected"; }

  # Nothing the copies learned breaks the store's grammar.
  "$binary" --workdir "$work" base check >"$scratch/check.txt" 2>&1 ||
    fail "besedka base check after $copies copies talked: $(cat "$scratch/check.txt")"
  tail -1 "$scratch/check.txt"
}

# One copy answers its own replies; then two copies answer each other.
changes_wanted=15 exchanges_wanted=10 converse a
changes_wanted=40 exchanges_wanted=20 converse a b
echo "PASS: one copy and two copies held a conversation; screenshots in $artefacts"

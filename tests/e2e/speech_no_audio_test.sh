#!/usr/bin/env bash
# Speech on (remembered from an earlier run) with a speech-dispatcher of the test's own that has
# the real espeak-ng module but no audio output (its PulseAudio server does not exist): the
# engine hangs in what it is asked, yet the window answers every phrase typed, one after another,
# and the program ends within two seconds of "&Выход", with status 0.
#   speech_no_audio_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/speech_lib.sh
source "$(dirname "$0")/speech_lib.sh"

export PULSE_SERVER="unix:$scratch/no-pulseaudio-here"
start_speech_dispatcher espeak-ng pulse
mkdir -p "$XDG_CONFIG_HOME/besedka"
printf '[Speech]\nSpeakReplies=true\n' >"$XDG_CONFIG_HOME/besedka/besedka.conf"

start_desktop
work="$scratch/work"
make_work_folder "$work"
start_program "$work" "$scratch/program.log"
await_main_window "$app_pid"
window=$main_window
sleep 1

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 150)) $((Y + HEIGHT - 34)) click 1
sleep 0.3
# Each phrase is typed (the poller enables the send button), sent, answered and spoken.
phrases=('привет' 'как тебя зовут' 'что нового' 'пока не уходи')
for phrase in "${phrases[@]}"; do
  xdotool type --delay 60 "$phrase"
  sleep 0.3
  xdotool key Insert
  sleep 1.5
done

started=$(date +%s%N)
exit_by_keys
await_exit "$app_pid" || fail "the program did not end after \"&Выход\""
ended=$(date +%s%N)
((exit_status == 0)) || fail "the program ended with status $exit_status"
took_ms=$(((ended - started) / 1000000))
echo "the exit took $took_ms ms"
# The keys' own half second is part of it.
((took_ms <= 2500)) || fail "the program took $took_ms ms to end after \"&Выход\""

python3 - "$work/Base/Log.Lorvan" "${#phrases[@]}" <<'PY' || fail "not every phrase was answered"
import re, sys
raw = open(sys.argv[1], "rb").read().decode("latin-1")
body = re.sub(r"\\'([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), raw)
text = body.encode("latin-1").decode("cp1251")
lines = [re.sub(r"\\[a-z]+-?\d* ?|[{}]", "", part).strip("\r\n") for part in text.split("\\par")]
cpu = [l for l in lines if l.startswith("CPU:     ") and len(l) > len("CPU:     ")]
print("replies:", cpu)
assert len(cpu) == int(sys.argv[2]), cpu
PY
echo "PASS: without audio output the window answered every phrase and ended in $took_ms ms"

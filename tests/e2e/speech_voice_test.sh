#!/usr/bin/env bash
# A reply spoken by a real voice: a speech-dispatcher of the test's own with Debian's espeak-ng
# module sends its sound to a PulseAudio null sink of the test's own, whose monitor is recorded
# while a phrase is answered with "&Озвучивать ответы" on: the recording holds at least half a
# second of sound.
#   speech_voice_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/speech_lib.sh
source "$(dirname "$0")/speech_lib.sh"

start_null_sink
start_speech_dispatcher espeak-ng pulse
recording="$scratch/recording.raw"
parec -d besedka_null.monitor --raw --format=s16le --rate=16000 --channels=1 >"$recording" &
running_pids+=("$!")

start_desktop
work="$scratch/work"
make_work_folder "$work"
# One stock reply of a known length (some of the usual ones are a word, under half a second).
for file in W1.Dat W2.Dat; do
  printf 'Какая любопытная мысль, расскажи мне о ней подробнее.\r\n' | iconv -f UTF-8 -t CP1251 \
    >"$work/Base/$file"
done
# The program's own sound cues would reach the sink too and pass for speech: they go nowhere.
PULSE_SERVER="unix:$scratch/no-pulseaudio-here" start_program "$work" "$scratch/program.log"
await_main_window "$app_pid"
window=$main_window
sleep 1

settings_key Cyrillic_o # "&Озвучивать ответы"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 150)) $((Y + HEIGHT - 34)) click 1
sleep 0.3
xdotool type --delay 60 'как дела'
sleep 0.3
xdotool key Insert
sleep 6 # the reply, spoken

exit_by_keys
await_exit "$app_pid" || fail "the program did not end after \"&Выход\""
((exit_status == 0)) || fail "the program ended with status $exit_status"

# Sound: the 20 ms frames whose loudest sample passes a thousandth of full scale.
python3 - "$recording" <<'PY' || fail "the reply gave too little sound"
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
frame = 320  # 20 ms at 16 kHz
loud = sum(1 for i in range(0, len(samples) - frame + 1, frame)
           if max(abs(s) for s in samples[i:i + frame]) > 32)
seconds = loud * 0.02
print("recorded %.2f s, sound in %.2f s" % (len(samples) / 16000, seconds))
assert seconds >= 0.5, seconds
PY
echo "PASS: the reply was heard through the null sink"

#!/usr/bin/env bash
# Replies spoken through a speech-dispatcher of the test's own whose output module writes what it
# is asked to say to a file ("language rate text" a line): "&Озвучивать ответы" is chosen by its
# access key, the rate is set in the window "Голос" by the keyboard, a phrase is sent, and the
# file holds the reply (in Russian, at that rate) and not the user's phrase. The choice and the
# rate are in the user's configuration file afterwards.
#   speech_file_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/speech_lib.sh
source "$(dirname "$0")/speech_lib.sh"

said="$scratch/said.txt"
: >"$said"
# speech-dispatcher's generic module: $RATE is its rate (-100..100) times 100 / 100.
module=$(
  cat <<'CONF'
GenericExecuteSynth "printf '%s %s %s\\n' '$LANGUAGE' '$RATE' '$DATA' >> SAID"
GenericLanguage "ru" "ru" "utf-8"
AddVoice "ru" "MALE1" "ru"
GenericRateAdd 0
GenericRateMultiply 100
CONF
)
start_speech_dispatcher "${module//SAID/$said}" libao

start_desktop
work="$scratch/work"
make_work_folder "$work"
start_program "$work" "$scratch/program.log"
await_main_window "$app_pid"
window=$main_window
sleep 1 # the loading step and the start-up shake

settings_key Cyrillic_o # "&Озвучивать ответы"
sleep 1
settings_key Cyrillic_ghe # "&Голос..."
voice=$(window_named "$app_pid" "Голос")
sleep 0.5
# The voice list has the focus; Tab leads to the rate, three steps right make it 0.3.
xdotool key Tab Right Right Right Return
for _ in $(seq 50); do
  window_of "$app_pid" "Голос" >/dev/null || break
  sleep 0.1
done
window_of "$app_pid" "Голос" >/dev/null && fail "the window \"Голос\" did not close on Return"
: "$voice"

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 150)) $((Y + HEIGHT - 34)) click 1
sleep 0.3
xdotool type --delay 80 'привет, как дела'
sleep 0.3
xdotool key Insert
for _ in $(seq 50); do
  [[ -s "$said" ]] && break
  sleep 0.1
done
sleep 0.5

exit_by_keys
await_exit "$app_pid" || fail "the program did not end after \"&Выход\""
((exit_status == 0)) || fail "the program ended with status $exit_status"

python3 - "$work/Base/Log.Lorvan" "$said" "$XDG_CONFIG_HOME/besedka/besedka.conf" <<'PY' ||
import re, sys
raw = open(sys.argv[1], "rb").read().decode("latin-1")
body = re.sub(r"\\'([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), raw)
text = body.encode("latin-1").decode("cp1251")
lines = [re.sub(r"\\[a-z]+-?\d* ?|[{}]", "", part).strip("\r\n") for part in text.split("\\par")]
replies = [l[len("CPU:     "):] for l in lines if l.startswith("CPU:     ")]
assert len(replies) == 1 and replies[0], replies
said = [l.split(" ", 2) for l in open(sys.argv[2], encoding="utf-8").read().splitlines()]
print("said:", said, "reply:", replies)
assert said, "nothing was said"
assert all(len(s) == 3 for s in said), said
assert [s[2] for s in said] == replies, "said %r, the reply was %r" % (said, replies)
language, rate = said[0][0], float(said[0][1])
assert language == "ru", language
assert abs(rate - 30) < 0.5, "rate %s, the window set 0.3" % rate
settings = open(sys.argv[3], encoding="utf-8").read()
print(settings)
assert re.search(r"^SpeakReplies=true$", settings, re.M), settings
assert re.search(r"^Rate=0\.3$", settings, re.M), settings
PY
  fail "the reply was not spoken as set; speech-dispatcher: $(tail -5 "$speechd_dir/log/"*.log 2>/dev/null)"
echo "PASS: the reply spoken through speech-dispatcher at the rate set in \"Голос\""

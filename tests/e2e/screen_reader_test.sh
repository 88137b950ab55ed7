#!/usr/bin/env bash
# The real program read through AT-SPI, as a screen reader reads it, on a private session bus and
# a display with a window manager: screen_reader.py checks that every shown control of the main
# window, the Editor, the About window, the phrase store window and the voice window "Голос" (over
# a speech-dispatcher of the test's own that says nothing aloud) has a Russian name, that the main
# window's tooltips are told as descriptions, its menu items have Russian names and its
# status bar's panels are read, and that a phrase sent through the accessibility actions alone is
# answered with a text-inserted event on the dialogue view and a notification carrying the reply.
# The phrase store answers "привет" with "Ответ первый.".
#   screen_reader_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

# A session bus of our own, so that the accessibility bus it starts is ours too.
if [[ -z "${BESEDKA_PRIVATE_BUS:-}" ]]; then
  BESEDKA_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$binary" "$source_dir"
fi

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/e2e/speech_lib.sh
source "$(dirname "$0")/speech_lib.sh"

# Speech that writes what it would say to a file, so that "Голос..." can be opened.
module=$(
  cat <<'CONF'
GenericExecuteSynth "printf '%s\\n' '$DATA' >> SAID"
GenericLanguage "ru" "ru" "utf-8"
AddVoice "ru" "MALE1" "ru"
CONF
)
start_speech_dispatcher "${module//SAID/$scratch/said.txt}" libao
start_desktop
work="$scratch/work"
make_work_folder "$work"
printf 'Фразы Собеседника\r\nПРИВЕТ^Ответ первый.;\r\n' | iconv -t CP1251 >"$work/Base/Words.Dat"
# Qt speaks AT-SPI without asking whether a screen reader runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$work" "$scratch/program.log"
await_main_window "$app_pid"

# Debian's own interpreter, which has pyatspi, whatever else is on the PATH.
/usr/bin/python3 "$(dirname "$0")/screen_reader.py" "$app_pid" "Ответ первый." ||
  fail "the program is not usable through AT-SPI"
echo "PASS"

#!/usr/bin/env bash
# The menu's shared access key under a real window manager (Debian's openbox): under
# "&Настройки" both "Цвет &реплик" and "&Режим" have the key Р, so Alt+Н, then Р twice, then Enter
# opens "&Режим" (the first Р only highlights "Цвет &реплик", opening nothing); Down and Enter
# there choose "C&pu\Cpu", and the first exchange answers the phrase laid in the exchange file.
#   window_manager_keys_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

start_desktop
work="$scratch/work"
make_work_folder "$work"
seed_exchange_file "$scratch/data" "Привет!"
laid=$(md5sum <"$exchange")
start_program "$work" "$scratch/program.log"
await_main_window "$app_pid"
await_frame_at "$main_window" 103 98 "the start-up shake"

for key in alt+Cyrillic_en Cyrillic_er Cyrillic_er Return Down Return; do
  xdotool key "$key"
  sleep 0.4
done
# A colour dialog would mean that a Р opened "Цвет &реплик" and Enter ran its first item.
if window_of "$app_pid" "*ц*" >/dev/null || window_of "$app_pid" "*olor*" >/dev/null; then
  fail "the keys opened a dialog instead of the mode menu"
fi
# The first exchange comes 3 s after the mode is chosen.
for _ in $(seq 80); do
  [[ "$(md5sum <"$exchange")" != "$laid" ]] && break
  sleep 0.1
done
[[ "$(md5sum <"$exchange")" != "$laid" ]] || fail "no exchange: \"C&pu\\Cpu\" was not chosen"
reply=$(iconv -f CP1251 -t UTF-8 <"$exchange")
[[ -n "${reply//[$'\r\n']/}" ]] || fail "the exchange file holds no reply"
echo "PASS: shared access keys (the reply: ${reply//[$'\r\n']/})"

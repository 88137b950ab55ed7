# A speech-dispatcher of the test's own, sourced after lib.sh: its configuration, socket, logs and
# home (for libao's settings) in the scratch folder, never the user's; exported as SPEECHD_ADDRESS
# for the program the test starts, and stopped at exit with the test's other programs.
#   start_speech_dispatcher MODULE_CONF_TEXT AUDIO_METHOD
#     MODULE_CONF_TEXT: the output module's configuration; "espeak-ng" takes Debian's own module
#     AUDIO_METHOD: "libao" (its null driver: no sound at all) or "pulse"
# shellcheck shell=bash
# shellcheck disable=SC2154  # scratch and running_pids are lib.sh's

speechd_dir="$scratch/speechd"

start_speech_dispatcher() {
  local module=$1 audio=$2
  mkdir -p "$speechd_dir/config/modules" "$speechd_dir/run" "$speechd_dir/home" "$speechd_dir/log"
  echo "default_driver=null" >"$speechd_dir/home/.libao"
  local module_line
  if [[ "$module" == "espeak-ng" ]]; then
    cp /etc/speech-dispatcher/modules/espeak-ng.conf "$speechd_dir/config/modules/"
    module_line='AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"'
    module="espeak-ng"
  else
    printf '%s\n' "$module" >"$speechd_dir/config/modules/test-file.conf"
    module_line='AddModule "test-file" "sd_generic" "test-file.conf"'
    module="test-file"
  fi
  cat >"$speechd_dir/config/speechd.conf" <<CONF
LogLevel 3
LogDir "$speechd_dir/log"
AudioOutputMethod "$audio"
$module_line
DefaultModule "$module"
DefaultLanguage "ru"
CONF
  local socket="$speechd_dir/run/socket"
  HOME="$speechd_dir/home" XDG_RUNTIME_DIR="$speechd_dir/run" \
    speech-dispatcher -s -t 0 -C "$speechd_dir/config" -c unix_socket -S "$socket" \
    -P "$speechd_dir/run/pid" >"$speechd_dir/log/server.out" 2>&1 &
  running_pids+=("$!")
  for _ in $(seq 100); do [[ -S "$socket" ]] && break; sleep 0.1; done
  [[ -S "$socket" ]] || fail "speech-dispatcher did not start: $(cat "$speechd_dir/log/server.out")"
  export SPEECHD_ADDRESS="unix_socket:$socket"
}

# exit_by_keys: "&Система", "&Выход" by their access keys.
exit_by_keys() {
  xdotool key alt+Cyrillic_es
  sleep 0.5
  xdotool key Cyrillic_ve
}

# settings_key KEY...: the keys of "&Настройки" through its access key, Alt+Н, then KEY....
settings_key() {
  xdotool key alt+Cyrillic_en
  sleep 0.5
  xdotool key "$@"
}

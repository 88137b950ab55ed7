# A speech-dispatcher of the test's own, sourced after lib.sh: its configuration, socket, logs and
# home (for libao's settings) in the scratch folder, never the user's; exported as SPEECHD_ADDRESS
# for the program the test starts, and stopped at exit with the test's other programs.
#   start_speech_dispatcher MODULE_CONF_TEXT AUDIO_METHOD
#     MODULE_CONF_TEXT: the output module's configuration; "espeak-ng" takes Debian's own module
#     AUDIO_METHOD: "libao" (its null driver: no sound at all) or "pulse"
# shellcheck shell=bash
# shellcheck disable=SC2154  # scratch and running_pids are lib.sh's

speechd_dir="$scratch/speechd"
# libspeechd reads espeak-ng's list of some thirteen thousand voices with strstr from the start of
# what is left each time; the sanitizer's check of each call makes that quadratic, so that the
# engine of a sanitizer build takes minutes to start. The check adds nothing to these tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}:intercept_strstr=0"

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

# start_null_sink: a PulseAudio server of the test's own with one null sink "besedka_null", on a
# socket in the scratch folder, exported as PULSE_SERVER (for speech-dispatcher and parec).
start_null_sink() {
  local dir="$scratch/pulse"
  mkdir -p "$dir/run"
  HOME="$dir" XDG_CONFIG_HOME="$dir" XDG_RUNTIME_DIR="$dir/run" PULSE_RUNTIME_PATH="$dir/run" \
    pulseaudio --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes -n \
    "--load=module-null-sink sink_name=besedka_null" \
    "--load=module-native-protocol-unix auth-anonymous=1 socket=$dir/socket" \
    >"$dir/server.log" 2>&1 &
  running_pids+=("$!")
  for _ in $(seq 100); do [[ -S "$dir/socket" ]] && break; sleep 0.1; done
  [[ -S "$dir/socket" ]] || fail "pulseaudio did not start: $(cat "$dir/server.log")"
  export PULSE_SERVER="unix:$dir/socket"
}

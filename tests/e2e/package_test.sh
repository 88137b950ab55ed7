#!/usr/bin/env bash
# The program as a user installs it: the Debian package that scripts/package makes, unpacked into
# a scratch root with dpkg -x and started from there with a fresh HOME, in the terminal and on the
# offscreen platform. Checks what the package holds and declares, and that the working folder is
# made, filled from the installed defaults, chosen by --workdir and BESEDKA_HOME, and never has a
# file replaced.
#   package_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
source_dir=$(realpath "$2")
build_dir=$(dirname "$(dirname "$binary")")

scratch=$(mktemp -d)
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch"/*.err; do
    [[ -s "$log" ]] && sed "s|^|  $(basename "$log"): |" "$log" >&2
  done
  exit 1
}

expect_eq() {  # WHAT EXPECTED ACTUAL
  [[ "$2" == "$3" ]] || fail "$1: expected '$2', got '$3'"
}

# --- The package -------------------------------------------------------------------------------
deb=$("$source_dir/scripts/package" "$build_dir/e2e-package") || fail "scripts/package failed"
[[ -f "$deb" ]] || fail "scripts/package printed '$deb', which is not a file"
expect_eq "package file name" "besedka_1.9.5.2.5_amd64.deb" "$(basename "$deb")"
expect_eq "package name" "besedka" "$(dpkg-deb -f "$deb" Package)"
expect_eq "package version" "1.9.5.2.5" "$(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
# Read from the program by dpkg-shlibdeps, and the ones Qt loads without linking them (the fonts,
# the sound plugins, its Russian texts).
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libedit2 libarchive13 \
  fonts-dejavu-core gstreamer1.0-plugins-base gstreamer1.0-plugins-good qt6-translations-l10n; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "the package does not depend on $library: $depends"
done

# What Debian's own checker finds: no error and no warning (it says that it runs as root).
if ! report=$(lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1); then
  fail "lintian: $report"
fi
grep -E '^[EW]: ' <<<"$report" && fail "lintian: $report"
# The description as `apt show` prints it: no line that is only a "." or starts with ";".
description=$(dpkg-deb -f "$deb" Description)
grep -nE '^ *(\.|;)' <<<"$description" && fail "stray lines in the description: $description"

root="$scratch/root"
dpkg -x "$deb" "$root"
[[ -f "$root/usr/share/doc/besedka/copyright" ]] || fail "no usr/share/doc/besedka/copyright"
zcat "$root/usr/share/doc/besedka/changelog.gz" | sed -n 1p | grep -q '^besedka (1\.9\.5\.2\.5) ' ||
  fail "the changelog's first entry is not this version"
installed="$root/usr/bin/besedka"
[[ -x "$installed" ]] || fail "no program at usr/bin/besedka"

# The defaults exactly: the data a working folder needs, byte for byte, and nothing else.
defaults="$root/usr/share/besedka"
expected_defaults=$(cd "$source_dir/data" && find Base Sound ReadMe.Txt -type f | sort)
expect_eq "the installed defaults" "$expected_defaults" "$(cd "$defaults" && find . -type f | sed 's|^\./||' | sort)"
while read -r file; do
  cmp -s "$source_dir/data/$file" "$defaults/$file" || fail "usr/share/besedka/$file differs from data/$file"
done <<<"$expected_defaults"

desktop="$root/usr/share/applications/besedka.desktop"
[[ -f "$desktop" ]] || fail "no menu entry"
desktop-file-validate "$desktop" || fail "the menu entry is not valid"
expect_eq "menu entry's command" "Exec=besedka" "$(grep '^Exec=' "$desktop")"
expect_eq "menu entry's icon" "Icon=besedka" "$(grep '^Icon=' "$desktop")"
grep -qx 'Comment\[ru\]=.*по-русски.*' "$desktop" || fail "the menu entry has no Russian comment"
for size in 16 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/besedka.png"
  [[ -f "$icon" ]] || fail "no ${size}x${size} icon"
  expect_eq "the ${size}x${size} icon's size" "PNG image data, $size x $size" \
    "$(file -b "$icon" | cut -d, -f1,2)"
done
[[ -f "$root/usr/share/icons/hicolor/scalable/apps/besedka.svg" ]] || fail "no scalable icon"

# The man pages, English and Russian, each as its source says and without a warning from man or
# from groff (read as UTF-8, as man reads them: both name the window's Russian menu items).
man_page="$root/usr/share/man/man1/besedka.1.gz"
for page in "man1/besedka.1.gz docs/besedka.1" "ru/man1/besedka.1.gz docs/besedka.ru.1"; do
  read -r installed_page source_page <<<"$page"
  [[ -f "$root/usr/share/man/$installed_page" ]] || fail "no man page usr/share/man/$installed_page"
  zcat "$root/usr/share/man/$installed_page" | cmp -s - "$source_dir/$source_page" ||
    fail "usr/share/man/$installed_page differs from $source_page"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/$installed_page" 2>&1 >/dev/null)
  expect_eq "$source_page: man's warnings" "" "$warnings"
  warnings=$(groff -K utf-8 -T utf8 -z -ww -man "$source_dir/$source_page" 2>&1)
  expect_eq "$source_page: groff's warnings" "" "$warnings"
done
expect_eq "man -L ru finds the Russian page" "$root/usr/share/man/ru/man1/besedka.1.gz" \
  "$(MANPATH="$root/usr/share/man" man -L ru -w besedka)"
expect_eq "man -L en finds the English page" "$man_page" \
  "$(MANPATH="$root/usr/share/man" man -L en -w besedka)"
zcat "$root/usr/share/man/ru/man1/besedka.1.gz" | grep -q '^\.SH ОПИСАНИЕ$' ||
  fail "the Russian man page has no section ОПИСАНИЕ"

# --- The installed program ---------------------------------------------------------------------
# A user's environment with nothing of the build in it, in a fresh home.
home="$scratch/home"
elsewhere="$scratch/elsewhere"
mkdir -p "$home" "$elsewhere"
brain="$home/.local/share/besedka"
run() {  # NAME INPUT ARGUMENTS... (ENVIRONMENT in $extra); status in $status, output in NAME.out
  local name=$1 input=$2
  shift 2
  status=0
  (cd "$elsewhere" && printf '%s' "$input" | env -i PATH=/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 \
    BESEDKA_TICK_MS=3600000 BESEDKA_RANDOM_SCRIPT=0 ${extra:-} "$installed" "$@" \
    >"$scratch/$name.out" 2>"$scratch/$name.err") || status=$?
}

extra="" run version "" --version
expect_eq "--version's status" 0 "$status"
expect_eq "--version" "besedka 1.9.5.2.5" "$(cat "$scratch/version.out")"
[[ ! -e "$home/.local" ]] || fail "--version made a working folder"

# The tool's messages in the user's language, from the installed translations.
[[ -f "$root/usr/share/locale/ru/LC_MESSAGES/besedka.mo" ]] || fail "no Russian messages installed"
extra="LANG=ru_RU.UTF-8 LC_ALL=" run train-help "" train --help
expect_eq "train --help in Russian" "Использование: besedka train [--dialogue] [--format plain|telegram|whatsapp|srt]" \
  "$(sed -n 1p "$scratch/train-help.out")"

extra="LANG=ru_RU.UTF-8 LC_ALL=" run help-ru "" --help
expect_eq "--help in Russian" "Использование: besedka [--workdir ПАПКА] [--console | --help | --version]" \
  "$(sed -n 1p "$scratch/help-ru.out")"
extra="" run help "" --help
help_options=$(grep -o -- '--[a-z]*' "$scratch/help.out" | sort -u)
expect_eq "the Russian help's options" "$help_options" "$(grep -o -- '--[a-z]*' "$scratch/help-ru.out" | sort -u)"
for page in man1 ru/man1; do
  # Read whole first: grep -q stops at its first match, and a writer cut off in a pipe fails it.
  man_text=$(zcat "$root/usr/share/man/$page/besedka.1.gz" | sed 's/\\-/-/g')
  for option in $help_options; do
    grep -qF -- "$option" <<<"$man_text" || fail "the man page in $page does not name $option"
  done
done
grep -q 'BESEDKA_HOME' "$scratch/help.out" || fail "--help does not name BESEDKA_HOME"

# First run: the folder is made for its owner alone and filled from the installed defaults; the
# conversation goes into the log there, and nothing into the current folder.
extra="" run first $'привет\n/exit\n' --console
expect_eq "the first chat's status" 0 "$status"
expect_eq "the working folder's permissions" 700 "$(stat -c %a "$brain")"
while read -r file; do
  [[ -f "$brain/$file" ]] || fail "the working folder has no $file"
  [[ "$file" == Base/Log.Lorvan ]] && continue
  cmp -s "$defaults/$file" "$brain/$file" || fail "$file in the working folder is not the default"
done <<<"$expected_defaults"
# The log is stored as RTF: its Cyrillic letters are escapes, the line starts are plain.
expect_eq "the log's USER lines after the first chat" 1 "$(grep -c '^USER:     ' "$brain/Base/Log.Lorvan")"
expect_eq "the log's CPU lines after the first chat" 1 "$(grep -c '^CPU:     ' "$brain/Base/Log.Lorvan")"
expect_eq "files left in the current folder" "" "$(ls -A "$elsewhere")"
expect_eq "the working folder's entries" "Base ReadMe.Txt Sound" "$(cd "$brain" && echo *)"

# Without a display and without --console the chat starts all the same on a pipe, and says so;
# with no one on standard input the start is refused in one line, never Qt's abort.
extra="" run no-display $'/exit\n'
expect_eq "no display, from a pipe: status" 0 "$status"
expect_eq "no display, from a pipe: the note" "besedka: no display found; starting the terminal chat" \
  "$(sed -n 1p "$scratch/no-display.err")"
status=0
(cd "$elsewhere" && env -i PATH=/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 "$installed" \
  </dev/null >"$scratch/no-input.out" 2>"$scratch/no-input.err") || status=$?
expect_eq "no display, no input: status" 1 "$status"
expect_eq "no display, no input: lines on stderr" 1 "$(wc -l <"$scratch/no-input.err")"

# Second run: what is there stays, what was deleted comes back. The repetition's reply comes from
# the kept Povtor.Dat, so the program really works in that folder.
printf 'Ты это уже говорил, я помню.\r\n' | iconv -f utf-8 -t cp1251 >"$brain/Base/Povtor.Dat"
kept_povtor=$(cat "$brain/Base/Povtor.Dat")
rm "$brain/Sound/Close.wav" "$brain/ReadMe.Txt"
extra="" run second $'ну\nну\n/exit\n' --console
expect_eq "the second chat's status" 0 "$status"
grep -qx 'Ты это уже говорил, я помню.' "$scratch/second.out" ||
  fail "the repetition was not answered from the kept Povtor.Dat: $(cat "$scratch/second.out")"
expect_eq "the kept Povtor.Dat" "$kept_povtor" "$(cat "$brain/Base/Povtor.Dat")"
cmp -s "$defaults/Sound/Close.wav" "$brain/Sound/Close.wav" || fail "Close.wav did not come back"
cmp -s "$defaults/ReadMe.Txt" "$brain/ReadMe.Txt" || fail "ReadMe.Txt did not come back"
expect_eq "the log's USER lines after the second chat" 3 "$(grep -c '^USER:     ' "$brain/Base/Log.Lorvan")"

# Other brains: --workdir, BESEDKA_HOME and XDG_DATA_HOME choose the folder; --workdir wins.
usual_log=$(cat "$brain/Base/Log.Lorvan")
extra="" run family $'/exit\n' --workdir "$scratch/brains/family" --console
expect_eq "--workdir's status" 0 "$status"
extra="BESEDKA_HOME=$scratch/brains/test" run test $'/exit\n' --console
expect_eq "BESEDKA_HOME's status" 0 "$status"
extra="BESEDKA_HOME=$scratch/brains/unused" run both $'/exit\n' --workdir "$scratch/brains/chosen" --console
expect_eq "--workdir with BESEDKA_HOME's status" 0 "$status"
extra="XDG_DATA_HOME=$scratch/xdg" run xdg $'/exit\n' --console
expect_eq "XDG_DATA_HOME's status" 0 "$status"
for folder in brains/family brains/test brains/chosen xdg/besedka; do
  cmp -s "$defaults/Base/Words.Dat" "$scratch/$folder/Base/Words.Dat" ||
    fail "$folder was not filled from the defaults"
  [[ -f "$scratch/$folder/Sound/KeyBoard.wav" ]] || fail "$folder has no sound cues"
done
[[ ! -e "$scratch/brains/unused" ]] || fail "BESEDKA_HOME was used although --workdir was given"
expect_eq "the usual brain's log" "$usual_log" "$(cat "$brain/Base/Log.Lorvan")"

# What stops the start, and how it is said.
extra="" run no-folder "" --workdir
expect_eq "--workdir without a folder: status" 2 "$status"
expect_eq "--workdir without a folder" \
  "besedka: option '--workdir' needs a folder
Usage: besedka [--workdir DIR] [--console | --help | --version]" "$(cat "$scratch/no-folder.err")"
touch "$scratch/a-file"
extra="" run not-folder $'/exit\n' --workdir "$scratch/a-file" --console
expect_eq "--workdir naming a file: status" 1 "$status"
expect_eq "--workdir naming a file" "besedka: Not a folder: $scratch/a-file" "$(cat "$scratch/not-folder.err")"
# A shipped program never falls back on the source tree's data.
cp -a "$root" "$scratch/bare"
rm -r "$scratch/bare/usr/share/besedka"
installed="$scratch/bare/usr/bin/besedka" extra="" run bare $'/exit\n' --workdir "$scratch/brains/bare" --console
expect_eq "no defaults: status" 1 "$status"
expect_eq "no defaults" "besedka: The default data is missing: it is not in $scratch/bare/usr/share/besedka" \
  "$(cat "$scratch/bare.err")"
[[ ! -e "$scratch/brains/bare" ]] || fail "a folder was made without defaults to fill it"

# --- The window, offscreen, in a fresh home ------------------------------------------------------
window_home="$scratch/window-home"
mkdir -p "$window_home"
(cd "$elsewhere" && exec env -i PATH=/usr/bin:/bin HOME="$window_home" LC_ALL=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen "$installed" >"$scratch/window.out" 2>"$scratch/window.err") &
app_pid=$!
sleep 4
kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; app_pid=""; fail "the window ended by itself"; }
kill -TERM "$app_pid"
window_status=0
wait "$app_pid" || window_status=$?
app_pid=""
expect_eq "the window's end by SIGTERM" 143 "$window_status"
cmp -s "$defaults/Sound/Button1.wav" "$window_home/.local/share/besedka/Sound/Button1.wav" ||
  fail "the window's working folder was not filled"
expect_eq "files left in the current folder" "" "$(ls -A "$elsewhere")"

echo "package_test: all checks passed ($(basename "$deb"))"

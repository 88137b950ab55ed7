#!/usr/bin/env bash
# Every message the program prints on the terminal for itself has a translation in each po/*.po,
# none of them fuzzy, with the same placeholders as the English text: xgettext collects the
# messages from the sources as the code marks them (Tr, N_, Counted), msgcmp compares, msgfmt
# --check checks.
#   translations_test.sh BESEDKA_BINARY SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cd "$source_dir"
xgettext --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=N_ --keyword=Counted:2,3 \
  --no-location -o "$scratch/besedka.pot" ui/console/*.cpp ui/console/*.h ui/console/tool/*.cpp \
  ui/console/tool/*.h ui/commandline/*.cpp \
  ui/*.cpp ui/*.h \
  ui/headless/*.cpp
status=0
for po in po/*.po; do
  msgfmt --check -o /dev/null "$po" || { echo "FAIL: msgfmt --check $po" >&2; status=1; }
  if ! msgcmp "$po" "$scratch/besedka.pot" 2>"$scratch/msgcmp.err"; then
    echo "FAIL: $po lacks translations:" >&2
    cat "$scratch/msgcmp.err" >&2
    status=1
  fi
done
exit $status

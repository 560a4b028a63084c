#!/usr/bin/env bash
# Writes the window's help ("Справка", F1) into docs/guide.md between its
# <!-- help:begin --> and <!-- help:end --> lines, after a change to a
# command, its shortcut or its help line, or to the help's own text; the test
# ui.ui_guide_help_test fails until it is run. Builds the program that prints
# the help into build/ (or $ZEVLON_BUILD_DIR), configured as build.sh does.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEVLON_BUILD_DIR:-$root/build}"
guide="$root/docs/guide.md"
[ -f "$build/CMakeCache.txt" ] || cmake --preset release -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target ui_guide_help_test -j"$(nproc)" >/dev/null

block="$(mktemp)"
updated="$(mktemp)"
trap 'rm -f "$block" "$updated"' EXIT
QT_QPA_PLATFORM=offscreen LC_ALL=ru_RU.UTF-8 "$build/tests/ui/ui_guide_help_test" --markdown >"$block"
grep -qx '<!-- help:begin -->' "$guide" && grep -qx '<!-- help:end -->' "$guide" || {
  echo "update_guide_help.sh: $guide has no <!-- help:begin --> ... <!-- help:end --> block" >&2
  exit 1
}
awk -v block="$block" '
  $0 == "<!-- help:begin -->" { print; while ((getline line < block) > 0) print line; inside = 1; next }
  $0 == "<!-- help:end -->" { inside = 0 }
  !inside { print }
' "$guide" >"$updated"
cat "$updated" >"$guide"

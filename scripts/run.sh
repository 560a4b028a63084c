#!/usr/bin/env bash
# Installs what is missing, builds (showing CMake's progress), and starts the
# window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "zevlon: there is no display to open the window on; set DISPLAY (for example DISPLAY=:0)," \
    "or QT_QPA_PLATFORM=offscreen to check that it starts without one." >&2
  exit 1
fi

# The window takes its decimal separator from LC_ALL, LC_NUMERIC or LANG
# itself, so a comma locale works even when the C library's files for it are
# not generated; the build tools would warn about such a locale on every
# start, so they run under C.UTF-8 then, and the window gets the locale asked for.
tools=()
[ -n "$(locale 2>&1 >/dev/null)" ] && tools=(env LC_ALL=C.UTF-8)
"${tools[@]}" "$root/scripts/install-deps.sh"
"${tools[@]}" "$root/scripts/build.sh" | grep --line-buffered -v '^-- '
exec "${ZEVLON_BUILD_DIR:-$root/build}/src/ui/zevlon"

#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null
exec "${ZEVLON_BUILD_DIR:-$root/build}/src/ui/zevlon"

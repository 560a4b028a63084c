#!/usr/bin/env bash
# Configures (the release preset) and builds everything into build/ (or
# $ZEVLON_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEVLON_BUILD_DIR:-$root/build}"
cmake --preset release -S "$root" -B "$build" "$@"
cmake --build "$build" -j"$(nproc)"

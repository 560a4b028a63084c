#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs them; any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# The preset sets the sanitizers' options for the tests: a report aborts.
# Freed memory is filled (max_free_fill_size): Qt's libraries are not
# instrumented, so a freed Qt object used inside them (a menu deleted under
# its own event handler) would read its old contents unnoticed; read as the
# fill, its pointers fault.
cd "$root"
cmake --preset sanitize
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize -j"$(nproc)"

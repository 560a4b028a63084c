#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs them; any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-sanitize"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVLON_SANITIZE=ON -DZEVLON_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)"
# Freed memory is filled: Qt's libraries are not instrumented, so a freed Qt
# object used inside them (a menu deleted under its own event handler) would
# read its old contents unnoticed; read as the fill, its pointers fault.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:max_free_fill_size=65536"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# ZEVLON_FUZZ_SECONDS (default 60) from the seed corpus; a crash or a
# sanitizer report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${ZEVLON_FUZZ_SECONDS:-60}"
"$root/scripts/install-deps.sh" clang libclang-rt-dev libmpfr-dev
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVLON_FUZZ=ON \
  -DZEVLON_BUILD_GUI=OFF -DZEVLON_BUILD_TESTS=OFF -DZEVLON_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)" --target number_text_fuzz pass_fuzz exp_fuzz
for target in number_text pass exp; do
  work="$(mktemp -d)"
  cp "$root/tests/fuzz/corpus/$target/"* "$work/"
  echo "fuzzing $target for ${seconds}s"
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/${target}_" "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done

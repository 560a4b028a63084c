#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# ZEVLON_FUZZ_SECONDS (default 60) from the seed corpus; a crash or a
# sanitizer report fails the run. The number reader's oracle is MPFR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${ZEVLON_FUZZ_SECONDS:-60}"
"$root/scripts/install-deps.sh" clang libclang-rt-dev libmpfr-dev
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVLON_FUZZ=ON \
  -DZEVLON_BUILD_GUI=OFF -DBUILD_TESTING=OFF -DZEVLON_BUILD_BENCH=OFF
targets=(number_text pass exp refinement options csv shortest_double inputs)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzz}"
for target in "${targets[@]}"; do
  work="$(mktemp -d)"
  cp "$root/tests/fuzz/corpus/$target/"* "$work/"
  # Numbers of many thousand digits, beyond libFuzzer's usual 4 KB.
  max_len=4096
  [ "$target" = number_text ] && max_len=65536
  echo "fuzzing $target for ${seconds}s"
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$build/${target}_" "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done

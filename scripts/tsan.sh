#!/usr/bin/env bash
# Builds the simulation's tests, the batch tool with its tests (its CSV is
# formatted on threads, a sheet's rows run side by side), the inputs' tests and the concurrent refinement's fuzz target with
# ThreadSanitizer (clang) into build-tsan/, runs the tests, then fuzzes for
# ZEVLON_TSAN_FUZZ_SECONDS (default 60); any race report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-tsan"
seconds="${ZEVLON_TSAN_FUZZ_SECONDS:-60}"
"$root/scripts/install-deps.sh" clang libclang-rt-dev libmpfr-dev
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVLON_TSAN=ON \
  -DZEVLON_FUZZ=ON -DZEVLON_BUILD_GUI=OFF -DZEVLON_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)" --target simulation_tests inputs_tests cli_tests cli_variants_tests zevlon-run \
  refinement_fuzz
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# The runtime of this clang needs the address layout without randomisation
# on kernels that randomise more bits than it knows.
norandom=(setarch "$(uname -m)" -R)
"${norandom[@]}" "$build/tests/simulation/simulation_tests"
# A report makes the tool exit 66 with the report on its standard error,
# which fails the tests that read both.
"${norandom[@]}" "$build/tests/cli/cli_tests"
"${norandom[@]}" "$build/tests/inputs/inputs_tests"
"${norandom[@]}" "$build/tests/cli/cli_variants_tests"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/tests/fuzz/corpus/refinement/"* "$work/"
echo "fuzzing refinement under ThreadSanitizer for ${seconds}s"
"${norandom[@]}" "$build/tests/fuzz/refinement_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/refinement_" "$work" 2>&1 | tail -n 12

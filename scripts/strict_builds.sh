#!/usr/bin/env bash
# What CI checks besides the tested build: the code style of .clang-format,
# everything in Release with every warning an error (the optimiser's analyses
# run only there), and the core without Qt, which must build and pass its
# tests on its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" clang-format

echo "== code style"
# The generated tables and the generated hard cases keep the generators' layout.
cd "$root"
git ls-files '*.cpp' '*.h' | grep -v -x -e 'src/numeric/extended_exp_table.h' -e 'src/numeric/shortest_double_table.h' |
  xargs clang-format --dry-run --Werror

echo "== Release build, warnings are errors"
cmake -S "$root" -B "$root/build-werror" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror
cmake --build "$root/build-werror" -j"$(nproc)"

echo "== build without the window"
cmake -S "$root" -B "$root/build-core" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEVLON_BUILD_GUI=OFF
cmake --build "$root/build-core" -j"$(nproc)"
ctest --test-dir "$root/build-core" --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Builds the Debian package zevlon_<version>_amd64.deb with CPack in build/
# (or $ZEVLON_BUILD_DIR) and prints its path, and nothing else, on standard
# output. Builds only what the package holds; the tests and benchmarks of the
# same build folder are left as they are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEVLON_BUILD_DIR:-$root/build}"
# dpkg-shlibdeps (dpkg-dev) computes the library dependencies; CPack finds
# the binaries to ask it about with file.
"$root/scripts/install-deps.sh" dpkg-dev file >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(zevlon zevlon-run zevlon_data)
# The Python module, when the build has it (python3-dev and pybind11-dev found).
grep -qx 'ZEVLON_BUILD_PYTHON:BOOL=ON' "$build/CMakeCache.txt" && targets+=(zevlon_python)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >&2
(cd "$build" && cpack -G DEB >&2)
version="$(sed -n 's/^project(zevlon VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
echo "$build/zevlon_${version}_$(dpkg --print-architecture).deb"

#!/usr/bin/env bash
# Builds the Debian package zevlon_<version>_amd64.deb with CPack and prints
# its path, and nothing else, on standard output. By default in build-package/
# with the package preset, which builds only what the package holds (no tests,
# no benchmarks). Given $ZEVLON_BUILD_DIR, it packages that build folder
# instead: the package's targets are built first, and CPack's install step
# then builds whatever else that folder holds (nothing, when it is built
# already, as in the package check).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEVLON_BUILD_DIR:-$root/build-package}"
# dpkg-shlibdeps (dpkg-dev) computes the library dependencies; CPack finds
# the binaries to ask it about with file.
"$root/scripts/install-deps.sh" dpkg-dev file >&2
if [ -n "${ZEVLON_BUILD_DIR:-}" ]; then
  cmake -S "$root" -B "$build" >/dev/null
else
  cmake --preset package -S "$root" -B "$build" >/dev/null
fi
targets=(zevlon zevlon-run zevlon_data)
# The Python module, when the build has it (python3-dev and pybind11-dev found).
grep -qx 'ZEVLON_BUILD_PYTHON:BOOL=ON' "$build/CMakeCache.txt" && targets+=(zevlon_python)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >&2
(cd "$build" && cpack -G DEB >&2)
version="$(sed -n 's/^project(zevlon VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
echo "$build/zevlon_${version}_$(dpkg --print-architecture).deb"

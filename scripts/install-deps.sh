#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the benchmarks need,
# only those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev librsvg2-bin
  googletest libgtest-dev libbenchmark-dev libboost-dev libmpfr-dev
  fontconfig fonts-liberation fonts-dejavu-core
  qt6-translations-l10n
  pybind11-dev python3-dev python3-numpy python3-pytest python3-matplotlib
  python3-venv python3-setuptools python3-wheel python3-build python3-mypy python3-nbclient python3-nbformat python3-ipykernel python3-pandas python3-distributed
  bash-completion zsh
  poppler-utils
  zlib1g-dev
)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, when any is missing.
# Needs root (or sudo) only when something must be installed.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkgconf
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libbdd-dev libgmp-dev libcadical-dev
  qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core
  xvfb xauth desktop-file-utils
  librsvg2-bin dpkg-dev file man-db groff appstream lintian
  pybind11-dev python3-dev python3-pytest
  iverilog
)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
run_as_root=()
[ "$(id -u)" -eq 0 ] || run_as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update -qq
"${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

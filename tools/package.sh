#!/usr/bin/env bash
# Builds the Debian packages with CPack:  bash tools/package.sh
#   build/boolequ_VERSION_ARCH.deb          the programs
#   build/python3-boolequ_VERSION_ARCH.deb  the Python module
#   build/libboolequ-dev_VERSION_ARCH.deb   the C++ headers, libraries and CMake package
# Install one with `sudo apt-get install ./build/boolequ_VERSION_ARCH.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh
# shellcheck source=tools/cmake_generator.sh
source tools/cmake_generator.sh
generator_for build
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBOOLEQU_SANITIZE=OFF -DBOOLEQU_BUILD_GUI=ON
cmake --build build --parallel 2
cpack -G DEB --config build/CPackConfig.cmake -B build
rm -rf build/_CPack_Packages
ls build/boolequ_*.deb build/python3-boolequ_*.deb build/libboolequ-dev_*.deb

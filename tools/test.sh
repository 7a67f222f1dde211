#!/usr/bin/env bash
# Builds everything and runs every test: bash tools/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel 2
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel 2

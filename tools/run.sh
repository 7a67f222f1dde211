#!/usr/bin/env bash
# Builds the program and runs it: bash tools/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel 2
exec build/bin/boolequ

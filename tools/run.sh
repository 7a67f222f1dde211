#!/usr/bin/env bash
# Builds the program and runs it: bash tools/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh
# shellcheck source=tools/cmake_generator.sh
source tools/cmake_generator.sh
generator_for build
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel 2
exec build/bin/boolequ

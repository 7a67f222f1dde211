#!/usr/bin/env bash
# Builds everything and runs every test:      bash tools/test.sh
# The same under ASan, UBSan and LSan:        bash tools/test.sh --sanitize
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
options=(-DCMAKE_BUILD_TYPE=Release -DBOOLEQU_SANITIZE=OFF -DBOOLEQU_BUILD_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOOLEQU_SANITIZE=ON -DBOOLEQU_BUILD_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
fi

bash tools/install_deps.sh
# shellcheck source=tools/cmake_generator.sh
source tools/cmake_generator.sh
generator_for "$build"
cmake -S . -B "$build" "${generator[@]}" -DBOOLEQU_BUILD_TESTS=ON -DBOOLEQU_BUILD_GUI=ON "${options[@]}"
cmake --build "$build" --parallel 2
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel 2

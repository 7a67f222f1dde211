#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a bounded time:
#   bash tools/fuzz.sh [SECONDS_PER_TARGET]      (default 60)
# Fails on any finding; the finding's input is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

bash tools/install_deps.sh clang-14 libclang-rt-14-dev
# shellcheck source=tools/cmake_generator.sh
source tools/cmake_generator.sh
generator_for build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBOOLEQU_FUZZ=ON -DBOOLEQU_BUILD_TESTS=OFF -DBOOLEQU_BUILD_BENCH=OFF -DBOOLEQU_BUILD_GUI=OFF \
  -DBOOLEQU_BUILD_PYTHON=OFF
cmake --build build-fuzz --parallel 2

mkdir -p build-fuzz/findings
status=0
for target in build-fuzz/bin/*_fuzz; do
  name=$(basename "$target" _fuzz)
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  echo "== fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=4096 \
      -artifact_prefix=build-fuzz/findings/"$name"- -print_final_stats=1 \
      "$work" "fuzz/corpus/$name" 2>&1 | tail -n 25; then
    status=1
  fi
done
exit $status

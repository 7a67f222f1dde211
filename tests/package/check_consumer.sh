#!/usr/bin/env bash
# Builds the project tests/package/consumer, a program of another project, against the boolequ
# development files installed under PREFIX (find_package(boolequ), boolequ::boolequ,
# <boolequ/boolequ.h>) and runs it: it must print 6, the count of a+b*c = b+a*c, on its first
# line, and then the summary's lines. First checks that the installed headers are those that
# boolequ/boolequ.h reaches (check_installed_headers.sh). With BUILD_DIR, first installs that
# build's component dev into PREFIX, as `cmake --install BUILD_DIR --prefix PREFIX --component dev`.
# Usage: check_consumer.sh CMAKE CXX "CXX_FLAGS" PREFIX SCRATCH_DIR [BUILD_DIR]
set -euo pipefail
cmake=$1
cxx=$2
cxx_flags=$3
prefix=$4
scratch=$5
build=${6:-}
source_dir=$(cd "$(dirname "$0")/consumer" && pwd)

rm -rf "$scratch"
mkdir -p "$scratch"
run() {
  if ! "$@" >"$scratch/log" 2>&1; then
    echo "failed: $*" >&2
    cat "$scratch/log" >&2
    exit 1
  fi
}
if [ -n "$build" ]; then
  # The headers of an earlier install, which this one may no longer hold, go first.
  rm -rf "$prefix/include/boolequ"
  run "$cmake" --install "$build" --prefix "$prefix" --component dev
fi
run bash "$(dirname "$0")/check_installed_headers.sh" "$prefix/include"
run "$cmake" -S "$source_dir" -B "$scratch/build" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
run "$cmake" --build "$scratch/build"
output=$("$scratch/build/consumer" 2>&1) || { echo "the consumer failed: $output" >&2; exit 1; }
[ "$(head -n 1 <<<"$output")" = 6 ] || { echo "the consumer printed \"$output\", not 6 first" >&2; exit 1; }
for line in "verdict: The sides agree for 6 of 8 assignments" "agree: not(A)*not(B)+A*B+C"; do
  grep -qxF "$line" <<<"$output" || { echo "the consumer printed no \"$line\": $output" >&2; exit 1; }
done
echo "the consumer built against $prefix prints 6 and the summary"

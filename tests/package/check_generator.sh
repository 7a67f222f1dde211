#!/usr/bin/env bash
# Checks the generator that the tool scripts configure with (tools/cmake_generator.sh): a build
# folder that CMake's default generator configured is configured again with that generator,
# a fresh one with Ninja when ninja is installed; and no tool script names a generator itself.
# Usage: check_generator.sh CMAKE TOOLS_DIR SCRATCH_DIR
set -euo pipefail
cmake=$1
tools=$2
scratch=$3
# shellcheck source=tools/cmake_generator.sh
source "$tools/cmake_generator.sh"

rm -rf "$scratch"
mkdir -p "$scratch/source"
echo 'cmake_minimum_required(VERSION 3.25)
project(scratch NONE)' >"$scratch/source/CMakeLists.txt"

failures=0
fail() {
  echo "generator: $*" >&2
  failures=$((failures + 1))
}
generator_of() { sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$1/CMakeCache.txt"; }

# A folder configured as a newcomer does, with CMake's default generator.
env -u CMAKE_GENERATOR "$cmake" -S "$scratch/source" -B "$scratch/default" >"$scratch/log" 2>&1 ||
  { cat "$scratch/log" >&2; exit 1; }
before=$(generator_of "$scratch/default")
generator_for "$scratch/default"
[ ${#generator[@]} -eq 0 ] || fail "a configured folder is given ${generator[*]}"
"$cmake" -S "$scratch/source" -B "$scratch/default" "${generator[@]}" >"$scratch/log" 2>&1 ||
  fail "configuring the folder of $before again failed: $(cat "$scratch/log")"
[ "$(generator_of "$scratch/default")" = "$before" ] ||
  fail "the folder of $before now has $(generator_of "$scratch/default")"

generator_for "$scratch/fresh"
if command -v ninja >/dev/null 2>&1; then
  [ "${generator[*]}" = "-G Ninja" ] || fail "a fresh folder is given \"${generator[*]}\", not -G Ninja"
else
  [ ${#generator[@]} -eq 0 ] || fail "without ninja a fresh folder is given ${generator[*]}"
fi

# Every configure of a tool script goes through generator_for.
for script in "$tools"/*.sh; do
  if grep -nE 'cmake .*-G' "$script" >"$scratch/log"; then
    fail "$(basename "$script") names a generator: $(cat "$scratch/log")"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "A configured build folder keeps its generator ($before); a fresh one gets ${generator[*]:-the default}."

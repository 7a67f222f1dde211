# shellcheck shell=bash
# The generator of a tool's `cmake -S . -B BUILD_DIR`, in the array generator: nothing for a
# build folder that is already configured (CMake keeps the generator of its cache, whichever
# configured it, and refuses another), Ninja for a fresh folder when ninja is installed, and
# CMake's default otherwise.
# Usage: source tools/cmake_generator.sh; generator_for BUILD_DIR
#        cmake -S . -B BUILD_DIR "${generator[@]}" ...
# shellcheck disable=SC2034 # generator is read by the caller
generator_for() {
  generator=()
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
}

#!/usr/bin/env bash
# Takes the pictures of docs/, drawn under a virtual X server: screenshot.png (the window after
# solving the default equation), tooltip.png (e1's tooltip over the window), answer_overview.png
# (its answer overview), overview_beside.png (the window with the answer overview beside it),
# history.png (the history list under e1 after a few solves), reading.png ("How this side is
# read" of a side in another tool's notation), solve_for.png (the Solve-for window with
# a*x+b = c solved for X) and guide.png (the guide).
# Usage: bash tools/screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

bash tools/install_deps.sh
if [ ! -x "$build_dir/bin/boolequ-screenshot" ]; then
  # shellcheck source=tools/cmake_generator.sh
  source tools/cmake_generator.sh
  generator_for "$build_dir"
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build_dir" --parallel 2 --target boolequ-screenshot
fi
mkdir -p docs
# A fixed, plain environment, so the pictures do not depend on the caller's desktop.
env -i PATH="$PATH" HOME="${HOME:-/tmp}" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
  xvfb-run --auto-servernum --server-args='-screen 0 1024x768x24 -dpi 96' \
  "$build_dir/bin/boolequ-screenshot" docs
echo "Wrote the pictures of docs/"

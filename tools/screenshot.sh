#!/usr/bin/env bash
# Takes docs/screenshot.png (the window after solving the default equation),
# docs/answer_overview.png (its answer overview), docs/reading.png ("How this side is read" of
# a side in another tool's notation) and docs/solve_for.png (the Solve-for window with
# a*x+b = c solved for X), drawn under a virtual X server. Usage: bash tools/screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

bash tools/install_deps.sh
if [ ! -x "$build_dir/bin/boolequ-screenshot" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build_dir" --parallel 2 --target boolequ-screenshot
fi
mkdir -p docs
# A fixed, plain environment, so the picture does not depend on the caller's desktop.
env -i PATH="$PATH" HOME="${HOME:-/tmp}" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
  xvfb-run --auto-servernum --server-args='-screen 0 1024x768x24 -dpi 96' \
  "$build_dir/bin/boolequ-screenshot" docs/screenshot.png docs/answer_overview.png docs/reading.png \
  docs/solve_for.png
echo "Wrote docs/screenshot.png, docs/answer_overview.png, docs/reading.png and docs/solve_for.png"

#!/usr/bin/env bash
# Checks the README's layout table against the source tree: every folder that holds a
# CMakeLists.txt has a row, and every folder that a row names is there.
# Usage: check_readme_layout.sh README SOURCE_DIR
set -euo pipefail
readme=$1
source_dir=$2

# The folders named in the first column of the table under "## Layout": "`m_tree/`" and
# "`tests/`, `bench/`, `fuzz/`".
# shellcheck disable=SC2016 # the backquotes are the README's
listed=$(sed -n '/^## Layout$/,/^## /p' "$readme" | awk -F'|' '/^\| `/ { print $2 }' |
  grep -o '`[^`]*/`' | tr -d '`/' | sort -u)
[ -n "$listed" ] || { echo "README layout: no table of folders under \"## Layout\"" >&2; exit 1; }

failures=0
for cmake_lists in "$source_dir"/*/CMakeLists.txt; do
  folder=$(basename "$(dirname "$cmake_lists")")
  grep -qxF "$folder" <<<"$listed" || { echo "README layout: no row for $folder/" >&2; failures=$((failures + 1)); }
done
while read -r folder; do
  [ -d "$source_dir/$folder" ] || { echo "README layout: $folder/ is no folder" >&2; failures=$((failures + 1)); }
done <<<"$listed"
[ "$failures" -eq 0 ] || exit 1
echo "The README's layout table names every folder of the build, and only folders that are there."

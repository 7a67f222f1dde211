#!/usr/bin/env bash
# Checks the installed headers of the development files: every header that the public header
# boolequ/boolequ.h reaches through its quoted includes is installed where the include finds
# it (beside the including header), and no other header is installed under boolequ/.
# Usage: check_installed_headers.sh INCLUDE_DIR [PUBLIC_HEADER]
#   (PUBLIC_HEADER below INCLUDE_DIR; default boolequ/boolequ.h)
set -euo pipefail
include_dir=$(cd "$1" && pwd)
public=${2:-boolequ/boolequ.h}

failures=0
fail() {
  echo "installed headers: $*" >&2
  failures=$((failures + 1))
}

[ -f "$include_dir/$public" ] || { echo "installed headers: no $public in $include_dir" >&2; exit 1; }
declare -A reached=()
pending=("$include_dir/$public")
while [ ${#pending[@]} -gt 0 ]; do
  header=${pending[0]}
  pending=("${pending[@]:1}")
  [ -z "${reached[$header]:-}" ] || continue
  reached[$header]=1
  folder=$(dirname "$header")
  while read -r included; do
    [ -n "$included" ] || continue
    target=$(realpath -m "$folder/$included")
    if [ -f "$target" ]; then
      pending+=("$target")
    else
      fail "${header#"$include_dir"/} includes \"$included\", which is not installed"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$header")
done

while read -r header; do
  [ -n "${reached[$header]:-}" ] ||
    fail "${header#"$include_dir"/} is installed, but $public does not reach it"
done < <(find "$include_dir/boolequ" -type f | sort)

[ "$failures" -eq 0 ] || exit 1
echo "$public and the ${#reached[@]} headers that it reaches are installed, and nothing else."

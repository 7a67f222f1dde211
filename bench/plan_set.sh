#!/bin/bash
# Whole-process times of the solve plan's set: random equations of two trees of TOKENS tokens
# over N variables (buddy_reference --texts N TOKENS SEED), counted by boolequ-cli with each
# engine and by the BuDDy yardstick (buddy_reference), one line per equation:
#   N TOKENS SEED  auto  diagram  enumerate  buddy   (seconds; "-" for a failure)
# Usage: bench/plan_set.sh BUILD_DIR [N ...]   (default N: 20 25 30)
set -euo pipefail
build=${1:?usage: plan_set.sh BUILD_DIR [N ...]}
shift
sizes=("${@:-20 25 30}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() {  # the wall time of one run, or "-" when it failed
  local start=$EPOCHREALTIME
  if "$@" > /dev/null 2>&1; then
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
  else
    echo "-"
  fi
}

for n in ${sizes[*]}; do
  for tokens in 100 400; do
    for seed in 1 2 3; do
      "$build/bin/buddy_reference" --texts "$n" "$tokens" "$seed" > "$work/sides"
      sed -n 1p "$work/sides" > "$work/left"
      sed -n 2p "$work/sides" > "$work/right"
      line="$n $tokens $seed"
      for engine in auto diagram enumerate; do
        line+=" $(seconds "$build/bin/boolequ-cli" solve --count --engine "$engine" \
          --from-file "$work/left" "$work/right")"
      done
      line+=" $(seconds "$build/bin/buddy_reference" "$(cat "$work/left")" "$(cat "$work/right")")"
      echo "$line"
    done
  done
done

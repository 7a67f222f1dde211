#!/bin/bash
# Whole-process times of the overview on the solve plan's set: random equations of two trees
# of TOKENS tokens over N variables (buddy_reference --texts N TOKENS SEED), one line each:
#   N TOKENS SEED  count-seconds  summary-seconds  summary/max(10*count,1s)  summary-MB
# (the summary's bound is 10 times its solve or 1 s, whichever is larger; "-" for a failure).
# Usage: bench/overview_set.sh BUILD_DIR [N ...]   (default N: 20 25 30)
# BENCH_PREFIX runs each process under a command, e.g. BENCH_PREFIX="taskset -c 0,1" for the
# figures of a two-core desktop.
set -euo pipefail
build=${1:?usage: overview_set.sh BUILD_DIR [N ...]}
shift
sizes=("${@:-20 25 30}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # "SECONDS KB" of one run, or "- -" when it failed
  if /usr/bin/time -f "%e %M" -o "$work/time" "$@" > /dev/null 2>&1; then
    cat "$work/time"
  else
    echo "- -"
  fi
}

for n in ${sizes[*]}; do
  for tokens in 100 400; do
    for seed in 1 2 3; do
      "$build/bin/buddy_reference" --texts "$n" "$tokens" "$seed" > "$work/sides"
      sed -n 1p "$work/sides" > "$work/left"
      sed -n 2p "$work/sides" > "$work/right"
      cli=(${BENCH_PREFIX:-} "$build/bin/boolequ-cli" solve --from-file "$work/left" "$work/right")
      read -r count _ < <(run "${cli[@]}" --count)
      read -r summary kb < <(run "${cli[@]}" --summary)
      awk -v n="$n" -v t="$tokens" -v s="$seed" -v c="$count" -v m="$summary" -v kb="$kb" \
        'BEGIN {
           bound = 10 * c; if (bound < 1) bound = 1
           if (c == "-" || m == "-") { print n, t, s, c, m, "-", "-"; exit }
           printf "%s %s %s %.2f %.2f %.2f %.0f\n", n, t, s, c, m, m / bound, kb / 1024
         }'
    done
  done
done

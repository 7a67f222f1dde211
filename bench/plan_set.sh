#!/bin/bash
# Whole-process times of the solve plan's set: random equations of two trees of TOKENS tokens
# over N variables (buddy_reference --texts N TOKENS SEED; 100 and 400 tokens, seeds 1-3),
# counted by boolequ-cli with each engine and by the BuDDy yardstick (buddy_reference), one
# line per equation and load:
#   N TOKENS SEED LOAD  auto diagram enumerate ratio  [the same for --before]  buddy
# in seconds, each the median of --repeat runs taken in turn (engine after engine, build after
# build, the engines' order turning from one repetition to the next); ratio is auto over the faster forced engine; "-" for a failure. Then for each load
# and build the median and the largest ratio.
# Options:
#   --repeat R    runs per engine and equation (default 1)
#   --load L      quiet, busy or both (default quiet). Busy: a spinning process, started by
#                 this script and ended by its process id, keeps one core busy during the runs
#   --cores C     the cores the solves run on (a taskset list such as 0,1; default: any)
#   --spin-core K the core the spinning process runs on (default: the last of --cores, or 0)
#   --before DIR  a second build (an earlier version) measured in the same runs
#   --no-buddy    leaves the yardstick out
# Usage: bench/plan_set.sh [options] BUILD_DIR [N ...]   (default N: 20 25 30)
# A two-core desktop with one core busy: --cores 0,1 --load busy (the spinner on core 1).
set -euo pipefail
repeat=1
load=quiet
cores=
spin_core=
before=
buddy=1
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --repeat) repeat=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --spin-core) spin_core=$2; shift 2 ;;
    --before) before=$2; shift 2 ;;
    --no-buddy) buddy=0; shift ;;
    *) echo "plan_set.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
build=${1:?usage: plan_set.sh [options] BUILD_DIR [N ...]}
shift
if [[ $# -gt 0 ]]; then sizes=("$@"); else sizes=(20 25 30); fi
case $load in
  quiet) loads=(quiet) ;;
  busy) loads=(busy) ;;
  both) loads=(quiet busy) ;;
  *) echo "plan_set.sh: --load is quiet, busy or both" >&2; exit 2 ;;
esac
if [[ -z $spin_core ]]; then spin_core=${cores##*,}; spin_core=${spin_core##*-}; fi
spin_core=${spin_core:-0}
on_cores=()
if [[ -n $cores ]]; then on_cores=(taskset -c "$cores"); fi
builds=("$build")
if [[ -n $before ]]; then builds+=("$before"); fi

work=$(mktemp -d)
spinner=
stop_spinner() {
  if [[ -n $spinner ]]; then
    kill "$spinner" 2> /dev/null || true
    wait "$spinner" 2> /dev/null || true
    spinner=
  fi
}
trap 'stop_spinner; rm -rf "$work"' EXIT

seconds() {  # the wall time of one run, or "-" when it failed
  local start=$EPOCHREALTIME
  if "$@" > /dev/null 2>&1; then
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'
  else
    echo "-"
  fi
}

median() {  # of the words given; "-" when one of them is
  local value
  for value in "$@"; do
    if [[ $value == - ]]; then
      echo "-"
      return
    fi
  done
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) printf "%.4f", v[(NR + 1) / 2]; else printf "%.4f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {  # auto over the faster of diagram and enumerate
  awk -v a="$1" -v d="$2" -v e="$3" 'BEGIN {
    if (a == "-") { print "-"; exit }
    f = (d == "-") ? e : (e == "-") ? d : (d < e ? d : e)
    if (f == "-" || f == 0) print "-"; else printf "%.2f", a / f }'
}

declare -A ratios  # "load build" -> the ratios of its equations
for n in "${sizes[@]}"; do
  for tokens in 100 400; do
    for seed in 1 2 3; do
      "$build/bin/buddy_reference" --texts "$n" "$tokens" "$seed" > "$work/sides"
      sed -n 1p "$work/sides" > "$work/left"
      sed -n 2p "$work/sides" > "$work/right"
      for this_load in "${loads[@]}"; do
        if [[ $this_load == busy ]]; then
          taskset -c "$spin_core" bash -c 'while :; do :; done' &
          spinner=$!
          sleep 0.2  # the spinner has its core before the first run
        fi
        declare -A times=()
        for ((r = 0; r < repeat; ++r)); do
          # Each run in turn comes first, so that none is always the one after the same other.
          engines=(auto diagram enumerate)
          engines=("${engines[@]:r % 3}" "${engines[@]:0:r % 3}")
          for b in "${!builds[@]}"; do
            for engine in "${engines[@]}"; do
              times[$b $engine]+=" $(seconds "${on_cores[@]}" "${builds[$b]}/bin/boolequ-cli" \
                solve --count --engine "$engine" --from-file "$work/left" "$work/right")"
            done
          done
          if ((buddy)); then
            times[buddy]+=" $(seconds "${on_cores[@]}" "$build/bin/buddy_reference" \
              "$(cat "$work/left")" "$(cat "$work/right")")"
          fi
        done
        stop_spinner
        line="$n $tokens $seed $this_load "
        for b in "${!builds[@]}"; do
          # shellcheck disable=SC2086 # the times are words
          auto=$(median ${times[$b auto]})
          # shellcheck disable=SC2086
          diagram=$(median ${times[$b diagram]})
          # shellcheck disable=SC2086
          enumerate=$(median ${times[$b enumerate]})
          r=$(ratio "$auto" "$diagram" "$enumerate")
          ratios[$this_load $b]+=" $r"
          line+=" $auto $diagram $enumerate $r "
        done
        # shellcheck disable=SC2086
        if ((buddy)); then line+=" $(median ${times[buddy]})"; fi
        echo "$line"
        unset times
      done
    done
  done
done
for this_load in "${loads[@]}"; do
  for b in "${!builds[@]}"; do
    # shellcheck disable=SC2086
    printf '%s %s: median ratio %s, largest %s\n' "$this_load" "${builds[$b]}" \
      "$(median ${ratios[$this_load $b]})" \
      "$(printf '%s\n' ${ratios[$this_load $b]} | grep -v -- - | sort -g | tail -1)"
  done
done

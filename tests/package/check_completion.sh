#!/usr/bin/env bash
# Checks that the bash completion of boolequ-cli offers exactly what its help lists, so that a
# new subcommand, option or value cannot go without completion:
#  - "boolequ-cli -" completes to the options of `boolequ-cli --help`, "boolequ-cli " to its
#    subcommands, and "boolequ-cli SUBCOMMAND -" to the options of `boolequ-cli SUBCOMMAND
#    --help`;
#  - the value of an option, after "OPTION " or "OPTION=", completes to the values that the
#    help lists for it ("{...}"), or to nothing;
#  - a text completes to files when --from-file is given or the subcommand's usage names a
#    FILE, and to nothing otherwise; after "--" a word that begins with "-" is a text too.
# Usage: check_completion.sh COMPLETION CLI [ARGUMENTS...]
#   (the help is that of `CLI ARGUMENTS... [SUBCOMMAND] --help`)
set -euo pipefail
completion=$1
shift
cli=("$@")
# shellcheck source=tests/package/cli_help.sh
source "$(dirname "$0")/cli_help.sh"

# shellcheck disable=SC1090 # the completion under test
source "$completion"
function=$(complete -p boolequ-cli 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p' || true)
if [ -z "$function" ]; then
  echo "boolequ-cli completion: $completion completes boolequ-cli by no function" >&2
  exit 1
fi

# The words that the completion offers for "boolequ-cli WORDS...", the cursor at the end of
# the last word; sorted, one per line.
completions() {
  COMP_WORDS=(boolequ-cli "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" boolequ-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" || true
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort -u
}

failures=0
fail() {
  echo "boolequ-cli completion: $*" >&2
  failures=$((failures + 1))
}

# expect KIND OF EXPECTED OFFERED: each line of EXPECTED is offered, and nothing else.
expect() {
  local word
  while read -r word; do
    [ -n "$word" ] && ! grep -qxF -- "$word" <<<"$4" && fail "$1 $word$2 has no completion"
  done <<<"$3"
  while read -r word; do
    [ -n "$word" ] && ! grep -qxF -- "$word" <<<"$3" && fail "it offers $word$2, which the help does not list"
  done <<<"$4"
  return 0
}

top_help=$("${cli[@]}" --help)
subcommands=$(section_of "$top_help" "Subcommands:")
[ -n "$subcommands" ] || fail "no subcommands found in the help of boolequ-cli"
expect option " of boolequ-cli" "$(options_of "$top_help")" "$(completions -)"
expect subcommand "" "$subcommands" "$(completions "")"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/left.txt"
for command in $subcommands; do
  if ! help=$("${cli[@]}" "$command" --help); then
    fail "boolequ-cli $command --help failed"
    continue
  fi
  options=$(options_of "$help")
  expect option " of $command" "$options" "$(completions "$command" -)"
  for option in $(value_options_of "$help"); do
    choices=$(choices_of "$help" "$option")
    expect value " of $command $option" "$choices" "$(completions "$command" "$option" "")"
    expect value " of $command $option=" "$choices" "$(completions "$command" "$option" =)"
  done
  files=''
  grep -qE '^Usage: .*[[ ]FILE\]?( |$)' <<<"$help" && files=left.txt
  for words in "" "--"; do
    # shellcheck disable=SC2086 # the words are split on purpose
    offered=$(cd "$scratch" && completions "$command" $words "")
    [ "$offered" = "$files" ] || fail "a text of $command after \"$words\" completes to \"${offered//$'\n'/ }\""
  done
  offered=$(completions "$command" -- -)
  [ -z "$offered" ] || fail "a text of $command after \"--\" that begins with - completes to \"${offered//$'\n'/ }\""
  if grep -qxF -- --from-file <<<"$options"; then
    for words in "--from-file" "--from-file left.txt" "--from-file --"; do
      # shellcheck disable=SC2086 # the words are split on purpose
      offered=$(cd "$scratch" && completions "$command" $words "")
      [ "$offered" = left.txt ] ||
        fail "a text of $command after \"$words\" completes to \"${offered//$'\n'/ }\", not to the files"
    done
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "$failures gaps between the help of boolequ-cli and $completion" >&2
  exit 1
fi
echo "The completion offers every subcommand, option and value of the help."

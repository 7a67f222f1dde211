#!/usr/bin/env bash
# Checks that the manual page of boolequ-cli documents everything that its help lists, so
# that a new subcommand, option or argument cannot go without its entry:
#  - every subcommand of `boolequ-cli --help` has a synopsis line "boolequ-cli SUBCOMMAND ..."
#    and an entry (a line of the rendered page that begins with its name);
#  - every option and positional argument of `boolequ-cli SUBCOMMAND --help` is named on
#    that synopsis line and has an entry;
#  - every option of `boolequ-cli --help` has an entry.
# Usage: check_cli_manual.sh MANUAL_PAGE CLI [ARGUMENTS...]
#   (the help is that of `CLI ARGUMENTS... [SUBCOMMAND] --help`)
set -euo pipefail
page=$1
shift
cli=("$@")

# The page as plain text, one paragraph per line (no wrapping, hyphenation or overstrikes).
rendered=$(MANWIDTH=1000 LC_ALL=C man --nh --nj -l "$page" | sed 's/.\x08//g')
synopsis=$(sed -n '/^SYNOPSIS/,/^[A-Z]/p' <<<"$rendered")

# The names at the start of the rendered lines: "-h, --help", "--decimal-separator C",
# "compile", "TEXT" give -h, --help, --decimal-separator, compile and TEXT.
entries=$(awk '{
  for (i = 1; i <= NF; ++i) {
    word = $i
    sub(/,$/, "", word)
    sub(/=.*/, "", word)
    print word
    if (i > 1 || $i !~ /,$/) break
  }
}' <<<"$rendered" | sort -u)

has_entry() { grep -qxF -- "$1" <<<"$entries"; }
# Whether the text holds the name as a word of its own ("--count" is no word of "--counts").
names() { grep -qE -- "(^|[^A-Za-z0-9_-])$1([^A-Za-z0-9_-]|\$)" <<<"$2"; }

# shellcheck source=tests/package/cli_help.sh
source "$(dirname "$0")/cli_help.sh"

failures=0
fail() {
  echo "boolequ-cli manual page: $*" >&2
  failures=$((failures + 1))
}

top_help=$("${cli[@]}" --help)
for option in $(options_of "$top_help"); do
  has_entry "$option" || fail "option $option of boolequ-cli has no entry"
done

subcommands=$(section_of "$top_help" "Subcommands:")
[ -n "$subcommands" ] || fail "no subcommands found in the help of boolequ-cli"
for command in $subcommands; do
  has_entry "$command" || fail "subcommand $command has no entry"
  lines=$(grep -E "^ *boolequ-cli $command( |\$)" <<<"$synopsis" || true)
  if [ -z "$lines" ]; then
    fail "subcommand $command has no synopsis line"
  fi
  if ! help=$("${cli[@]}" "$command" --help); then
    fail "boolequ-cli $command --help failed"
    continue
  fi
  for option in $(options_of "$help"); do
    has_entry "$option" || fail "option $option of $command has no entry"
    case $option in -h | --help) continue ;; esac
    names "$option" "$lines" || fail "option $option is missing from the synopsis of $command"
  done
  for argument in $(section_of "$help" "Positionals:"); do
    has_entry "$argument" || fail "argument $argument of $command has no entry"
    names "$argument" "$lines" || fail "argument $argument is missing from the synopsis of $command"
  done
done

if [ "$failures" -gt 0 ]; then
  echo "$failures gaps between the help of boolequ-cli and $page" >&2
  exit 1
fi
echo "The manual page documents every subcommand, option and argument of the help."

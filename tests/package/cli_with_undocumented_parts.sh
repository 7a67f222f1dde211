#!/usr/bin/env bash
# Stands in for boolequ-cli with one undocumented addition to its help, so that a test can
# show that the check of the manual page or of the completion notices it.
# Usage: cli_with_undocumented_parts.sh option|subcommand|value CLI ARGUMENTS...
#   (value: one more value of --engine)
set -euo pipefail
mode=$1
cli=$2
shift 2
if [ "$mode" = subcommand ] && [ "${1:-}" = undocumented ]; then
  printf 'Usage: boolequ-cli undocumented [OPTIONS]\n\nOptions:\n  -h,--help  Print this help message and exit\n'
  exit 0
fi
help=$("$cli" "$@")
if [ "$mode" = option ] && [ "$*" = "solve --help" ]; then
  sed 's/^Options:$/&\n  --undocumented-option       Not in the manual page/' <<<"$help"
elif [ "$mode" = value ] && [ "$*" = "solve --help" ]; then
  sed 's/^\(  --engine [^ ]*:{[^}]*\)}/\1,undocumented}/' <<<"$help"
elif [ "$mode" = subcommand ] && [ "$*" = "--help" ]; then
  sed 's/^Subcommands:$/&\n  undocumented                Not in the manual page/' <<<"$help"
else
  printf '%s\n' "$help"
fi

# shellcheck shell=bash
# What the checks of the manual page and of the completion read from CLI11's help: sections
# headed "Name:", their entries indented by two blanks, an option's entry beginning with its
# names ("-h,--help") and, when it takes a value, its type ("--engine TEXT:{auto,diagram}").
# Each function takes the text of a help.

# The names of the options, one per line.
options_of() { awk '/^  -/ { n = split($1, names, ","); for (i = 1; i <= n; ++i) print names[i] }' <<<"$1"; }

# The names of the options that take a value.
value_options_of() {
  awk '/^  -[^ ]+ [^ ]+(  +|$)/ { n = split($1, names, ","); for (i = 1; i <= n; ++i) print names[i] }' <<<"$1"
}

# The values that the option named by $2 accepts, its type's "{...}", one per line; nothing
# when the help lists none.
choices_of() {
  awk -v option="$2" '/^  -/ && match($2, /:\{[^}]*\}/) {
    n = split($1, names, ",")
    for (i = 1; i <= n; ++i) {
      if (names[i] != option) continue
      count = split(substr($2, RSTART + 2, RLENGTH - 3), choices, ",")
      for (j = 1; j <= count; ++j) print choices[j]
    }
  }' <<<"$1"
}

# The first words of the entries of the section titled $2 ("Subcommands:").
section_of() {
  awk -v title="$2" '/^[^ ].*:$/ { inside = ($0 == title); next }
                     inside && /^  [^ -]/ { print $1 }' <<<"$1"
}

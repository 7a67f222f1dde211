# bash completion of boolequ-cli: its subcommands, their options, the values of --engine and
# --syntax, and files as the texts when --from-file is given (a text is otherwise an
# expression, which is not completed) and as the table of from-table.
# tests/package/check_completion.sh holds these lists to the program's help.

_boolequ_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  # bash splits "--engine=di" into "--engine", "=" and "di".
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()

  local command='' i
  for ((i = 1; i < COMP_CWORD; ++i)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) command=${COMP_WORDS[i]} && break ;;
    esac
  done
  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W '-h --help --version' -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W 'compile explain rewrite solve solve-for from-table' -- "$cur")
    fi
    return
  fi

  local options
  case $command in
    compile | explain) options='-h --help --decimal-separator --from-file' ;;
    rewrite) options='-h --help --from-file' ;;
    solve) options='-h --help --decimal-separator --tables --count --verdict --engine --from-file --summary --json --dont-care --system --max-length --max-products --prove --syntax' ;;
    solve-for) options='-h --help --decimal-separator --engine --from-file --json --system --unknowns' ;;
    from-table) options='-h --help --summary' ;;
    *) return ;;
  esac
  case $prev in
    --engine)
      mapfile -t COMPREPLY < <(compgen -W 'auto diagram enumerate' -- "$cur")
      return
      ;;
    --syntax)
      mapfile -t COMPREPLY < <(compgen -W 'program latex verilog vhdl c python' -- "$cur")
      return
      ;;
    --decimal-separator | --max-length | --max-products | --prove | --dont-care | --system | --unknowns) return ;;
  esac

  local from_file='' texts=''
  [[ $command == from-table ]] && from_file=1
  for ((i += 1; i < COMP_CWORD; ++i)); do
    case ${COMP_WORDS[i]} in
      --) texts=1 ;;
      --from-file) [[ -z $texts ]] && from_file=1 ;;
    esac
  done
  if [[ -z $texts && $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  elif [[ -n $from_file ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -F _boolequ_cli boolequ-cli

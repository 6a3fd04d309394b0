# bash completion for unitsim: its commands, each command's options and their arguments, all read
# from the program's own help (which the option table writes), and the scenario scripts and folders
# that run and check take.
_unitsim() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    cword=$COMP_CWORD
  }
  local program="${COMP_WORDS[0]}"
  local commands
  commands=$("$program" help 2>/dev/null | sed -n '/^commands:/,/^$/p' | grep -oE '^  [a-z-]+' | sort -u)
  if [[ $cword -eq 1 ]]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  local command="${COMP_WORDS[1]}"
  if [[ "$command" == help ]]; then
    COMPREPLY=($(compgen -W "$commands statements" -- "$cur"))
    return
  fi
  local help
  help=$("$program" help "$command" 2>/dev/null)
  if [[ "$prev" == -* ]]; then
    # The argument the help names after the option: DIR, FILE, FILE.scn, or words (pal|ntsc).
    local argument
    argument=$(grep -oE -- "(^  |, )$prev [^ ,]+" <<<"$help" | head -n 1 | awk '{print $NF}')
    case "$argument" in
      "") ;;
      DIR) COMPREPLY=($(compgen -d -- "$cur")); return ;;
      *.scn) COMPREPLY=($(compgen -f -X '!*.scn' -- "$cur") $(compgen -d -- "$cur")); return ;;
      FILE|OUT) COMPREPLY=($(compgen -f -- "$cur")); return ;;
      *'|'*) COMPREPLY=($(compgen -W "${argument//|/ }" -- "$cur")); return ;;
      *) return ;;
    esac
  fi
  if [[ "$cur" == -* ]]; then
    local options
    options=$(grep -oE '^  (-[a-z]|--[a-z-]+)([ ,]+--?[a-z-]+)*' <<<"$help" | grep -oE -- '--?[a-z-]+')
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    return
  fi
  case "$command" in
    run|check) COMPREPLY=($(compgen -f -X '!*.scn' -- "$cur") $(compgen -d -- "$cur")) ;;
    junit-merge) COMPREPLY=($(compgen -f -X '!*.xml' -- "$cur") $(compgen -d -- "$cur")) ;;
  esac
}
complete -F _unitsim unitsim

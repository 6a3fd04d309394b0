# bash completion for unitsim: its commands, each command's options (read from its help) and the
# scenario scripts and folders that run and check take.
_unitsim() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    cword=$COMP_CWORD
  }
  local commands="demo run check interactive soak send modules junit-merge help"
  if [[ $cword -eq 1 ]]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  local command="${COMP_WORDS[1]}"
  case "$prev" in
    --shots|--image|--modules|--state|--artifacts|--out)
      COMPREPLY=($(compgen -d -- "$cur"))
      return ;;
    --script)
      COMPREPLY=($(compgen -f -X '!*.scn' -- "$cur") $(compgen -d -- "$cur"))
      return ;;
    --junit|--camera)
      COMPREPLY=($(compgen -f -- "$cur"))
      return ;;
    --clock)
      COMPREPLY=($(compgen -W "virtual real" -- "$cur"))
      return ;;
    --camera-standard)
      COMPREPLY=($(compgen -W "pal ntsc" -- "$cur"))
      return ;;
  esac
  if [[ "$command" == help ]]; then
    COMPREPLY=($(compgen -W "demo run check interactive soak send modules junit-merge statements" -- "$cur"))
    return
  fi
  if [[ "$cur" == -* ]]; then
    local options
    options=$("${COMP_WORDS[0]}" help "$command" 2>/dev/null | grep -oE '^  (-[a-z]|--[a-z-]+)([ ,]+--?[a-z-]+)*' |
              grep -oE -- '--?[a-z-]+')
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    return
  fi
  case "$command" in
    run|check) COMPREPLY=($(compgen -f -X '!*.scn' -- "$cur") $(compgen -d -- "$cur")) ;;
    junit-merge) COMPREPLY=($(compgen -f -X '!*.xml' -- "$cur") $(compgen -d -- "$cur")) ;;
  esac
}
complete -F _unitsim unitsim

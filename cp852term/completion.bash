# Bash completion for cp852term: the one word it takes is a program's name
# or one of its options. Installed as
# share/bash-completion/completions/cp852term, where bash-completion finds it
# when cp852term is first completed.
_cp852term() {
  COMPREPLY=()
  ((COMP_CWORD == 1)) || return 0
  local word=${COMP_WORDS[COMP_CWORD]}
  if [[ $word == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$word")
  else
    mapfile -t COMPREPLY < <(compgen -W 'sqmult remdiv gcdeq crtmul trialdiv' -- "$word")
  fi
}
complete -F _cp852term cp852term

#!/usr/bin/env bash
# The launcher's bash completion, sourced as bash-completion sources it and
# called with the words of a command line, the cursor on the last one; and
# every program name it offers is one the launcher accepts.
#   completion_test.sh COMPLETION_FILE LAUNCHER PROGRAM...
# PROGRAM...: the programs the build makes, as its list names them.
set -uo pipefail
completion=$1 launcher=$2
shift 2
programs=("$@")
((${#programs[@]} > 0)) || { echo "usage: completion_test.sh COMPLETION_FILE LAUNCHER PROGRAM..." >&2; exit 2; }
# shellcheck source=completion.bash.in
source "$completion"
failed=0

# expect "WORDS OFFERED" WORD...: the command line cp852term WORD..., completed
# at its last word.
expect() {
  local wanted=$1
  shift
  COMP_WORDS=(cp852term "$@")
  COMP_CWORD=$#
  COMPREPLY=(unset)
  _cp852term
  if [[ "${COMPREPLY[*]}" != "$wanted" ]]; then
    echo "cp852term ${*@Q}: offered \"${COMPREPLY[*]}\", expected \"$wanted\"" >&2
    failed=1
  fi
}

expect "${programs[*]}" ""
expect "sqmult" s
expect "crtmul" cr
expect "" x
for name in "${programs[@]}"; do expect "$name" "$name"; done
expect "--help --version" -
expect "--version" --v
expect "" sqmult ""  # the program takes no arguments
expect "" sqmult --

[[ $(complete -p cp852term) == "complete -F _cp852term cp852term" ]] || {
  echo "cp852term is not completed by _cp852term" >&2
  failed=1
}

# The launcher refuses an unknown name with exit code 2; a program it knows
# runs, and ends at once on empty input.
COMP_WORDS=(cp852term "")
COMP_CWORD=1
_cp852term
for name in "${COMPREPLY[@]}"; do
  "$launcher" "$name" </dev/null >/dev/null 2>&1
  status=$?
  if ((status == 2)); then
    echo "the launcher does not take \"$name\", which the completion offers" >&2
    failed=1
  fi
done
((failed == 0)) && echo "bash completion of cp852term: as expected"
exit $failed

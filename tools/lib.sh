# What the tools share, sourced by each of them after it sets `root` (the
# repository) and defines `usage`:
#   answer_help "$@"          --help as the only argument shows the usage and ends
#   no_arguments "$@"         the same, and refuses any other argument
#   install_missing TOOL PACKAGE...
#                             the Debian packages with apt-get, when this runs as
#                             root (as CI does on a fresh machine); otherwise
#                             says what to install and ends
#   release_build             configures the release build when it is missing or
#                             older than the program list, quietly unless it fails
#   copy_source FOLDER        the files that git tracks and those it would track,
#                             as they are in the work tree, copied into FOLDER

answer_help() {
  if [[ $# -eq 1 && "$1" == "--help" ]]; then
    usage
    exit 0
  fi
}

no_arguments() {
  answer_help "$@"
  if [[ $# -gt 0 ]]; then
    usage >&2
    exit 2
  fi
}

install_missing() {
  local tool=$1
  shift
  [[ $# -gt 0 ]] || return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "$tool: missing: apt-get install $*" >&2
    exit 1
  fi
  echo "$tool: installing $*"
  local start=$SECONDS
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "$@" >/dev/null
  echo "$tool: installed in $((SECONDS - start)) s"
}

release_build() {
  local build=$root/build/release said
  if [[ ! -f $build/build.ninja ]]; then
    said=$(cd "$root" && cmake --preset release 2>&1) || { printf '%s\n' "$said" >&2; exit 1; }
  elif [[ ! -f $build/programs || $root/CMakeLists.txt -nt $build/programs ]]; then
    said=$(cmake -S "$root" -B "$build" 2>&1) || { printf '%s\n' "$said" >&2; exit 1; }
    touch "$build/programs"
  fi
}

copy_source() {
  local folder=$1
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [[ -e $file || -L $file ]] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -xf - -C "$folder"
}

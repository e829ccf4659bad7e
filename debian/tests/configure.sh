# What both tests share, sourced from the source tree's root: the project
# configured in $AUTOPKGTEST_TMP/build, for its list of programs and its
# version, and `quietly LOG COMMAND...`, which keeps a command's output in
# LOG and shows it only when the command fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "failed: $*" >&2
    exit 1
  fi
}
build=$AUTOPKGTEST_TMP/build
quietly "$AUTOPKGTEST_TMP/configure.log" cmake -S . -B "$build" -D CMAKE_BUILD_TYPE=Release
mapfile -t programs <"$build/programs"

#!/usr/bin/env bash
# tools/wine-run starts wine with address randomisation off (why: see
# there), which wine's processes inherit: a stand-in for wine on PATH tells
# the personality it was started with.
#   wine_run_test.sh WINE_RUN
# Exits 77 (skipped) where the system refuses to turn randomisation off.
set -uo pipefail
wine_run=$1
if ! setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
  echo "address randomisation cannot be turned off here"
  exit 77
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
# A prefix that is there already, so that no warm-up starts.
mkdir -p "$folder/wine/prefix" "$folder/bin"
: >"$folder/wine/prefix/system.reg"
printf '#!/bin/sh\ncat /proc/self/personality\n' >"$folder/bin/wine"
chmod +x "$folder/bin/wine"
personality=$(PATH="$folder/bin:$PATH" "$wine_run" "$folder/wine" program.exe) || {
  echo "tools/wine-run failed"
  exit 1
}
# ADDR_NO_RANDOMIZE of <linux/personality.h>
if ((!(0x$personality & 0x0040000))); then
  echo "wine started with personality $personality: its addresses are randomised"
  exit 1
fi

#!/usr/bin/env bash
# The Windows installer under wine, in a wine of its own (FOLDER, emptied
# first), as a student meets it:
#   1. an earlier version (the same files as version 0.9.0), then this one:
#      an upgrade in place, one product installed, the files the zip's byte
#      for byte, a Start-menu shortcut for each program and each manual;
#   2. the installed sqmult.exe runs the worked example, every byte checked
#      by the transcript harness;
#   3. with a display (Xvfb and xdotool on PATH): sqmult started from its
#      Start-menu shortcut in a console window, typed into with xdotool, its
#      screen read back (console_screen.exe) and compared with
#      tests/transcripts/windows/console_window/; the report it makes lands
#      in the Documents folder, the same bytes as the same answers give
#      through a pipe; then a mistyped number, after which the window waits
#      for Enter with its last line and the run ends with exit code 1. The
#      windows are photographed into PICTURES;
#   4. uninstalled: not a file, shortcut or registry key of it is left.
#   installer_test.sh ROOT PACKAGES FOLDER HARNESS CONSOLE_SCREEN PICTURES
# ROOT: the source tree; PACKAGES: the folder with the zip and the .msi
# cpack made; HARNESS: the Linux build's sqmult_transcripts;
# CONSOLE_SCREEN: the Windows build's console_screen.exe.
set -euo pipefail
mkdir -p "$3" "$6"
root=$(realpath "$1") packages=$(realpath "$2") folder=$(realpath "$3") harness=$(realpath "$4")
console_screen=$(realpath "$5") pictures=$(realpath "$6")
wine_run=$root/tools/wine-run
export WINEPREFIX=$folder/prefix
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
run() { "$wine_run" "$folder" "$@"; }
# What wine has written of its registry, as files: the server saves them
# when it ends.
flush_registry() { wineserver -w; }

msi=$(echo "$packages"/*.msi)
zip=$(echo "$packages"/*.zip)
[[ -f $msi && -f $zip ]] || { echo "no installer or zip in $packages (cpack first)"; exit 1; }
for tool in wixl msiinfo msibuild; do
  command -v $tool >/dev/null || { echo "$tool is missing (apt-get install wixl msitools)"; exit 1; }
done

rm -rf "$folder"
mkdir -p "$folder"
wineserver -k 2>/dev/null || true
run --warm-up

# The earlier version: the zip's files under a lower version number.
mkdir "$folder/files"
(cd "$folder/files" && cmake -E tar xf "$zip")
files=$(echo "$folder"/files/*)
# The names in a folder, one a line, in byte order.
names() { (cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort); }
programs=$(names "$files" | sed -n 's/\.exe$//p' | paste -sd ';')
older=$folder/older.msi
cmake -D STAGED="$files" -D OUTPUT="$older" -D VERSION=0.9.0 "-DPROGRAMS=$programs" -D EPOCH=0 \
  -D WIXL="$(command -v wixl)" -D MSIINFO="$(command -v msiinfo)" -D MSIBUILD="$(command -v msibuild)" \
  -P "$root/cmake/windows-msi.cmake"
product_code() { msiinfo export "$1" Property | sed -n 's/^ProductCode\t\(.*\)\r$/\1/p'; }
current_code=$(product_code "$msi") older_code=$(product_code "$older")
upgrade_code=$(msiinfo export "$msi" Property | sed -n 's/^UpgradeCode\t\(.*\)\r$/\1/p')
[[ -n $current_code && -n $older_code && $current_code != "$older_code" && -n $upgrade_code ]] ||
  { echo "the installers' codes: $current_code, $older_code, $upgrade_code"; exit 1; }

# A code as the registry files hold it: plain, and packed the way Windows
# Installer names its keys ({12345678-9ABC-DEF0-1234-56789ABCDEF0} gives
# 87654321CBA90FED2143658709BADCFE).
packed() {
  local hex=${1//[\{\}-]/} out="" i
  out+=$(rev <<<"${hex:0:8}")$(rev <<<"${hex:8:4}")$(rev <<<"${hex:12:4}")
  for ((i = 16; i < 32; i += 2)); do out+=${hex:i+1:1}${hex:i:1}; done
  echo "$out"
}
ours=()
for code in "$current_code" "$older_code" "$upgrade_code"; do ours+=("${code//[\{\}]/}" "$(packed "$code")"); done
ours+=(student-console-programs)
registry_mentions() {
  local pattern
  pattern=$(printf '%s\n' "${ours[@]}")
  grep -i -F -n "$pattern" "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" || true
}
# Every file and folder of the prefix's drive but the temporary ones and
# the folder Windows Installer keeps its packages in (Windows' own; what is
# in it still counts).
every_file() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows/temp -prune -o -path './users/*/Temp' -prune -o -print) |
    grep -v -x -F ./windows/Installer | sort
}

flush_registry
every_file >"$folder/before.txt"
[[ -z $(registry_mentions) ]] || fail "the fresh prefix already names the programs"

windows_path() { run winepath -w "$1" | tr -d '\r'; }
unix_path() { run winepath -u "$1" | tr -d '\r'; }
run msiexec /i "$(windows_path "$older")" /qn || fail "msiexec /i older.msi: $?"
run msiexec /i "$(windows_path "$msi")" /qn || fail "msiexec /i $(basename "$msi"): $?"

# 1. What it installed.
local_data=$(unix_path "$(run cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')")
app_data=$(unix_path "$(run cmd /c 'echo %APPDATA%' | tr -d '\r')")
installed=$local_data/Programs/student-console-programs
menu="$app_data/Microsoft/Windows/Start Menu/Programs/Számelméleti és polinomos programok"
[[ "$(names "$files")" == "$(names "$installed")" ]] || fail "installed: $(names "$installed" | paste -sd ' ')"
for file in "$files"/*; do
  cmp -s "$file" "$installed/$(basename "$file")" || fail "$(basename "$file") is not the zip's"
done
expected_menu=$(for program in ${programs//;/ }; do
  printf '%s\n' "$program.lnk" "$program kézikönyv.lnk" "$program manual (English).lnk"
done | LC_ALL=C sort)
[[ "$(names "$menu")" == "$expected_menu" ]] || fail "the Start menu holds: $(names "$menu" | paste -sd '|')"
for program in ${programs//;/ }; do
  link="$menu/$program.lnk"
  grep -a -q "student-console-programs\\\\$program.exe" "$link" || fail "$program.lnk does not start $program.exe"
  strings -e l "$link" | grep -q 'Documents\\$' || fail "$program.lnk does not start in the Documents folder"
  grep -a -q "student-console-programs\\\\$program-hu.txt" "$menu/$program kézikönyv.lnk" ||
    fail "$program kézikönyv.lnk does not open $program-hu.txt"
done
flush_registry
grep -q -F "$(packed "$current_code")" "$WINEPREFIX/user.reg" || fail "version $(basename "$msi") is not registered"
if grep -q -F "$(packed "$older_code")" "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"; then
  fail "the earlier version is still registered beside this one: no upgrade in place"
fi
echo "installed over version 0.9.0: $(names "$installed" | wc -l) files, $(names "$menu" | wc -l) Start-menu shortcuts"

# 2. The installed program, every byte.
"$harness" --launcher="$wine_run" --launcher="$folder" --executable="$installed/sqmult.exe" \
  --gtest_filter='sqmult.worked_example_*' --gtest_brief=1 || fail "the installed sqmult.exe's transcripts"

# 3. In a console window.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  # Tall enough for the whole worked example; the screen read is the whole
  # buffer anyway.
  run reg add 'HKCU\Console' /v WindowSize /t REG_DWORD /d 0x00360050 /f >/dev/null
  exec 9>"$folder/display"
  Xvfb -displayfd 9 -screen 0 668x890x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [[ -s $folder/display ]] && break; sleep 0.1; done
  display=$(head -1 "$folder/display")
  export DISPLAY=:$display
  screen() { run "$console_screen" sqmult.exe; }
  # Waits until the window shows TEXT at the end of its last line, the
  # cursor after it (a minute at most).
  wait_for() {
    local text=$1 shown
    for _ in $(seq 120); do
      if shown=$(screen 2>/dev/null) && [[ "$(tail -2 <<<"$shown" | head -1)" == *"$text" ]]; then return 0; fi
      sleep 0.5
    done
    echo "the window never showed \"$text\"; it shows:"
    screen || true
    return 1
  }
  type_line() { xdotool type --delay 50 -- "$1" && xdotool key Return; }
  # The program's end: its exit code, or "none" when it did not end within
  # a minute after KEYS were typed (it is ended then: a window that waits
  # for nobody fails the test, never hangs it).
  end_after() {
    local keys=$1 said=$folder/end
    : >"$said"
    run "$console_screen" --wait sqmult.exe >"$said" &
    local waiter=$!
    for _ in $(seq 120); do grep -q waiting "$said" && break; sleep 0.5; done
    type_line "$keys"
    for _ in $(seq 120); do grep -q exit "$said" && break; sleep 0.5; done
    if ! grep -q exit "$said"; then
      run taskkill /f /im sqmult.exe >/dev/null 2>&1 || true
    fi
    wait $waiter || true
    sed -n 's/^exit \([0-9]*\)\r*$/\1/p' "$said" | grep . || echo none
  }
  # As the Start menu starts it: the shortcut, in a console window of its
  # own. start returns at once; the program is found by its name.
  start_from_menu() { LC_ALL=C.UTF-8 run start /unix "$menu/sqmult.lnk"; }
  documents=$(unix_path "$(run cmd /c 'echo %USERPROFILE%\Documents' | tr -d '\r')")

  # The worked example with a report.
  start_from_menu
  steps=(" Nyomjon Enter -t !" "" "u :=" 5 "k :=" 13 "m (<2*10^9) :=" 7 "gombbal lehetséges)" "jelentés.txt"
         "Megjegyzés:" "árvíztűrő tükörfúrógép")
  for ((i = 0; i < ${#steps[@]}; i += 2)); do
    wait_for "${steps[i]}" || break
    type_line "${steps[i + 1]}"
  done
  code=none
  if wait_for " Köszönöm a munkát! Nyomjon Enter -t !"; then
    screen | sed '$d' >"$folder/worked_example.screen"
    diff "$root/tests/transcripts/windows/console_window/worked_example.screen" "$folder/worked_example.screen" ||
      fail "the window's worked example differs (above: - expected, + shown)"
    import -window root "$pictures/sqmult-console.png"
    code=$(end_after "")
  fi
  [[ $code == 0 ]] || fail "the worked example's exit code: $code"
  # The same answers through a pipe, code page 852: the same report.
  mkdir "$folder/piped"
  printf '\r\n5\r\n13\r\n7\r\njelent\x82s.txt\r\n\xa0rv\xa1zt\xfbr\x8b t\x81k\x94rf\xa3r\xa2g\x82p\r\n\r\n' |
    (cd "$folder/piped" && run "$installed/sqmult.exe" >/dev/null)
  cmp "$folder/piped/jelentés.txt" "$documents/jelentés.txt" ||
    fail "the report typed in the window differs from the piped one, or is not in Documents"

  # A mistyped number: the window stays with its last line until Enter.
  start_from_menu
  wait_for " Nyomjon Enter -t !" && type_line ""
  wait_for "u :=" && type_line 12a
  # Reading the screen makes one more process on the console, so this waits
  # until the program is past its look at the console: without the hold it
  # would have ended by now.
  sleep 5
  code=none
  if ! screen >/dev/null 2>&1; then
    fail "the window closed after the error report"
  elif wait_for " Nyomjon Enter -t a kilépéshez !"; then
    screen | sed '$d' | tail -4 | sed 's/ at [0-9A-F]\{8\}\.$/ at ????????./' >"$folder/error_report.screen"
    diff "$root/tests/transcripts/windows/console_window/error_report.screen" "$folder/error_report.screen" ||
      fail "the window's error report differs (above: - expected, + shown)"
    import -window root "$pictures/sqmult-error-report.png"
    code=$(end_after "")
  fi
  [[ $code == 1 ]] || fail "the error report's exit code: $code"
  timeout 60 wineserver -w || wineserver -k
  kill $xvfb 2>/dev/null || true
  echo "the console window: worked example, report in Documents, error report held until Enter; pictures in $pictures"
else
  echo "the console window: skipped, no Xvfb or xdotool (apt-get install xvfb xdotool)"
fi

# 4. Uninstalled: as before.
run msiexec /x "$(windows_path "$msi")" /qn || fail "msiexec /x: $?"
flush_registry
every_file >"$folder/after.txt"
diff "$folder/before.txt" "$folder/after.txt" || fail "files left or changed by installing and uninstalling (above)"
left=$(registry_mentions)
[[ -z $left ]] || fail "registry entries left:"$'\n'"$left"
echo "uninstalled: no file, shortcut or registry entry left"

wineserver -k 2>/dev/null || true
((failures == 0))

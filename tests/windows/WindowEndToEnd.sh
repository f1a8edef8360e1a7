#!/usr/bin/env bash
# The Win32 program quorvane.exe, run under Wine, driven by window messages from a test program
# (WindowDriver.cpp): both conversions through its window, the report window's lines, the
# settings file written at closing. Without a display it runs on a virtual one.
#
# Usage: WindowEndToEnd.sh WINE DRIVER_EXE PROGRAM_EXE   (WINEPREFIX set)
set -euo pipefail
wine=$1
driver=$2
program=$3
: "${WINEPREFIX:?needs the Wine prefix to run in}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program alone in its folder: the driver adds the layout, the settings file is new.
mkdir -p "$work/program" "$work/work"
cp "$program" "$work/program/quorvane.exe"

# A Windows path for a Unix one: Wine maps the Unix root to drive Z:.
windows_path() {
  local path=${1//\//\\}
  echo "Z:$path"
}

# The prefix's processes started without a display would keep the windows off it: start anew.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
arguments=("$wine" "$driver" "$(windows_path "$work/program")" "$(windows_path "$work/work")")
if [[ -n "${DISPLAY:-}" ]]; then
  "${arguments[@]}"
else
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "${arguments[@]}"
fi

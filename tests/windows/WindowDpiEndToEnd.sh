#!/usr/bin/env bash
# The Win32 program quorvane.exe under Wine with the display at another DPI (the prefix's
# LogPixels, which Wine reads at start): the driver (WindowDriver.cpp --dpi) checks the windows
# laid out at that DPI, then tells them of a change to another one. The prefix's DPI is put back
# to what it was at the end, as the other tests share the prefix.
#
# Usage: WindowDpiEndToEnd.sh WINE DRIVER_EXE PROGRAM_EXE DPI   (WINEPREFIX set)
set -euo pipefail
wine=$1
driver=$2
program=$3
dpi=$4
: "${WINEPREFIX:?needs the Wine prefix to run in}"

work=$(mktemp -d)
key='HKCU\Control Panel\Desktop'
restart_wine() {
  # Wine reads the DPI when its server starts.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
restore() {
  restart_wine
  "$wine" reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap restore EXIT
mkdir -p "$work/program" "$work/work"
cp "$program" "$work/program/quorvane.exe"

windows_path() {
  local path=${1//\//\\}
  echo "Z:$path"
}

restart_wine
"$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
restart_wine
if [[ -n "${DISPLAY:-}" ]]; then
  "$wine" "$driver" --dpi "$dpi" "$(windows_path "$work/program")" "$(windows_path "$work/work")"
else
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$wine" "$driver" --dpi "$dpi" \
    "$(windows_path "$work/program")" "$(windows_path "$work/work")"
fi

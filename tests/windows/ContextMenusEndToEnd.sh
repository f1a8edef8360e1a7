#!/usr/bin/env bash
# The right-click menus of the Win32 main window, opened, read and chosen from under Wine by a
# test program that builds the windows itself (Win32ContextMenus.cpp). Without a display it runs
# on a virtual one.
#
# Usage: ContextMenusEndToEnd.sh WINE PROGRAM_EXE   (WINEPREFIX set)
set -euo pipefail
wine=$1
program=$2
: "${WINEPREFIX:?needs the Wine prefix to run in}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The prefix's processes started without a display would keep the windows off it: start anew.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
folder="Z:${work//\//\\}"
if [[ -n "${DISPLAY:-}" ]]; then
  "$wine" "$program" "$folder"
else
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$wine" "$program" "$folder"
fi

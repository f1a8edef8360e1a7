#!/usr/bin/env bash
# quorvane-cli for Windows, run under Wine, assembles a template from a skin folder that holds
# a TGA file: the TGA is read by our plug-in, found only through the folder that the registry
# value "Path" under HKCU\Software\Takechin\Susie\Plug-in names. The skin folder is given as a
# UNC path, the template and layout as drive-letter paths, and the layout names the TGA by a
# Shift_JIS name whose second bytes are "\".
#
# Usage: PluginEndToEnd.sh WINE CLI_EXE PLUGIN_SPI FIXTURES_DIR   (WINEPREFIX set)
set -euo pipefail
wine=$1
cli=$2
plugin=$3
fixtures=$4
: "${WINEPREFIX:?needs the Wine prefix to run in}"

key='HKCU\Software\Takechin\Susie\Plug-in'
share=$WINEPREFIX/dosdevices/unc/quorvane-e2e/share
work=$(mktemp -d)
cleanup() {
  "$wine" reg delete "$key" /v Path /f >/dev/null 2>&1 || true
  rm -f "$share"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# A Windows path for a Unix one: Wine maps the Unix root to drive Z:.
windows_path() {
  local path=${1//\//\\}
  echo "Z:$path"
}

# The program alone in its folder, so that no plug-in lies beside it.
mkdir -p "$work/program" "$work/susie" "$work/share/skin/ui"
cp "$cli" "$work/program/quorvane-cli.exe"
cp "$plugin" "$work/susie/"
# Unix names are UTF-8; Wine shows them to the program in the ANSI code page (932).
cp "$fixtures/tga/top-down.tga" "$work/share/skin/ui/ソ表.tga"
# The same pixels as a PNG, read by the program itself: the template's second row of blocks.
/usr/bin/python3 - "$fixtures/tga/top-down.rgba" "$work/share/skin/reference.png" <<'PY'
import sys
from PIL import Image
Image.frombytes("RGBA", (5, 3), open(sys.argv[1], "rb").read()).save(sys.argv[2])
PY
printf '$TITLE=Wine end to end\r\n$ENDPARAMS=\r\nui\\\x83\x5c\x95\x5c.tga=0,0,5x3\r\nreference.png=0,3,5x3\r\n' \
  >"$work/program/e2e.qvl"

mkdir -p "$(dirname "$share")"
ln -sfn "$work/share" "$share"

run_cli() {
  local template=$1
  (cd "$work" && "$wine" "$work/program/quorvane-cli.exe" skin2temp "$(windows_path "$template")" \
    '\\quorvane-e2e\share\skin' "$(windows_path "$work/program/e2e.qvl")" \
    --app-folder "$(windows_path "$work/program")")
}

# Without the registry value no plug-in is found: the TGA entry fails, the PNG one does not.
status=0
run_cli "$work/without-plugin.png" >"$work/without.out" 2>&1 || status=$?
[[ $status -eq 1 ]] || { cat "$work/without.out"; fail "without a plug-in: exit status $status, not 1"; }

"$wine" reg add "$key" /v Path /t REG_SZ /d "$(windows_path "$work/susie")" /f >/dev/null
status=0
run_cli "$work/template.png" >"$work/with.out" 2>&1 || status=$?
[[ $status -eq 0 ]] || { cat "$work/with.out"; fail "with the registered plug-in: exit status $status"; }

/usr/bin/python3 - "$work/template.png" "$work/without-plugin.png" <<'PY' || fail "template pixels"
import sys
from PIL import Image
def blocks(path):
    image = Image.open(path).convert("RGBA")
    return image.crop((0, 0, 5, 3)).tobytes(), image.crop((0, 3, 5, 6)).tobytes()
tga, png = blocks(sys.argv[1])
if tga != png:
    sys.exit("the TGA block differs from the same picture read as PNG")
if blocks(sys.argv[2])[0] == png:
    sys.exit("without the plug-in the TGA block was filled all the same")
PY
echo "passed: TGA read through the registered plug-in, UNC skin folder, Shift_JIS name"

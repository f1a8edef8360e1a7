"""The Pillow peer of bench/compare: the same two jobs as quorvane-cli, at Pillow's default
save settings.

    compare_pillow.py temp2skin TEMPLATE SKIN_FOLDER LAYOUT
    compare_pillow.py skin2temp TEMPLATE SKIN_FOLDER LAYOUT

temp2skin builds each target file from all its entries (opaque white where no block lands)
and saves it once; skin2temp pastes each entry's block into a new template of the size the
rectangles reach, opaque white for a .png template, black for any other.
"""

import os
import sys

from PIL import Image

from compare_layout import read_layout


def temp2skin(template_file, skin_folder, entries):
    template = Image.open(template_file).convert("RGBA")
    files = {}
    for target, dx, dy, x, y, w, h in entries:
        files.setdefault(target, []).append((dx, dy, x, y, w, h))
    for target, blocks in files.items():
        width = max(dx + w for dx, dy, x, y, w, h in blocks)
        height = max(dy + h for dx, dy, x, y, w, h in blocks)
        image = Image.new("RGBA", (width, height), (255, 255, 255, 255))
        for dx, dy, x, y, w, h in blocks:
            image.paste(template.crop((x, y, x + w, y + h)), (dx, dy))
        path = os.path.join(skin_folder, target)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        image.save(path)


def skin2temp(template_file, skin_folder, entries):
    width = max(x + w for target, dx, dy, x, y, w, h in entries)
    height = max(y + h for target, dx, dy, x, y, w, h in entries)
    blank = (255, 255, 255, 255) if template_file.lower().endswith(".png") else (0, 0, 0, 255)
    template = Image.new("RGBA", (width, height), blank)
    for target, dx, dy, x, y, w, h in entries:
        with Image.open(os.path.join(skin_folder, target)) as piece:
            template.paste(piece.convert("RGBA").crop((dx, dy, dx + w, dy + h)), (x, y))
    template.save(template_file)


def main():
    job, template_file, skin_folder, layout = sys.argv[1:5]
    entries = read_layout(layout)
    {"temp2skin": temp2skin, "skin2temp": skin2temp}[job](template_file, skin_folder, entries)


if __name__ == "__main__":
    main()

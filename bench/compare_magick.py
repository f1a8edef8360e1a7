"""The ImageMagick peer of bench/compare: one `convert` process for a whole job.

The argument lists are built here, before the clock starts; bench/compare times only the
convert process. convert creates no folders, so temp2skin_folders gives the ones to make first.
"""

import os

from compare_layout import read_layout

CONVERT = "/usr/bin/convert"  # /usr/local/bin/convert may be a wrapper


def group_files(entries):
    files = {}
    for target, dx, dy, x, y, w, h in entries:
        files.setdefault(target, []).append((dx, dy, x, y, w, h))
    return files


def temp2skin_folders(skin_folder, layout):
    return sorted({os.path.dirname(os.path.join(skin_folder, target))
                   for target in group_files(read_layout(layout))})


def temp2skin_args(template_file, skin_folder, layout):
    args = [CONVERT, template_file, "-write", "mpr:T", "+delete"]
    for target, blocks in group_files(read_layout(layout)).items():
        path = os.path.join(skin_folder, target)
        if len(blocks) == 1 and blocks[0][:2] == (0, 0):
            dx, dy, x, y, w, h = blocks[0]
            args += ["mpr:T", "-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        else:
            width = max(dx + w for dx, dy, x, y, w, h in blocks)
            height = max(dy + h for dx, dy, x, y, w, h in blocks)
            args += ["-size", f"{width}x{height}", "xc:white", "-alpha", "set"]
            for dx, dy, x, y, w, h in blocks:
                args += ["(", "mpr:T", "-crop", f"{w}x{h}+{x}+{y}", "+repage", ")",
                         "-geometry", f"+{dx}+{dy}", "-compose", "Copy", "-composite"]
        args += ["-write", path, "+delete"]
    # The last file is convert's output name rather than a -write.
    return args[:-3] + [args[-2]]


def skin2temp_args(template_file, skin_folder, layout):
    entries = read_layout(layout)
    width = max(x + w for target, dx, dy, x, y, w, h in entries)
    height = max(y + h for target, dx, dy, x, y, w, h in entries)
    blank = "xc:white" if template_file.lower().endswith(".png") else "xc:black"
    args = [CONVERT, "-size", f"{width}x{height}", blank, "-alpha", "set"]
    for target, dx, dy, x, y, w, h in entries:
        args += ["(", os.path.join(skin_folder, target), "-crop", f"{w}x{h}+{dx}+{dy}",
                 "+repage", ")", "-geometry", f"+{x}+{y}", "-compose", "Copy", "-composite"]
    return args + [template_file]

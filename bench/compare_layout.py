"""Reads the entries of a benchmark layout for the peers of bench/compare.

Covers what bench/make-workload writes: comment and "$" lines, target or target,dx,dy, and
Left,Top,WidthxHeight in decimal. Targets come back with "/" as the folder separator.
"""


def read_layout(path):
    """[(target, dx, dy, left, top, width, height), ...] in layout order."""
    entries = []
    with open(path, "rb") as layout:
        for raw in layout.read().decode("latin-1").splitlines():
            if not raw or raw[0] in "#;/$" or "=" not in raw:
                continue
            name, value = raw.split("=", 1)
            parts = name.split(",")
            target = parts[0].replace("\\", "/")
            dx, dy = (int(parts[1]), int(parts[2])) if len(parts) == 3 else (0, 0)
            left, top, size = value.split(",")
            width, height = size.split("x")
            entries.append((target, dx, dy, int(left), int(top), int(width), int(height)))
    return entries

#!/usr/bin/env python3
"""Pillow doing the work of quorvane_bench_png's PngDecode and PngEncode benchmarks, for
comparison: decodes and encodes the 4096 x 4096 template and the 1000 pieces that
`quorvane_bench_png --write-images DIR` wrote. Files are read into memory first, as in
quorvane_bench_png. Pillow encodes at its defaults (zlib level 6, its own per-row filter
choice). bench/png-vs-pillow.sh runs both.

  /usr/bin/python3 bench/png_pillow.py DIR
"""

import glob
import io
import os
import statistics
import sys
import time

from PIL import Image


def timed(work, repeats):
    """Median and first processor time of work() in milliseconds, and its last result. The
    first run also pays for the first use of fresh memory, which later runs may reuse."""
    times, result = [], None
    for _ in range(repeats):
        start = time.process_time()
        result = work()
        times.append((time.process_time() - start) * 1000)
    return statistics.median(times), times[0], result


def decode(blobs):
    images = []
    for blob in blobs:
        image = Image.open(io.BytesIO(blob))
        image.load()
        images.append(image)
    return images


def encode(images):
    total = 0
    for image in images:
        out = io.BytesIO()
        image.save(out, "PNG")
        total += out.tell()
    return total


def main():
    folder = sys.argv[1]
    sets = {
        "Template4096": [os.path.join(folder, "template.png")],
        "Pieces1000": sorted(glob.glob(os.path.join(folder, "pieces", "*.png"))),
    }
    print(f"Pillow {Image.__version__ if hasattr(Image, '__version__') else ''}".strip())
    for name, paths in sets.items():
        blobs = []
        for path in paths:
            with open(path, "rb") as f:
                blobs.append(f.read())
        decode_ms, decode_first, images = timed(lambda: decode(blobs), 5)
        assert all(image.mode == "RGBA" for image in images)
        encode_ms, encode_first, size = timed(lambda: encode(images), 3)
        print(f"PillowDecode/{name}: {decode_ms:9.1f} ms (first run {decode_first:.1f} ms)")
        print(f"PillowEncode/{name}: {encode_ms:9.1f} ms (first run {encode_first:.1f} ms)"
              f"  file_bytes={size}")


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Reads and writes the synthetic skin images as PNG with our codec, then has Pillow do the same
# work on the same files.   bench/png-vs-pillow.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bench/quorvane_bench_png"
images=$(mktemp -d)
trap 'rm -rf "$images"' EXIT

"$bench" --benchmark_filter='^(PngEncode|PngDecode)' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true
"$bench" --write-images "$images" >/dev/null
# Debian's Pillow lives with the system Python.
python=python3
python3 -c 'import PIL' 2>/dev/null || python=/usr/bin/python3
"$python" bench/png_pillow.py "$images"

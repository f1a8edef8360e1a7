#!/usr/bin/env python3
"""Turns the study results of quorvane_bench_png into a table: for every image set and row
filter, each deflate engine and level with its processor time and file size against zlib level 6
on the same filter (speed-up = zlib time / time; size = bytes / zlib bytes), for the whole
writer (WriterStudy: filter, deflate, chunks) and for the deflate step alone (DeflateStudy).

  quorvane_bench_png --benchmark_filter=Study --benchmark_out_format=json --benchmark_out=study.json
  python3 bench/png_study_table.py study.json
"""

import json
import sys


def main():
    with open(sys.argv[1]) as f:
        runs = json.load(f)["benchmarks"]
    results = {}
    for run in runs:
        parts = run["name"].split("/")
        if run.get("run_type") == "aggregate" or parts[0] not in ("WriterStudy", "DeflateStudy"):
            continue
        study, image_set, row_filter, engine = parts[:4]
        results[(image_set, row_filter, engine, study)] = (run["cpu_time"], run["file_bytes"])

    print(f"{'set':13} {'filter':9} {'engine':12} | whole writer: {'ms':>7} {'speed-up':>8} | "
          f"deflate only: {'ms':>7} {'speed-up':>8} | {'bytes':>9} {'size':>6}")
    for (image_set, row_filter, engine, study), (ms, size) in results.items():
        if study != "WriterStudy":
            continue
        base_ms, base_size = results[(image_set, row_filter, "zlib6", study)]
        line = (f"{image_set:13} {row_filter:9} {engine:12} | {ms:21.1f} {base_ms / ms:7.2f}x | ")
        deflate = results.get((image_set, row_filter, engine, "DeflateStudy"))
        if deflate:
            deflate_base = results[(image_set, row_filter, "zlib6", "DeflateStudy")][0]
            line += f"{deflate[0]:21.1f} {deflate_base / deflate[0]:7.2f}x | "
        else:
            line += f"{'':30} | "
        print(line + f"{int(size):9d} {size / base_size:6.3f}")


if __name__ == "__main__":
    main()

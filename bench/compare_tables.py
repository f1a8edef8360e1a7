"""The tables bench/compare prints, in Markdown. Every time is the median of the runs with the
fastest and the slowest in brackets; ratios are of the medians.
"""

import statistics

from compare_threads import FLOOR_PARTS, THREAD_COUNTS


def spread(values, digits=3, unit=" s"):
    """The median of values with the fastest and slowest: "0.281 s (0.270-0.301)"."""
    return (f"{statistics.median(values):.{digits}f}{unit} "
            f"({min(values):.{digits}f}-{max(values):.{digits}f})")


def times(a, b):
    """a / b as "2.5x"; "-" where b rounded to nothing (GNU time counts CPU in hundredths)."""
    return f"{a / b:.1f}x" if b > 0 else "-"


def processors_text(count):
    return f"{count} processor{'s' if count != 1 else ''}"


def print_peers(tasks, seconds, cpu, peak):
    tools = ["quorvane", "pillow", "magick"]
    print()
    print("| job | quorvane | Pillow | ImageMagick | Pillow / quorvane | ImageMagick / quorvane "
          "| peak MB quorvane / Pillow / ImageMagick |")
    print("|---|---|---|---|---|---|---|")
    for task in tasks:
        q, p, m = (statistics.median(seconds[(task, t)]) for t in tools)
        mq, mp, mm = (peak[(task, t)] / 1024 for t in tools)
        cells = " | ".join(spread(seconds[(task, t)]) for t in tools)
        print(f"| {task} | {cells} | {times(p, q)} | {times(m, q)} | {mq:.0f} / {mp:.0f} / "
              f"{mm:.0f} |")
    print()
    print("CPU seconds (user + system), medians (fewest-most): a steadier figure on a busy "
          "machine")
    print()
    print("| job | quorvane | Pillow | ImageMagick | Pillow / quorvane | ImageMagick / quorvane |")
    print("|---|---|---|---|---|---|")
    for task in tasks:
        q, p, m = (statistics.median(cpu[(task, t)]) for t in tools)
        cells = " | ".join(spread(cpu[(task, t)], 2) for t in tools)
        print(f"| {task} | {cells} | {times(p, q)} | {times(m, q)} |")


def print_threads(tasks, seconds, floor, all_processors):
    """Our time on 1, 2 and 4 threads and on all processors, against the floor on one."""
    counts = [f"{n} thread{'s' if n > 1 else ''}" for n in THREAD_COUNTS]
    print()
    print("The floor (quorvane_bench_floor, one thread: " + ", ".join(FLOOR_PARTS) + " each "
          "timed alone, medians) and quorvane on N threads pinned to N processors "
          "(QUORVANE_THREADS=N, taskset), seconds")
    print()
    print("| job | floor: " + " + ".join(FLOOR_PARTS) + " | floor | " + " | ".join(counts) +
          f" | all {processors_text(all_processors)} | 1 thread / floor |")
    print("|---|---|---|" + "---|" * len(counts) + "---|---|")
    for task in tasks:
        parts = " + ".join(f"{statistics.median(floor[task][p]):.3f}" for p in FLOOR_PARTS)
        cells = [spread(seconds[(task, f"quorvane-{n}t")]) if (task, f"quorvane-{n}t") in seconds
                 else "n/a" for n in THREAD_COUNTS]
        one = statistics.median(seconds[(task, "quorvane-1t")])
        least = statistics.median(floor[task]["floor"])
        print(f"| {task} | {parts} | {spread(floor[task]['floor'])} | " + " | ".join(cells) +
              f" | {spread(seconds[(task, 'quorvane')])} | {one / least:.2f} |")


def print_builds(builds, exes, tasks, seconds, cpu, peak, runs):
    """The table of the builds: Linux and each Windows executable, the jobs as columns."""
    columns = ["version"] + tasks
    print(f"\nBuilds: wall-clock seconds, medians of {runs} runs (fastest-slowest); `version` is "
          "one start of the program (`--version`); peak MB: the most resident of its jobs")
    print()
    print("| build | " + " | ".join(columns) + " | CPU s " + " / ".join(tasks) + " | peak MB |")
    print("|---|" + "---|" * len(columns) + "---|---|")
    for build in builds:
        name = "Linux" if build == "quorvane" else f"{build} under Wine"
        cells = [spread(seconds[(task, build)]) for task in columns]
        cpus = " / ".join(spread(cpu[(task, build)], 2, "") for task in tasks)
        mb = max(peak[(task, build)] for task in tasks) / 1024
        print(f"| {name} | " + " | ".join(cells) + f" | {cpus} | {mb:.0f} |")
    labels = list(exes)
    if len(labels) > 1:
        print()
        print("Ratios of the medians (wall clock; CPU in brackets)")
        print()
        print("| builds | " + " | ".join(tasks) + " |")
        print("|---|" + "---|" * len(tasks))
        for i, a in enumerate(labels):
            for b in labels[i + 1:]:
                cells = []
                for task in tasks:
                    wall = statistics.median(seconds[(task, a)]) / statistics.median(
                        seconds[(task, b)])
                    used_a, used_b = (statistics.median(cpu[(task, x)]) for x in (a, b))
                    cells.append(f"{wall:.2f} ({used_a / used_b:.2f})" if used_b > 0 else
                                 f"{wall:.2f} (-)")
                print(f"| {a} / {b} | " + " | ".join(cells) + " |")

"""The runs of bench/compare on a given number of processors: quorvane-cli on 1, 2 and 4 threads
(QUORVANE_THREADS=N, pinned by taskset to the first N processors this process may use) and the
floor program (quorvane_bench_floor, on one thread and one processor), whose lines
"PART SECONDS" are read here.
"""

import os

THREAD_COUNTS = (1, 2, 4)
FLOOR_PARTS = ("decode", "cut", "encode", "write")


def processors():
    """The processors this process may run on, in order."""
    return sorted(os.sched_getaffinity(0))


def pinned(argv, threads):
    """(argv, environment) of argv on threads threads pinned to as many processors; nothing
    where this machine has fewer."""
    cpus = processors()
    if len(cpus) < threads:
        return None
    env = dict(os.environ, QUORVANE_THREADS=str(threads))
    return ["taskset", "-c", ",".join(str(c) for c in cpus[:threads])] + argv, env


def floor_program(cli):
    """quorvane_bench_floor of the build that cli comes from (BUILD/program/quorvane-cli)."""
    build = os.path.dirname(os.path.dirname(os.path.abspath(cli)))
    return os.path.join(build, "bench", "quorvane_bench_floor")


def floor_argv(program, task, template, skin, layout, made):
    """The floor program's arguments for one task of bench/compare."""
    if task == "temp2skin":
        return [program, "temp2skin", template, layout, skin]
    return [program, "skin2temp", skin, layout, made]


def read_floor(output):
    """{part: seconds, ..., "floor": their sum} from the floor program's output."""
    parts = {}
    for line in output.splitlines():
        name, seconds = line.split()
        parts[name] = float(seconds)
    missing = [p for p in FLOOR_PARTS + ("floor",) if p not in parts]
    if missing:
        raise ValueError(f"the floor program printed no {', '.join(missing)}")
    return parts

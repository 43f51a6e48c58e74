#!/usr/bin/env python3
"""Times commands in turn, run by run, from outside: each whole process, start-up included.

    bench/support/paired.py [-n RUNS] [--warmup W] [--json] [--shell] CMD [CMD ...]

Each CMD is one string split as a shell splits words (with --shell it is run by /bin/sh -c). The
commands run in turn - A B C A B C ... - RUNS times after W warm-up rounds, so a change of load on a
shared machine falls on all of them alike. For every command it prints the median wall seconds, the
median CPU seconds (user + system of the command and the children it waited for) and the median
peak resident set of its largest process, in MB, with the load average at the start and the end;
--json prints the same as one JSON object. A run that exits non-zero ends the script with status 1.
"""

import argparse
import json
import os
import resource
import shlex
import statistics
import subprocess
import sys
import time


def run(argv):
    start = time.monotonic()
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{shlex.join(argv)} exited with {code}: {err.strip()[:400]}")
    # wait4's figures include the children the command waited for (a batch's workers): their CPU
    # time summed, the largest one's peak.
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("-n", "--runs", type=int, default=5)
    ap.add_argument("--warmup", type=int, default=1)
    ap.add_argument("--json", action="store_true")
    ap.add_argument("--shell", action="store_true")
    ap.add_argument("commands", nargs="+")
    a = ap.parse_args()
    argvs = [["/bin/sh", "-c", c] if a.shell else shlex.split(c) for c in a.commands]
    load_start = open("/proc/loadavg").read().split()[:3]
    for _ in range(a.warmup):
        for argv in argvs:
            run(argv)
    samples = [[] for _ in argvs]
    for _ in range(a.runs):
        for i, argv in enumerate(argvs):
            samples[i].append(run(argv))
    load_end = open("/proc/loadavg").read().split()[:3]
    rows = []
    for c, s in zip(a.commands, samples):
        rows.append({
            "command": c,
            "wall": statistics.median(x[0] for x in s),
            "cpu": statistics.median(x[1] for x in s),
            "peak_mb": statistics.median(x[2] for x in s),
        })
    if a.json:
        print(json.dumps({"load_start": load_start, "load_end": load_end, "cores": os.cpu_count(), "rows": rows}))
        return
    print(f"load average {' '.join(load_start)} at the start, {' '.join(load_end)} at the end; "
          f"{os.cpu_count()} cores; medians of {a.runs} runs in turn")
    for r in rows:
        print(f"{r['wall']:9.3f} s wall {r['cpu']:9.3f} s cpu {r['peak_mb']:9.1f} MB  {r['command'][:100]}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks that converting a document does not pull in the report engine or SQLite.

Usage: check_convert_links.py PROBE CLOSURES

PROBE is a program linked against the converter component alone; CLOSURES is the file the
configure step writes, one line "TARGET: DEPENDENCY..." per library, with every library the target
links directly or through others. The check fails when
- the converter's closure names the report library or SQLite (the link line would carry them),
  while the report library's closure does name libpng, which it reaches only through the os
  library (so the walk itself is not blind; SQLite itself is loaded by the report engine when a
  report opens a database, so no closure names it);
- the probe needs libsqlite3 at run time (ldd) or refers to any sqlite3_ symbol (nm);
- the probe does not convert a small text file back to the same text.
"""

import os
import subprocess
import sys
import tempfile


def closures(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            target, _, deps = line.partition(":")
            table[target.strip()] = deps.split()
    return table


def main():
    probe, closure_file = sys.argv[1], sys.argv[2]
    problems = []
    table = closures(closure_file)
    convert = table.get("quarn_convert", [])
    report = table.get("quarn_report", [])
    if not convert:
        problems.append("no link closure for quarn_convert")
    for dep in convert:
        if "sqlite" in dep.lower() or dep == "quarn_report":
            problems.append(f"quarn_convert links {dep}")
    if "PNG::PNG" not in report:
        problems.append("the closure of quarn_report names no libpng: the walk misses dependencies")

    ldd = subprocess.run(["ldd", probe], capture_output=True, text=True, check=True).stdout
    if "libsqlite3" in ldd:
        problems.append("the probe loads libsqlite3:\n" + ldd)
    nm = subprocess.run(["nm", "-C", probe], capture_output=True, text=True, check=True).stdout
    symbols = sorted({line.split()[-1] for line in nm.splitlines() if " sqlite3_" in line})
    if symbols:
        problems.append("the probe refers to SQLite: " + ", ".join(symbols[:5]))

    with tempfile.TemporaryDirectory() as tmp:
        source, target = os.path.join(tmp, "in.txt"), os.path.join(tmp, "out.txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write("one\tcolumn\nzwei \u00fc\n")
        run = subprocess.run([probe, source, target], capture_output=True, text=True)
        if run.returncode != 0:
            problems.append(f"the probe failed ({run.returncode}): {run.stderr.strip()}")
        else:
            with open(target, encoding="utf-8-sig", newline="") as f:
                back = f.read()
            if back != "one\tcolumn\r\nzwei \u00fc\r\n":
                problems.append(f"the probe wrote {back!r}")

    for p in problems:
        print("check_convert_links: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

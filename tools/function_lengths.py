#!/usr/bin/env python3
"""Lists the longest function bodies under src/, longest first, with how many run past 200 and
past 100 lines: a quick look at where a function has grown steps that want names of their own.

A body starts at a line that ends a signature at column 0 with "{" (or at a lone "{" after one)
and ends at the next "}" at column 0, so it measures definitions written as clang-format lays
them out; lambdas and local classes count with the function that holds them.

Usage: tools/function_lengths.py [COUNT=20] [repository root]
"""

import os
import re
import sys

SIGNATURE = re.compile(r"^[A-Za-z_].*\)\s*(const)?\s*(noexcept)?\s*(override)?\s*\{\s*$")
SIGNATURE_END = re.compile(r"\)\s*(const)?\s*(noexcept)?$")


def function_lengths(path):
    """(lines, first line, signature) of each function body of one file."""
    with open(path, errors="replace") as f:
        lines = f.read().split("\n")
    found = []
    start = name = None
    for i, line in enumerate(lines):
        if start is None:
            if SIGNATURE.match(line):
                start, name = i, line
            elif line == "{" and i > 0 and SIGNATURE_END.search(lines[i - 1]):
                start, name = i, lines[i - 1]
        elif line.startswith("}"):
            found.append((i - start, start + 1, name.strip()[:90]))
            start = None
    return found


def main(argv):
    count = int(argv[1]) if len(argv) > 1 else 20
    root = argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    src = os.path.join(root, "src")
    rows = []
    for folder, _, files in os.walk(src):
        for name in files:
            if name.endswith((".cpp", ".h", ".cc")):
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                rows += [(n, rel, line, sig) for n, line, sig in function_lengths(path)]
    rows.sort(reverse=True)
    print("over200", sum(1 for r in rows if r[0] > 200), "over100", sum(1 for r in rows if r[0] > 100))
    for n, rel, line, sig in rows[:count]:
        print(n, rel, line, sig)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Checks that no file of the tree cites outside design documents by their section numbers: the
docs, comments and tests say why the code is as it is in the project's own terms, so that a reader
needs nothing but the tree. A line fails on the capitalised word for a section followed by a
number, or on that word's plural after "the" (FORBIDDEN below); the word alone, lower-case and
names like "PartName" pass.

Prints one line per hit, "file:line: text", and exits 1 when there is any.
Usage: tools/check_wording.py [repository root]
"""

import os
import re
import subprocess
import sys

FORBIDDEN = re.compile(r"\bPart\s+[0-9]|\b[Tt]he Parts\b")
SKIPPED_FOLDERS = {".git", "build", "out", ".cache"}


def tracked_files(root):
    """The files git tracks, or every file under the root outside the build folders."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                             capture_output=True).stdout
        names = [n for n in out.decode("utf-8", "surrogateescape").split("\0") if n]
        if names:
            return names
    except (OSError, subprocess.CalledProcessError):
        pass
    names = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [s for s in subfolders if s not in SKIPPED_FOLDERS]
        for name in files:
            names.append(os.path.relpath(os.path.join(folder, name), root))
    return names


def check(root):
    hits = []
    for name in sorted(tracked_files(root)):
        path = os.path.join(root, name)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            continue
        if b"\0" in data[:8192]:
            continue  # a binary file: pictures, fonts, documents
        text = data.decode("utf-8", "replace")
        for number, line in enumerate(text.splitlines(), 1):
            if FORBIDDEN.search(line):
                hits.append(f"{name}:{number}: {line.strip()[:160]}")
    return hits


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    hits = check(os.path.abspath(root))
    for hit in hits:
        print(hit)
    if hits:
        print("check_wording: the lines above cite design sections by number; say why in the "
              "project's own terms", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

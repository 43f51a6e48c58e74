#!/usr/bin/env python3
"""Writes the seed corpus of odt_content_fuzz: the content.xml of every package in tests/data/odt
and the flat files there whole (a flat document holds its automatic styles and body the way
content.xml does). The packages themselves are no seeds: the target reads its bytes as content.xml,
so zip bytes never get past the XML scanner.

Usage: odt_content_seeds.py CORPUS_DIR
"""

import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "odt")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(DATA)):
        path = os.path.join(DATA, name)
        stem, ext = os.path.splitext(name)
        if ext == ".odt":
            with zipfile.ZipFile(path) as z:
                if "content.xml" in z.namelist():
                    data = z.read("content.xml")
                else:
                    continue
        elif ext == ".fodt":
            with open(path, "rb") as f:
                data = f.read()
        else:
            continue
        with open(os.path.join(out, "seed_" + stem + ext.replace(".", "_") + ".xml"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

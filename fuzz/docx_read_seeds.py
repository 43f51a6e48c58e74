#!/usr/bin/env python3
"""Writes the seed corpus of docx_read_fuzz: every DOCX fixture of tests/data/docx as a whole
package (selector byte 8), and each part of those fixtures that the fuzz target can replace behind
its selector byte (0 document, 1 styles, 2 numbering, 3 settings, 4 theme, 5 core properties,
6 header, 7 the main part's relationships).

Usage: docx_read_seeds.py CORPUS_DIR
"""

import glob
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "docx")
PARTS = {
    "word/document.xml": 0,
    "word/styles.xml": 1,
    "word/numbering.xml": 2,
    "word/settings.xml": 3,
    "word/theme/theme1.xml": 4,
    "docProps/core.xml": 5,
    "word/header1.xml": 6,
    "word/_rels/document.xml.rels": 7,
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    n = 0
    for path in sorted(glob.glob(os.path.join(DATA, "**", "*.docx"), recursive=True)):
        with open(path, "rb") as f:
            data = f.read()
        if not data.startswith(b"PK"):
            continue  # encrypted packages belong to the crypto target
        seeds = [bytes([8]) + data]
        with zipfile.ZipFile(path) as z:
            for name, selector in PARTS.items():
                if name in z.namelist():
                    seeds.append(bytes([selector]) + z.read(name))
        for seed in seeds:
            with open(os.path.join(out, "seed%04d" % n), "wb") as f:
                f.write(seed)
            n += 1
    print("%d seeds written to %s" % (n, out))


if __name__ == "__main__":
    main()

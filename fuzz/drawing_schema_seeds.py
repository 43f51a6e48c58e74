#!/usr/bin/env python3
"""Writes the seed corpus of drawing_schema_fuzz: one file per element of the DrawingML
fixtures (the colours of colours_expected.tsv, the fills, outlines, effect lists and picture
fill of properties_expected.tsv) plus a blip with effects and an effect container.

Usage: drawing_schema_seeds.py CORPUS_DIR
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "schema", "drawing")
EXTRA = [
    '<a:blip r:embed="rId1" cstate="print"><a:alphaModFix amt="50000"/><a:lum bright="1" contrast="2"/>'
    '<a:duotone><a:srgbClr val="000000"/><a:srgbClr val="FFFFFF"/></a:duotone></a:blip>',
    '<a:effectDag type="tree"><a:cont><a:blend blend="mult"/></a:cont><a:glow rad="1"/><a:xfrm tx="1" sy="2"/>'
    '</a:effectDag>',
    '<a:ln w="1"><a:custDash><a:ds d="1" sp="2"/></a:custDash><a:miter lim="3"/><a:tailEnd type="arrow"/></a:ln>',
]


def main(out):
    os.makedirs(out, exist_ok=True)
    seeds = list(EXTRA)
    for name, column in (("colours_expected.tsv", 4), ("properties_expected.tsv", 3)):
        with open(os.path.join(DATA, name), encoding="utf-8") as f:
            for line in f:
                cols = line.rstrip("\n").split("\t")
                if line.startswith("#") or len(cols) <= column:
                    continue
                seeds.append(cols[column])
    for i, s in enumerate(seeds):
        with open(os.path.join(out, f"seed{i:03d}.xml"), "w", encoding="utf-8") as f:
            f.write(s)
    print(f"{len(seeds)} seeds in {out}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])

#!/usr/bin/python3
# Writes indexed_colors.txt: the 64 legacy indexed colours as an independent library publishes
# them (openpyxl.styles.colors.COLOR_INDEX, Debian python3-openpyxl), one "index RRGGBB" a line.
# Run with the Debian interpreter: /usr/bin/python3 tests/data/ui/make_indexed_colors.py
import os

from openpyxl.styles.colors import COLOR_INDEX

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "indexed_colors.txt")
with open(out, "w") as f:
    for i, argb in enumerate(COLOR_INDEX[:64]):
        f.write(f"{i} {argb[-6:].upper()}\n")

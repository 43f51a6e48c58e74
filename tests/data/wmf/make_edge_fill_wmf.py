#!/usr/bin/python3
"""Writes edge_fill.wmf: a placeable Windows metafile whose box is 1000 x 1005 units at 1000 units
an inch (96 x 96.48 pixels at 96 pixels an inch: a height that is not a whole number of pixels),
and whose records fill a black rectangle reaching past every edge of that box, so the picture is
black to its edges and no further.

The byte layouts follow the published Windows metafile format.
Usage: make_edge_fill_wmf.py [OUTPUT_DIR]
"""
import os
import struct
import sys

from wmf_bytes import wmf_record, with_placeable_header


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    records = [
        wmf_record(0x020B, struct.pack("<hh", 0, 0)),  # window origin (y, x)
        wmf_record(0x020C, struct.pack("<hh", 1005, 1000)),  # window extent (y, x)
        wmf_record(0x02FC, struct.pack("<HIH", 0, 0x00000000, 0)),  # solid black brush
        wmf_record(0x012D, struct.pack("<H", 0)),  # select it
        wmf_record(0x02FA, struct.pack("<HhhI", 5, 0, 0, 0)),  # no pen
        wmf_record(0x012D, struct.pack("<H", 1)),  # select it
        wmf_record(0x041B, struct.pack("<hhhh", 1050, 1050, -50, -50)),  # rectangle (bottom, right, top, left)
        wmf_record(0x0000, b""),
    ]
    body = b"".join(records)
    words = 9 + len(body) // 2
    largest = max(len(r) // 2 for r in records)
    standard = struct.pack("<HHHIHIH", 1, 9, 0x0300, words, 2, largest, 0)
    with open(os.path.join(out_dir, "edge_fill.wmf"), "wb") as f:
        f.write(with_placeable_header(standard + body, 1000, 1005, 1000))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes embedded_emf.wmf: a placeable Windows metafile of one inch (100 units) whose records fill
a red square (10..90 both ways) and which carries, in two "WMFC" comment escapes, an enhanced
metafile that fills only the blue left half of that square (10..50 across, 10..90 down), as
programs that work in enhanced metafiles write their pictures down. The first chunk's checksum
makes all words of the metafile (after the placeable header) sum to zero.

The byte layouts follow the published Windows metafile and enhanced metafile formats.
Usage: make_embedded_emf_wmf.py [OUTPUT_DIR]
"""
import os
import struct
import sys

from wmf_bytes import wmf_record, with_placeable_header


def emf_record(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def enhanced_metafile():
    body = b"".join([
        # brush 1: solid blue (a colour reference is 0x00BBGGRR)
        emf_record(39, struct.pack("<IIII", 1, 0, 0x00FF0000, 0)),
        emf_record(37, struct.pack("<I", 1)),  # select it
        emf_record(43, struct.pack("<iiii", 10, 10, 50, 90)),  # rectangle
        emf_record(14, struct.pack("<III", 0, 16, 20)),  # end of file
    ])
    header_size = 88
    header = struct.pack("<II", 1, header_size)
    header += struct.pack("<iiii", 0, 0, 99, 99)  # bounds, device units
    header += struct.pack("<iiii", 0, 0, 2540, 2540)  # frame, 0.01 mm: one inch
    header += struct.pack("<IIII", 0x464D4520, 0x10000, header_size + len(body), 5)
    header += struct.pack("<HHIII", 2, 0, 0, 0, 0)
    header += struct.pack("<iiii", 1000, 1000, 254, 254)  # 100 device units per inch
    return header + body


def comment_chunks(emf, size):
    chunks = [emf[i:i + size] for i in range(0, len(emf), size)]
    done = 0
    out = []
    for chunk in chunks:
        done += len(chunk)
        data = struct.pack("<IIIHIIIII", 0x43464D57, 1, 0x10000, 0, 0, len(chunks), len(chunk),
                           len(emf) - done, len(emf)) + chunk
        if len(data) % 2:
            data += b"\0"
        out.append(wmf_record(0x0626, struct.pack("<HH", 0x000F, len(data)) + data))
    return out


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    emf = enhanced_metafile()
    records = comment_chunks(emf, 100) + [
        wmf_record(0x020B, struct.pack("<hh", 0, 0)),  # window origin (y, x)
        wmf_record(0x020C, struct.pack("<hh", 100, 100)),  # window extent
        wmf_record(0x02FC, struct.pack("<HIH", 0, 0x000000FF, 0)),  # solid red brush
        wmf_record(0x012D, struct.pack("<H", 0)),  # select it
        wmf_record(0x041B, struct.pack("<hhhh", 90, 90, 10, 10)),  # rectangle (bottom, right, top, left)
        wmf_record(0x0000, b""),
    ]
    body = b"".join(records)
    words = 9 + len(body) // 2
    largest = max(len(r) // 2 for r in records)
    standard = struct.pack("<HHHIHIH", 1, 9, 0x0300, words, 1, largest, 0)
    metafile = bytearray(standard + body)
    # The first chunk's checksum word: standard header (18 bytes), record header (6), escape
    # function and size (4), identifier, type and version (12).
    at = 18 + 6 + 4 + 12
    total = sum(struct.unpack_from("<%dH" % (len(metafile) // 2), metafile)) & 0xFFFF
    struct.pack_into("<H", metafile, at, (-total) & 0xFFFF)
    with open(os.path.join(out_dir, "embedded_emf.wmf"), "wb") as f:
        f.write(with_placeable_header(metafile, 100, 100, 100))


if __name__ == "__main__":
    main()

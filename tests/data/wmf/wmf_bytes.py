"""The byte pieces the metafile fixtures of this folder share, after the published Windows
metafile format: a record, and the placeable header that gives a metafile its box and scale."""
import struct


def wmf_record(function, words):
    return struct.pack("<IH", 3 + len(words) // 2, function) + words


def with_placeable_header(metafile, right, bottom, units_per_inch):
    """The metafile behind a placeable header whose box is (0, 0)..(right, bottom) in units of
    which units_per_inch make an inch; the header's last word is the XOR of its other words."""
    header = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, right, bottom, units_per_inch, 0)
    check = 0
    for (w,) in struct.iter_unpack("<H", header):
        check ^= w
    return header + struct.pack("<H", check) + bytes(metafile)

#!/usr/bin/env python3
"""Makes the ZIP64 and overlapping-entry fixtures of the ZIP tests with producers of their own.

    make_zip64_and_overlap_zips.py              writes the small fixtures beside this script
    make_zip64_and_overlap_zips.py many N OUT   writes OUT: N empty stored entries (ZIP64 end
                                                records once N passes 65,535), made at test time

zip64_forced.zip       Python zipfile, force_zip64: ZIP64 extra fields in the local headers only
zip64_stdin.zip        Info-ZIP `zip - -` reading a pipe: entry "-", ZIP64 local extra, ZIP64 end
                       record and locator
zip64_streamed.zip     the same written to a pipe: data descriptor with 64-bit sizes
zip64_all_fields.zip   raw bytes: every size and offset at the marker in the local and central
                       headers with its value in the ZIP64 extra field, and a ZIP64 end record
                       and locator
overlap_same_header.zip  two central entries naming one local header
overlap_nested.zip     a second entry whose local header lies inside the first entry's data
"""
import os
import struct
import subprocess
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

XML = ("<?xml version='1.0'?><r>" + "".join("<i n='%d'>text %d</i>" % (i, i * 7) for i in range(300)) +
       "</r>").encode()
# Text of about 6 KB that deflates poorly, the size of the part the fault was found with.
PIPE_TEXT = b"".join(b"%08x" % zlib.crc32(b"%d" % i) for i in range(750))


def forced():
    path = os.path.join(HERE, "zip64_forced.zip")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        with z.open("word/document.xml", "w", force_zip64=True) as f:
            f.write(XML)
        info = zipfile.ZipInfo("stored.txt", (2020, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_STORED
        with z.open(info, "w", force_zip64=True) as f:
            f.write(b"plain stored text")


def through_zip(name, to_pipe):
    path = os.path.join(HERE, name)
    if os.path.exists(path):
        os.remove(path)
    if to_pipe:
        out = subprocess.run(["zip", "-q", "-", "-"], input=PIPE_TEXT, stdout=subprocess.PIPE, check=True).stdout
        with open(path, "wb") as f:
            f.write(out)
    else:
        subprocess.run(["zip", "-q", path, "-"], input=PIPE_TEXT, check=True)


def local_header(name, data, crc):
    return struct.pack("<IHHHIIIIHH", 0x04034B50, 20, 0, 0, 0, crc, len(data), len(data), len(name), 0) + name


def central_header(name, data, crc, offset):
    return struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0, crc, len(data), len(data), len(name),
                       0, 0, 0, 0, 0x20, offset) + name


def end_record(count, size, offset):
    return struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, size, offset, 0)


def overlap_same_header():
    data = b"the same bytes counted twice " * 40
    crc = zlib.crc32(data)
    body = local_header(b"a.txt", data, crc) + data
    central = central_header(b"a.txt", data, crc, 0) + central_header(b"b.txt", data, crc, 0)
    with open(os.path.join(HERE, "overlap_same_header.zip"), "wb") as f:
        f.write(body + central + end_record(2, len(central), len(body)))


def overlap_nested():
    inner = b"inner entry data " * 20
    inner_crc = zlib.crc32(inner)
    inner_part = local_header(b"inner.txt", inner, inner_crc) + inner
    outer = b"outer prefix " * 4 + inner_part
    outer_crc = zlib.crc32(outer)
    outer_header = local_header(b"outer.bin", outer, outer_crc)
    inner_offset = len(outer_header) + len(b"outer prefix " * 4)
    body = outer_header + outer
    central = (central_header(b"outer.bin", outer, outer_crc, 0) +
               central_header(b"inner.txt", inner, inner_crc, inner_offset))
    with open(os.path.join(HERE, "overlap_nested.zip"), "wb") as f:
        f.write(body + central + end_record(2, len(central), len(body)))


def all_fields():
    data = b"every field through the ZIP64 extra " * 8
    crc = zlib.crc32(data)
    name = b"all/fields.txt"
    m = 0xFFFFFFFF
    local_extra = struct.pack("<HHQQ", 1, 16, len(data), len(data))
    local = struct.pack("<IHHHIIIIHH", 0x04034B50, 45, 0, 0, 0, crc, m, m, len(name), len(local_extra))
    body = local + name + local_extra + data
    central_extra = struct.pack("<HHQQQ", 1, 24, len(data), len(data), 0)
    central = struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, 45, 45, 0, 0, 0, crc, m, m, len(name),
                          len(central_extra), 0, 0, 0, 0x20, m) + name + central_extra
    zip64_end = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 1, 1, len(central), len(body))
    locator = struct.pack("<IIQI", 0x07064B50, 0, len(body) + len(central), 1)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, m, m, 0)
    with open(os.path.join(HERE, "zip64_all_fields.zip"), "wb") as f:
        f.write(body + central + zip64_end + locator + end)


def many(count, out):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
        for i in range(count):
            z.writestr(zipfile.ZipInfo("%d" % i, (2020, 1, 1, 0, 0, 0)), b"")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "many":
        many(int(sys.argv[2]), sys.argv[3])
    else:
        forced()
        through_zip("zip64_stdin.zip", False)
        through_zip("zip64_streamed.zip", True)
        all_fields()
        overlap_same_header()
        overlap_nested()

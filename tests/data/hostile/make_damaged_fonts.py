#!/usr/bin/env python3
"""Writes damaged copies of a real face (Liberation Sans, from fonts-liberation2) into a folder,
each under a family name of its own, with a fonts.conf that adds them to the committed catalog:

  cmap.ttf   "Quarn Damaged Cmap": every character map subtable points past the end of the file
  glyf.ttf   "Quarn Damaged Glyf": the outlines are random bytes (the glyph locations kept)
  hmtx.ttf   "Quarn Damaged Hmtx": hhea.numberOfHMetrics is 0, so no glyph has an advance
  damaged.rtf  one paragraph in each of them, its words in a face of its own

Usage: make_damaged_fonts.py OUTDIR [SOURCE.ttf]; then FONTCONFIG_FILE=OUTDIR/fonts.conf
quarn convert OUTDIR/damaged.rtf out.pdf. Nothing here is committed but the script."""
import os
import random
import struct
import sys

from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.abspath(__file__))
SOURCE = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"


def renamed(source, family, path):
    """A copy of the face under another family name (every name record that names it)."""
    font = TTFont(source)
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID in (4, 18):
            record.string = family + " Regular"
        elif record.nameID == 6:
            record.string = family.replace(" ", "") + "-Regular"
    font.save(path)


def tables(data):
    """The table directory: tag -> (offset, length)."""
    count = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode("latin-1")] = (offset, length)
    return out


def patch(path, change):
    data = bytearray(open(path, "rb").read())
    change(data, tables(data))
    open(path, "wb").write(bytes(data))


def cmap_past_end(data, t):
    offset, _ = t["cmap"]
    count = struct.unpack(">H", data[offset + 2:offset + 4])[0]
    for i in range(count):
        at = offset + 4 + 8 * i + 4
        data[at:at + 4] = struct.pack(">I", len(data) + 0x10000 + i)


def garbage_glyphs(data, t):
    offset, length = t["glyf"]
    rnd = random.Random(78)
    data[offset:offset + length] = bytes(rnd.randrange(256) for _ in range(length))


def no_metrics(data, t):
    offset, _ = t["hhea"]
    data[offset + 34:offset + 36] = b"\0\0"


def main():
    out = sys.argv[1]
    source = sys.argv[2] if len(sys.argv) > 2 else SOURCE
    os.makedirs(out, exist_ok=True)
    faces = [("cmap.ttf", "Quarn Damaged Cmap", cmap_past_end), ("glyf.ttf", "Quarn Damaged Glyf", garbage_glyphs),
             ("hmtx.ttf", "Quarn Damaged Hmtx", no_metrics)]
    for name, family, change in faces:
        path = os.path.join(out, name)
        renamed(source, family, path)
        patch(path, change)
    conf = open(os.path.join(ROOT, "..", "..", "..", "fonts", "fonts.conf")).read()
    folder = os.path.abspath(out)
    conf = conf.replace("<fontconfig>", "<fontconfig>\n  <dir>%s</dir>" % folder, 1)
    conf = conf.replace("<acceptfont>", "<acceptfont>\n      <glob>%s/*.ttf</glob>" % folder, 1)
    conf = conf.replace('<cachedir prefix="xdg">fontconfig</cachedir>', "<cachedir>%s/cache</cachedir>" % folder)
    conf = conf.replace("<cachedir>/var/cache/fontconfig</cachedir>", "")
    open(os.path.join(out, "fonts.conf"), "w").write(conf)
    with open(os.path.join(out, "damaged.rtf"), "w") as f:
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Quarn Damaged Cmap;}{\\f1\\fswiss Quarn Damaged Glyf;}"
                "{\\f2\\fswiss Quarn Damaged Hmtx;}}\n"
                "\\pard\\f0\\fs24 mapped words\\par\n\\pard\\f1 drawn words\\par\n\\pard\\f2 spaced words\\par}\n")


if __name__ == "__main__":
    main()

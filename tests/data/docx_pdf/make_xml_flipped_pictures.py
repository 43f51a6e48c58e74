#!/usr/bin/python3
"""Writes xml_flipped_pictures.docx: hand-written WordprocessingML with one picture in line, shown
flipped in each of its ways, for the end-to-end test of mirrored pictures in the PDF. Page: US
Letter, one-inch margins; paragraphs without spacing, each holding one picture and nothing else.

The picture is 40 x 20 pixels in four blocks: red FF0000 at the top left, blue 0000FF at the top
right, green 00A000 at the bottom left and yellow FFFF00 at the bottom right.

  1. 144 x 72 pt, not flipped (top 72 pt): red, blue over green, yellow.
  2. The same, flipH: blue, red over yellow, green.
  3. The same, flipV: green, yellow over red, blue.
  4. The same, flipH and flipV: yellow, green over blue, red.
  5. 108 x 72 pt, a quarter cut from its right (srcRect r 25%) and flipH: the picture is mirrored
     whole and then cut, as the screen shows it, so the box shows blue over its first 72 points
     and red over its last 36 (yellow and green below).

Usage: make_xml_flipped_pictures.py OUTPUT_DIR
"""
import os
import struct
import sys
import zlib

from docx_package import NS, write_docx

EMU = 12700  # a point


def quadrants_png():
    rows = []
    for y in range(20):
        left, right = ((255, 0, 0), (0, 0, 255)) if y < 10 else ((0, 160, 0), (255, 255, 0))
        rows.append(b"\x00" + bytes(left) * 20 + bytes(right) * 20)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 40, 20, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def picture(n, w, h, flips="", crop=""):
    return (f'<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">'
            f'<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:docPr id="{n}" name="Picture {n}"/>'
            '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
            f'<pic:pic><pic:nvPicPr><pic:cNvPr id="{n}" name="quadrants.png"/><pic:cNvPicPr/></pic:nvPicPr>'
            f'<pic:blipFill><a:blip r:embed="rIdImg"/>{crop}<a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
            f'<pic:spPr><a:xfrm{flips}><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>'
            '</wp:inline></w:drawing></w:r>')


def p(content):
    return f'<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>{content}</w:p>'


body = "".join(p(picture(n, w, 72, flips, crop)) for n, (w, flips, crop) in enumerate((
    (144, "", ""), (144, ' flipH="1"', ""), (144, ' flipV="1"', ""), (144, ' flipH="1" flipV="1"', ""),
    (108, ' flipH="1"', '<a:srcRect r="25000"/>')), start=1))
document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {NS}><w:body>{body}
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

write_docx(os.path.join(sys.argv[1], "xml_flipped_pictures.docx"), document,
           images=[("rIdImg", "media/quadrants.png", "image/png", quadrants_png())])

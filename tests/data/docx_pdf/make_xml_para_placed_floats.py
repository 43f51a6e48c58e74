#!/usr/bin/python3
"""Writes xml_para_placed_floats.docx: hand-written WordprocessingML with pictures placed from
their paragraph (wp:positionV relativeFrom="paragraph", offset 0), for the end-to-end test that a
paragraph's top is above its space before, not at its first line. The page is 300 x 400 pt with
50 pt margins; paragraphs of exact 20 pt lines with 36 pt before them and nothing after.

  "Alpha", the first paragraph: its top is the top margin (50 pt), its line 86 to 106 pt. It
  anchors a 40 pt square picture that text wraps beside (wp:wrapSquare), at the margin's right:
  it stands from 50 to 90 pt down, 210 to 250 pt across.
  "Beta": its top is Alpha's bottom (106 pt), its line 142 to 162 pt. It anchors a 40 pt square
  picture in front of the text (wp:wrapNone) at the margin's right: 106 to 146 pt down.

Usage: make_xml_para_placed_floats.py OUTPUT_DIR
"""
import os
import struct
import sys
import zlib

from docx_package import write_docx, NS

SPACED = '<w:pPr><w:spacing w:before="720" w:after="0" w:line="400" w:lineRule="exact"/></w:pPr>'
EMU = 12700


def png(width, height, rgb):
    # A solid picture, written by hand: signature, header, one deflated image block, end.
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def picture(ident, wrap):
    size = 40 * EMU
    return (
        '<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" '
        f'relativeHeight="{ident}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
        '<wp:simplePos x="0" y="0"/>'
        '<wp:positionH relativeFrom="margin"><wp:align>right</wp:align></wp:positionH>'
        '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
        f'<wp:extent cx="{size}" cy="{size}"/>{wrap}<wp:docPr id="{ident}" name="Square{ident}"/>'
        '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
        f'<pic:pic><pic:nvPicPr><pic:cNvPr id="{ident}" name="square.png"/><pic:cNvPicPr/></pic:nvPicPr>'
        '<pic:blipFill><a:blip r:embed="rIdSquare"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
        f'<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{size}" cy="{size}"/></a:xfrm>'
        '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>'
        '</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>')


def para(content, text):
    return f'<w:p>{SPACED}{content}<w:r><w:t>{text}</w:t></w:r></w:p>'


body = [para(picture(1, '<wp:wrapSquare wrapText="bothSides"/>'), "Alpha"), para(picture(2, '<wp:wrapNone/>'), "Beta")]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="400" w:footer="400" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_para_placed_floats.docx")
write_docx(out, document, images=[("rIdSquare", "media/square.png", "image/png", png(6, 6, (40, 90, 160)))])
print(out)

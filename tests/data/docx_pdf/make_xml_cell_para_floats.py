#!/usr/bin/python3
"""Writes xml_cell_para_floats.docx: hand-written WordprocessingML with pictures that text wraps
beside (wp:wrapSquare), anchored in table cells and placed from their paragraph
(wp:positionV relativeFrom="paragraph", offset 0), for the end-to-end test that such a picture
stands at its paragraph's top, above the paragraph's space before, and that the cell's lines give
way to it there. The page is 300 x 400 pt with 50 pt margins; the table, at the top margin, has
one row of two cells 100 pt wide without margins or borders. Lines are exactly 20 pt, text 8 pt.

  Cell 1 (50 to 150 pt across): "Lead", a line with no space before it (50 to 70 pt down), then
  "Alpha", 36 pt before it: its top is 70 pt, its line 106 to 126 pt. Alpha anchors a 40 pt
  square picture at the column's right: 110 to 150 pt across, 70 to 110 pt down.
  Cell 2 (150 to 250 pt across): one paragraph with 36 pt before it and words enough for three
  lines (86, 106 and 126 pt down). It anchors a picture 30 pt wide and 40 pt tall at the
  column's right: 220 to 250 pt across, 50 to 90 pt down. Only the first line is beside it; the
  second runs the cell's whole width.

Usage: make_xml_cell_para_floats.py OUTPUT_DIR
"""
import os
import struct
import sys
import zlib

from docx_package import write_docx, NS

EMU = 12700
RUN = '<w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/><w:sz w:val="16"/></w:rPr>'


def png(width, height, rgb):
    # A solid picture, written by hand: signature, header, one deflated image block, end.
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def picture(ident, width, height):
    cx, cy = width * EMU, height * EMU
    return (
        '<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" '
        f'relativeHeight="{ident}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
        '<wp:simplePos x="0" y="0"/>'
        '<wp:positionH relativeFrom="column"><wp:align>right</wp:align></wp:positionH>'
        '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
        f'<wp:extent cx="{cx}" cy="{cy}"/><wp:wrapSquare wrapText="bothSides"/>'
        f'<wp:docPr id="{ident}" name="Block{ident}"/>'
        '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
        f'<pic:pic><pic:nvPicPr><pic:cNvPr id="{ident}" name="block.png"/><pic:cNvPicPr/></pic:nvPicPr>'
        '<pic:blipFill><a:blip r:embed="rIdBlock"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
        f'<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'
        '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>'
        '</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>')


def para(before, content, text):
    spacing = f'<w:spacing w:before="{before * 20}" w:after="0" w:line="400" w:lineRule="exact"/>'
    return f'<w:p><w:pPr>{spacing}</w:pPr>{content}<w:r>{RUN}<w:t xml:space="preserve">{text}</w:t></w:r></w:p>'


def cell(paras):
    return f'<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr>{"".join(paras)}</w:tc>'


words = " ".join(f"w{i}" for i in range(1, 25))
table = ('<w:tbl><w:tblPr><w:tblW w:w="4000" w:type="dxa"/><w:tblLayout w:type="fixed"/>'
         '<w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="0" w:type="dxa"/>'
         '<w:bottom w:w="0" w:type="dxa"/><w:right w:w="0" w:type="dxa"/></w:tblCellMar>'
         '<w:tblBorders><w:top w:val="nil"/><w:left w:val="nil"/><w:bottom w:val="nil"/><w:right w:val="nil"/>'
         '<w:insideH w:val="nil"/><w:insideV w:val="nil"/></w:tblBorders></w:tblPr>'
         '<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid><w:tr>'
         + cell([para(0, "", "Lead"), para(36, picture(1, 40, 40), "Alpha")])
         + cell([para(36, picture(2, 30, 40), words)])
         + '</w:tr></w:tbl>')
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + table + '<w:p/>'
            '<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="400" w:footer="400" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_cell_para_floats.docx")
write_docx(out, document, images=[("rIdBlock", "media/block.png", "image/png", png(6, 6, (40, 90, 160)))])
print(out)

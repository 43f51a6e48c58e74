#!/usr/bin/python3
"""Writes xml_page_placed_floats.docx: hand-written WordprocessingML with floats that text wraps
beside (square wrapping) placed from the page and its margins rather than from their paragraph,
for the end-to-end float tests. The page is 300 x 500 pt with 50 pt margins (a body 200 x 400 pt
from y 50 to 450), a header 20 pt below the page's top edge; paragraphs of exact 20 pt lines with
no space around them.

  Body, page 1: paragraphs "Alpha", "Beta" and "Gamma", then a paragraph of "flow" repeated to
  fill the page.
  - "Beta" anchors a VML text box "Pinned", 100 x 40 pt, 200 pt below the page's top edge
    (mso-position-vertical-relative:page) and at the margin's left: it stands there, not beside
    "Beta", and the lines of "flow" from 200 to 240 pt run at its right.
  - "Alpha" anchors a DrawingML picture 60 pt square aligned at the bottom and the right of the
    margins (positionV relativeFrom="margin"): it stands from 390 to 450 pt, 190 to 250 pt
    across, and the lines of "flow" beside it stop short of it.
  Header: a paragraph "Head" anchoring a VML text box "Corner", 80 x 30 pt, 460 pt below the
  page's top edge at the margin's left (below the body, in the bottom margin).

Usage: make_xml_page_placed_floats.py OUTPUT_DIR
"""
import os
import struct
import sys
import zlib

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word"')
EXACT = '<w:pPr><w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/></w:pPr>'
EMU = 12700


def png(width, height, rgb):
    # A solid picture, written by hand: signature, header, one deflated image block, end.
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def vml_box(ident, text, top_pt, width_pt, height_pt):
    # A VML text box placed from the page's top edge and the margin's left edge.
    style = (f"position:absolute;margin-left:0;margin-top:{top_pt}pt;width:{width_pt}pt;"
             f"height:{height_pt}pt;z-index:{ident};mso-wrap-style:square;"
             "mso-position-horizontal:left;mso-position-horizontal-relative:margin;"
             "mso-position-vertical:absolute;mso-position-vertical-relative:page")
    return (f'<w:r><w:pict><v:shape id="box{ident}" type="#_x0000_t202" style="{style}" '
            f'strokecolor="black"><v:textbox><w:txbxContent><w:p><w:r><w:t>{text}</w:t></w:r></w:p>'
            f'</w:txbxContent></v:textbox><w10:wrap type="square"/></v:shape></w:pict></w:r>')


picture = (
    '<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" '
    'relativeHeight="3" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
    '<wp:simplePos x="0" y="0"/>'
    '<wp:positionH relativeFrom="margin"><wp:align>right</wp:align></wp:positionH>'
    '<wp:positionV relativeFrom="margin"><wp:align>bottom</wp:align></wp:positionV>'
    f'<wp:extent cx="{60 * EMU}" cy="{60 * EMU}"/><wp:wrapSquare wrapText="bothSides"/>'
    '<wp:docPr id="1" name="Square"/>'
    '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
    '<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="square.png"/><pic:cNvPicPr/></pic:nvPicPr>'
    '<pic:blipFill><a:blip r:embed="rIdSquare"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
    f'<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{60 * EMU}" cy="{60 * EMU}"/></a:xfrm>'
    '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>'
    '</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>')


def para(content):
    return f'<w:p>{EXACT}{content}</w:p>'


def t(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


body = [
    para(picture + t("Alpha")),
    para(vml_box(1, "Pinned", 200, 100, 40) + t("Beta")),
    para(t("Gamma")),
    para(t(" ".join(["flow"] * 200))),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:headerReference w:type="default" r:id="rId1"/>'
            '<w:pgSz w:w="6000" w:h="10000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="400" w:footer="400" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
header = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:hdr {NS}>'
          + para(vml_box(2, "Corner", 460, 80, 30) + t("Head")) + '</w:hdr>')
out = os.path.join(sys.argv[1], "xml_page_placed_floats.docx")
write_docx(out, document, parts=[("header", header)],
           images=[("rIdSquare", "media/square.png", "image/png", png(6, 6, (40, 90, 160)))])
print(out)

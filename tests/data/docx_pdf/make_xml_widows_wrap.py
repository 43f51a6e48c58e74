#!/usr/bin/python3
"""Writes xml_widows_top_bottom_wrap.docx: hand-written WordprocessingML for the end-to-end tests of
widow and orphan control and of pictures that keep text off their band. The page is 300 x 300 pt
with 50 pt margins, a body 200 x 200 pt; paragraphs of exact 20 pt lines with no space around
them, so ten lines fill a page.

  Page 1: seven one-line paragraphs ("One" to "Seven"), then a paragraph of four lines ("ParaA" to
          "ParaD", apart by line breaks). Three of its lines fit below "Seven", but the fourth
          would stand alone at the top of page 2, so "ParaC" goes over with it.
  Then a page break and a paragraph anchoring a picture 180 x 60 pt, centred, with top-and-bottom
  wrapping, followed by its text ("Caption"): the text stands below the picture, not over it.

Usage: make_xml_widows_wrap.py OUTPUT_DIR
"""
import os
import struct
import sys
import zlib

from docx_package import write_docx, NS

EXACT = '<w:pPr><w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/></w:pPr>'
PLAIN = '<w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>'


def png(width, height, rgb):
    # A solid picture, written by hand: signature, header, one deflated image block, end.
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def para(ppr, *lines):
    runs = '<w:r><w:br/></w:r>'.join(f'<w:r><w:t>{t}</w:t></w:r>' for t in lines)
    return f'<w:p>{ppr}{runs}</w:p>'


EMU = 12700
anchor = (
    '<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" '
    'relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
    '<wp:simplePos x="0" y="0"/>'
    '<wp:positionH relativeFrom="column"><wp:align>center</wp:align></wp:positionH>'
    '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
    f'<wp:extent cx="{180 * EMU}" cy="{60 * EMU}"/><wp:wrapTopAndBottom/>'
    '<wp:docPr id="1" name="Band"/>'
    '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
    '<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="band.png"/><pic:cNvPicPr/></pic:nvPicPr>'
    '<pic:blipFill><a:blip r:embed="rIdBand"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
    f'<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{180 * EMU}" cy="{60 * EMU}"/></a:xfrm>'
    '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>'
    '</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>')

body = [para(EXACT, n) for n in ["One", "Two", "Three", "Four", "Five", "Six", "Seven"]]
body.append(para(EXACT, "ParaA", "ParaB", "ParaC", "ParaD"))
body.append('<w:p><w:r><w:br w:type="page"/></w:r></w:p>')
body.append(f'<w:p>{PLAIN}{anchor}<w:r><w:t>Caption</w:t></w:r></w:p>')
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_widows_top_bottom_wrap.docx")
write_docx(out, document, images=[("rIdBand", "media/band.png", "image/png", png(18, 6, (40, 90, 160)))])
print(out)

#!/usr/bin/python3
"""Writes pydocx_shapes_without_fallback.docx: a python-docx document into whose body raw
WordprocessingML drawings are put the way later word processors write text boxes.

  1. "Before the box." then a paragraph whose run holds mc:AlternateContent with only an
     mc:Choice Requires="wps": a floating word-processing shape (wps:wsp), a rectangle 2 in wide
     and 1 in high placed 1 in from the page's left edge and 2 in from its top, filled yellow
     with a 1 pt black line, its text anchored in the middle with insets of 0.1 in left and
     right and 0.05 in top and bottom, holding "Boxed words" (no mc:Fallback at all).
  2. A block offering both: a wps choice holding "Choice text" and a VML fallback text box
     holding "Fallback text" (the fallback is what a reader that prefers VML keeps).
  3. A floating ellipse shape (a plain w:drawing, no alternate content) 1 in by 0.5 in, filled
     light blue, 3 in right of the column's edge, holding "Floating ellipse".

Also writes pydocx_inline_shape_and_picture.docx: "Inline box" then a text box standing in the
line (a plain w:drawing whose wp:inline holds a wps:wsp rectangle 1.5 in by 0.5 in with
"Inline words", no alternate content),
and a paragraph with an inline picture of 1 in by 0.5 in (a 2 by 1 pixel PNG) added by
python-docx, so round-trip checks can tell shapes in the line from pictures.

Usage: make_pydocx_shape_fixtures.py OUTPUT_DIR
"""
import io
import os
import struct
import sys
import zlib

from docx import Document
from docx.oxml import parse_xml
from docx.shared import Inches

NS = (
    'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
    'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
    'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
    'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
    'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office"'
)
EMU_IN = 914400


def wsp(text, prst, cx, cy, fill="", body=""):
    return (
        f'<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
        f'<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/>'
        f'</a:xfrm><a:prstGeom prst="{prst}"><a:avLst/></a:prstGeom>{fill}</wps:spPr>'
        f'<wps:txbx><w:txbxContent><w:p><w:r><w:t>{text}</w:t></w:r></w:p></w:txbxContent></wps:txbx>'
        f'<wps:bodyPr {body}/></wps:wsp></a:graphicData></a:graphic>')


def anchored(text, docpr_id):
    cx, cy = 2 * EMU_IN, EMU_IN
    fill = ('<a:solidFill><a:srgbClr val="FFFF00"/></a:solidFill>'
            '<a:ln w="12700"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln>')
    return (
        f'<w:drawing><wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" '
        f'relativeHeight="2" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
        f'<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>{EMU_IN}</wp:posOffset>'
        f'</wp:positionH><wp:positionV relativeFrom="page"><wp:posOffset>{2 * EMU_IN}</wp:posOffset>'
        f'</wp:positionV><wp:extent cx="{cx}" cy="{cy}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>'
        f'<wp:wrapNone/><wp:docPr id="{docpr_id}" name="Text Box {docpr_id}"/>'
        + wsp(text, "rect", cx, cy, fill,
              'lIns="91440" tIns="45720" rIns="91440" bIns="45720" anchor="ctr"')
        + '</wp:anchor></w:drawing>')


def para(inner):
    return parse_xml(f'<w:p {NS}>{inner}</w:p>')


doc = Document()
doc.add_paragraph("Before the box.")
body = doc.element.body
sect = body[-1]
sect.addprevious(para(
    '<w:r><mc:AlternateContent><mc:Choice Requires="wps">' + anchored("Boxed words", 1) +
    '</mc:Choice></mc:AlternateContent></w:r><w:r><w:t>Anchor paragraph.</w:t></w:r>'))
sect.addprevious(para(
    '<w:r><mc:AlternateContent><mc:Choice Requires="wps">' + anchored("Choice text", 2) +
    '</mc:Choice><mc:Fallback><w:pict><v:shape id="Fb" type="#_x0000_t202" '
    'style="position:absolute;margin-left:72pt;margin-top:300pt;width:144pt;height:72pt">'
    '<v:textbox><w:txbxContent><w:p><w:r><w:t>Fallback text</w:t></w:r></w:p></w:txbxContent>'
    '</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>'))
sect.addprevious(para(
    '<w:r><w:t>Ellipse paragraph.</w:t></w:r><w:r><w:drawing>'
    '<wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="3" behindDoc="0" '
    'locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
    f'<wp:positionH relativeFrom="column"><wp:posOffset>{3 * EMU_IN}</wp:posOffset></wp:positionH>'
    '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
    f'<wp:extent cx="{EMU_IN}" cy="{EMU_IN // 2}"/><wp:wrapNone/><wp:docPr id="3" name="Ellipse 3"/>'
    + wsp("Floating ellipse", "ellipse", EMU_IN, EMU_IN // 2,
          '<a:solidFill><a:srgbClr val="99CCFF"/></a:solidFill>') +
    '</wp:anchor></w:drawing></w:r>'))
doc.save(os.path.join(sys.argv[1], "pydocx_shapes_without_fallback.docx"))


def tiny_png():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"\x00\xff\x00\x00\x00\x00\xff"  # one row: filter 0, a red and a blue pixel
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


doc = Document()
body = doc.element.body
sect = body[-1]
cx, cy = 3 * EMU_IN // 2, EMU_IN // 2
sect.addprevious(para(
    '<w:r><w:t xml:space="preserve">Inline box </w:t></w:r><w:r>'
    f'<w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="{cx}" cy="{cy}"/>'
    '<wp:effectExtent l="0" t="0" r="0" b="0"/><wp:docPr id="5" name="Text Box 5"/>'
    + wsp("Inline words", "rect", cx, cy, '<a:solidFill><a:srgbClr val="FFFFFF"/></a:solidFill>') +
    '</wp:inline></w:drawing></w:r>'))
doc.add_paragraph("Picture follows.")
doc.add_picture(io.BytesIO(tiny_png()), width=Inches(1), height=Inches(0.5))
doc.save(os.path.join(sys.argv[1], "pydocx_inline_shape_and_picture.docx"))

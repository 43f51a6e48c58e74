#!/usr/bin/python3
"""Writes pydocx_textbox_picture.docx: a python-docx document whose picture (a 2 by 1 pixel PNG
added by python-docx, 1 in by 0.5 in, named "Boxed logo") is moved into a text box the way later
word processors write them: a floating word-processing shape (wps:wsp in a plain w:drawing, no
alternate content) 3 in by 1.5 in holding "Caption in the box" and the picture in a paragraph of
its own. The body keeps "Before the box." and "After the box.".

Usage: make_pydocx_textbox_picture.py OUTPUT_DIR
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
    'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
    'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"'
)
EMU_IN = 914400


def tiny_png():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"\x00\xff\x00\x00\x00\x00\xff"  # one row: filter 0, a red and a blue pixel
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


doc = Document()
doc.add_paragraph("Before the box.")
doc.add_picture(io.BytesIO(tiny_png()), width=Inches(1), height=Inches(0.5))
picture_para = doc.paragraphs[-1]._p
for pr in picture_para.iter("{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}docPr"):
    pr.set("name", "Boxed logo")
    pr.set("id", "7")
picture_xml = picture_para.xml
picture_xml = picture_xml[picture_xml.index(">", picture_xml.index("<w:p")) + 1:picture_xml.rindex("</w:p>")]
picture_para.getparent().remove(picture_para)
cx, cy = 3 * EMU_IN, 3 * EMU_IN // 2
box = (
    f'<w:p {NS} xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<w:r><w:t xml:space="preserve">Anchor. </w:t></w:r><w:r><w:drawing>'
    '<wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" relativeHeight="2" '
    'behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
    f'<wp:positionH relativeFrom="column"><wp:posOffset>{EMU_IN}</wp:posOffset></wp:positionH>'
    '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
    f'<wp:extent cx="{cx}" cy="{cy}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>'
    '<wp:docPr id="3" name="Text Box 3"/><a:graphic>'
    '<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
    f'<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/>'
    '</a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
    '<a:solidFill><a:srgbClr val="FFFFFF"/></a:solidFill></wps:spPr><wps:txbx><w:txbxContent>'
    '<w:p><w:r><w:t>Caption in the box</w:t></w:r></w:p><w:p>' + picture_xml + '</w:p>'
    '</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor>'
    '</w:drawing></w:r></w:p>')
doc.element.body[-1].addprevious(parse_xml(box))
doc.add_paragraph("After the box.")
doc.save(os.path.join(sys.argv[1], "pydocx_textbox_picture.docx"))

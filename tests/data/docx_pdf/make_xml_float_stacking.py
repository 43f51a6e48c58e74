#!/usr/bin/python3
"""Writes xml_float_stacking.docx: hand-written WordprocessingML with DrawingML rectangles floating
over and beside the text, for the end-to-end tests of their stacking order and of the side the text
keeps to. Page: Letter, one-inch margins (the column is 468 points wide). Fills are grey levels a
grey rasterisation tells apart: dark 404040, light C0C0C0.

  1. "lefty" x 80 anchoring a square-wrapped box 100 points wide, 150 points from the column's
     left edge, with wrapText="left": the text keeps to the left of the box, in the 150 points
     there, though the room at its right is wider.
  2. "righty" x 80 anchoring a box 100 points wide, 250 points from the column's left edge, with
     wrapText="right": the text keeps to the box's right, though the room at its left is wider.
  3. A paragraph anchoring, placed from the page (points from its top left), each 80 x 80:
     in front of the text (wp:wrapNone): dark at 80,560 with relativeHeight 20, then light at
     120,600 with relativeHeight 10: the dark one is in front where they overlap (140,620).
     behind the text (behindDoc): dark at 300,560 with relativeHeight 40, then light at 340,600
     with relativeHeight 30: the dark one is in front at 360,620.
     square-wrapped dark at 80,660 with relativeHeight 60, then in front of the text light at
     120,690 with relativeHeight 50: the wrapped one is in front at 140,715.

Usage: make_xml_float_stacking.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"')
EMU = 12700
_ids = [0]


def rect(rel_h, x, y, colour, wrap, behind=False, frm="page", size=100):
    _ids[0] += 1
    n = _ids[0]
    vert = ("page", y) if frm == "page" else ("paragraph", y)
    return f"""<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0"
relativeHeight="{rel_h}" behindDoc="{1 if behind else 0}" locked="0" layoutInCell="1" allowOverlap="1">
<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="{frm}"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="{vert[0]}"><wp:posOffset>{vert[1] * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{size * EMU}" cy="{size * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>{wrap}
<wp:docPr id="{n}" name="Box {n}"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{size * EMU}" cy="{size * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="{colour}"/></a:solidFill><a:ln><a:noFill/></a:ln>
</wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"""


NONE = "<wp:wrapNone/>"


def square(side):
    return f'<wp:wrapSquare wrapText="{side}"/>'


def p(content):
    return f'<w:p><w:pPr><w:spacing w:before="0" w:after="240"/></w:pPr>{content}</w:p>'


def t(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


DARK, LIGHT = "404040", "C0C0C0"
body = [
    p(rect(1, 150, 0, LIGHT, square("left"), frm="column") + t(" ".join(["lefty"] * 80))),
    p(rect(2, 250, 0, LIGHT, square("right"), frm="column") + t(" ".join(["righty"] * 80))),
    p(rect(20, 80, 560, DARK, NONE, size=80) + rect(10, 120, 600, LIGHT, NONE, size=80) +
      rect(40, 300, 560, DARK, NONE, behind=True, size=80) +
      rect(30, 340, 600, LIGHT, NONE, behind=True, size=80) +
      rect(60, 80, 660, DARK, square("bothSides"), size=80) + rect(50, 120, 690, LIGHT, NONE, size=80) +
      t("Stacking")),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_float_stacking.docx")
write_docx(out, document)
print(out)

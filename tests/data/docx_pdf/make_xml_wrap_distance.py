#!/usr/bin/python3
"""Writes xml_wrap_distance.docx: hand-written WordprocessingML with grey boxes at the column's
left edge, wrapped square, the text running on their right. Page: Letter, one-inch margins (the
column runs from 72 to 540 points across); 11 pt Liberation Sans in lines of exactly 20 points,
no paragraph spacing, so the rows of a paragraph stand 0-20, 20-40, 40-60 ... points below its top.

  1. "alpha" x 150 anchoring a VML-only box 100 x 100 points, 40 points below the paragraph's top
     (40-140), that keeps the text 12 points off above and below it and 24 points off at its side
     (mso-wrap-distance-top, -bottom, -right): the rows from 28 to 152 points give way, rows 1 to
     7, and their text starts at 72 + 100 + 24 = 196 points.
  2. "beta" x 150 anchoring a DrawingML box 100 x 60 points, 35 points below the paragraph's top
     (35-95), with no distance from the text: it reaches into the lower quarter of row 1
     (20-40), which gives way like rows 2 to 4; the text beside it starts at 172 points.
  3. "gamma" x 150 anchoring the same box 15 points below the paragraph's top (15-75): it reaches
     into the lower quarter of the first row, taller than a line of the font, which gives way like
     rows 1 to 3.

Usage: make_xml_wrap_distance.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx, plain_styles

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:w10="urn:schemas-microsoft-com:office:word" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"')
EMU = 12700


def vml_box():
    style = ("position:absolute;margin-left:0;margin-top:40pt;width:100pt;height:100pt;"
             "mso-position-horizontal-relative:text;mso-position-vertical-relative:text;"
             "mso-wrap-distance-left:24pt;mso-wrap-distance-top:12pt;mso-wrap-distance-right:24pt;"
             "mso-wrap-distance-bottom:12pt")
    return (f'<w:r><w:pict><v:rect style="{style}" fillcolor="#C0C0C0" stroked="f">'
            '<w10:wrap type="square"/></v:rect></w:pict></w:r>')


def drawing_box(top=35, height=60):
    return f"""<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0"
relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">
<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="paragraph"><wp:posOffset>{top * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{100 * EMU}" cy="{height * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>
<wp:wrapSquare wrapText="bothSides"/>
<wp:docPr id="1" name="Box 1"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{100 * EMU}" cy="{height * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="C0C0C0"/></a:solidFill><a:ln><a:noFill/></a:ln>
</wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"""


def p(content):
    return ('<w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/></w:pPr>'
            f'{content}</w:p>')


def t(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


body = [
    p(vml_box() + t(" ".join(["alpha"] * 150))),
    p(drawing_box() + t(" ".join(["beta"] * 150))),
    p(drawing_box(15, 60) + t(" ".join(["gamma"] * 150))),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_wrap_distance.docx")
write_docx(out, document, parts=[("styles", plain_styles(NS))])
print(out)

#!/usr/bin/python3
"""Writes xml_turned_drawings.docx: hand-written WordprocessingML with drawings turned a quarter
turn, for the end-to-end tests of drawings drawn turned about their centres. Page: Letter,
one-inch margins. Every drawing is placed on the page, in front of the text, and is 200 x 20 pt
before it turns, so turned it stands 20 pt wide and 200 pt tall about the same centre.

  1. A black picture (DrawingML, a:xfrm rot="5400000") at (206, 100) pt: centre (306, 110).
  2. A text box (DrawingML wps:wsp, a:xfrm rot="5400000", grey fill D0D0D0, no line) at
     (206, 400) pt holding the word "Upended" in 12 pt: centre (306, 410); its text runs down the
     page with the box.
  3. A black picture in VML (v:rect with v:imagedata, style rotation:90) at (356, 600) pt:
     centre (456, 610).
  4. In line, alone in the first paragraph: a black picture 100 x 100 pt turned an eighth of a
     turn (rot="2700000"), its drawing naming the turned corners' room as its effect extent on
     every side (50 (sqrt 2 - 1) pt): the line holds the diamond, 141.4 pt wide and tall, from
     the margin (72, 72), so the diamond's centre is (142.7, 142.7).

Usage: make_xml_turned_drawings.py OUTPUT_DIR
"""
import os
import sys

from docx_package import black_png, write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office"')
EMU = 12700  # a point
QUARTER = 5400000  # 90 degrees clockwise in 60000ths of a degree


def anchor(n, x, y, w, h, graphic):
    return f"""<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0"
relativeHeight="{n}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">
<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="page"><wp:posOffset>{y * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>
<wp:docPr id="{n}" name="Drawing {n}"/>{graphic}</wp:anchor></w:drawing></w:r>"""


def xfrm(w, h):
    return f'<a:xfrm rot="{QUARTER}"><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/></a:xfrm>'


PICTURE = anchor(1, 206, 100, 200, 20, f"""<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">
<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="black.png"/><pic:cNvPicPr/></pic:nvPicPr>
<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>
<pic:spPr>{xfrm(200, 20)}<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>
</pic:pic></a:graphicData></a:graphic>""")

TEXT_BOX = anchor(2, 206, 400, 200, 20, f"""<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr>{xfrm(200, 20)}<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>
<a:solidFill><a:srgbClr val="D0D0D0"/></a:solidFill><a:ln><a:noFill/></a:ln></wps:spPr>
<wps:txbx><w:txbxContent><w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>
<w:r><w:rPr><w:sz w:val="24"/></w:rPr><w:t>Upended</w:t></w:r></w:p></w:txbxContent></wps:txbx>
<wps:bodyPr rot="0" wrap="square" lIns="0" tIns="0" rIns="0" bIns="0" anchor="t"><a:noAutofit/></wps:bodyPr>
</wps:wsp></a:graphicData></a:graphic>""")

VML_PICTURE = (
    '<w:r><w:pict><v:rect id="Turned" o:spid="_x0000_s1026" stroked="f" '
    'style="position:absolute;margin-left:356pt;margin-top:600pt;width:200pt;height:20pt;rotation:90;z-index:3;'
    'mso-position-horizontal-relative:page;mso-position-vertical-relative:page">'
    '<v:imagedata r:id="rIdImg" o:title=""/></v:rect></w:pict></w:r>')

CORNER = round(50 * (2 ** 0.5 - 1) * EMU)
INLINE = f"""<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">
<wp:extent cx="{100 * EMU}" cy="{100 * EMU}"/><wp:effectExtent l="{CORNER}" t="{CORNER}" r="{CORNER}" b="{CORNER}"/>
<wp:docPr id="9" name="Diamond"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">
<pic:pic><pic:nvPicPr><pic:cNvPr id="9" name="black.png"/><pic:cNvPicPr/></pic:nvPicPr>
<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>
<pic:spPr><a:xfrm rot="2700000"><a:off x="0" y="0"/><a:ext cx="{100 * EMU}" cy="{100 * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>"""

body = (f'<w:p>{INLINE}</w:p>'
        f'<w:p>{PICTURE}{TEXT_BOX}{VML_PICTURE}<w:r><w:t>Text</w:t></w:r></w:p>')
document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {NS}><w:body>{body}
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

write_docx(os.path.join(sys.argv[1], "xml_turned_drawings.docx"), document,
           images=[("rIdImg", "media/black.png", "image/png", black_png())])

#!/usr/bin/python3
"""Writes xml_gradient_fills.docx: hand-written WordprocessingML with shapes filled with colour
blends, for the end-to-end tests of blended fills in the PDF and in the pictures of pages. Page:
US Letter; every shape is placed on the page, in front of the text, without an outline.

  1. A DrawingML rectangle (wps:wsp) at (72, 72) pt, 216 x 72 pt, blended left to right
     (a:lin ang="0") from red FF0000 to blue 0000FF.
  2. A VML text box (a shape of the text-box type 202) at (72, 216) pt, 216 x 108 pt, filled
     green 00A000 with the second colour yellow FFFF00 at focus 100% and no angle: green at the
     top, yellow at the bottom. It holds the words "Blended box" at its top left.
  3. A DrawingML ellipse at (72, 396) pt, 144 x 96 pt, blended out from its centre (a:path
     circle, its focus rectangle a point at the centre) from yellow FFFF00 to purple 800080.
  4. A DrawingML rectangle at (360, 72) pt, 144 x 72 pt, blended through three stops from top to
     bottom (a:lin ang="5400000"): white FFFFFF, black 000000 at the middle, white again.

Usage: make_xml_gradient_fills.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word"')
EMU = 12700


def drawing(n, x, y, w, h, prst, fill):
    return f"""<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="{n}"
behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>
<wp:positionH relativeFrom="page"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="page"><wp:posOffset>{y * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>
<wp:docPr id="{n}" name="Shape {n}"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/></a:xfrm>
<a:prstGeom prst="{prst}"><a:avLst/></a:prstGeom>{fill}<a:ln><a:noFill/></a:ln></wps:spPr><wps:bodyPr/></wps:wsp>
</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"""


def stops(*pairs):
    return "<a:gsLst>" + "".join(f'<a:gs pos="{p}"><a:srgbClr val="{c}"/></a:gs>' for p, c in pairs) + "</a:gsLst>"


LINEAR = drawing(1, 72, 72, 216, 72, "rect",
                 f'<a:gradFill>{stops((0, "FF0000"), (100000, "0000FF"))}<a:lin ang="0" scaled="1"/></a:gradFill>')
RADIAL = drawing(3, 72, 396, 144, 96, "ellipse",
                 f'<a:gradFill>{stops((0, "FFFF00"), (100000, "800080"))}<a:path path="circle">'
                 '<a:fillToRect l="50000" t="50000" r="50000" b="50000"/></a:path></a:gradFill>')
THREE = drawing(4, 360, 72, 144, 72, "rect",
                f'<a:gradFill>{stops((0, "FFFFFF"), (50000, "000000"), (100000, "FFFFFF"))}'
                '<a:lin ang="5400000" scaled="0"/></a:gradFill>')

TEXT_BOX = """<w:r><w:pict><v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202"
path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/>
</v:shapetype><v:shape id="Box" o:spid="_x0000_s1026" type="#_x0000_t202" stroked="f" fillcolor="#00a000"
style="position:absolute;margin-left:72pt;margin-top:216pt;width:216pt;height:108pt;z-index:2;
mso-position-horizontal-relative:page;mso-position-vertical-relative:page"><v:fill color2="#ffff00" rotate="t"
focus="100%" type="gradient"/><v:textbox inset="4pt,4pt,4pt,4pt"><w:txbxContent><w:p><w:pPr><w:spacing w:before="0"
w:after="0"/></w:pPr><w:r><w:t>Blended box</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r>"""

document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {NS}><w:body>
<w:p><w:r><w:t>Blended fills</w:t></w:r>{LINEAR}{TEXT_BOX}{RADIAL}{THREE}</w:p>
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out_dir, "xml_gradient_fills.docx"), document)

#!/usr/bin/python3
"""Writes xml_fill_opacity.docx: hand-written WordprocessingML with half-transparent shapes laid over
an opaque red one, as producers write a darkened band over a picture. Page: US Letter; every shape
is placed on the page, in points from its top left, without an outline.

  red (FF0000), opaque, VML:         x 100..300, y 100..300
  blue (0000FF), VML, v:fill opacity="0.5":           x 200..400, y 120..160
  blue (0000FF), VML, v:fill opacity="32768f":        x 200..400, y 180..220
  blue (0000FF), DrawingML alone (no fallback), a:alpha 50%: x 200..400, y 240..280

Each blue band lies half on the red square, half on the white page: where it is over red the two
mix (about 128, 0, 127), over the page it is light blue (about 128, 128, 255).

Usage: make_xml_fill_opacity.py OUTPUT_DIR
"""
import os
import sys

from docx_package import EMU, SHAPES_NS, write_docx

NS = SHAPES_NS + ' xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"'


def vml_rect(n, x, y, w, h, color, fill=''):
    return (f'<w:r><w:pict><v:rect id="Rect{n}" style="position:absolute;margin-left:{x}pt;margin-top:{y}pt;'
            f'width:{w}pt;height:{h}pt;z-index:{n};mso-position-horizontal-relative:page;'
            f'mso-position-vertical-relative:page" fillcolor="{color}" stroked="f">{fill}'
            f'<w10:wrap type="none"/></v:rect></w:pict></w:r>')


def drawing_rect(n, x, y, w, h, color, alpha):
    return f"""<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor distT="0" distB="0"
distL="0" distR="0" simplePos="0" relativeHeight="{n}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">
<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="page"><wp:posOffset>{y * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>
<wp:docPr id="{n}" name="Rectangle {n}"/><wp:cNvGraphicFramePr/>
<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="{color}"><a:alpha val="{alpha}"/>
</a:srgbClr></a:solidFill><a:ln><a:noFill/></a:ln></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>
</wp:anchor></w:drawing></mc:Choice></mc:AlternateContent></w:r>"""


RUNS = [
    vml_rect(1, 100, 100, 200, 200, "#FF0000"),
    vml_rect(2, 200, 120, 200, 40, "#0000FF", '<v:fill opacity="0.5"/>'),
    vml_rect(3, 200, 180, 200, 40, "#0000FF", '<v:fill opacity="32768f"/>'),
    drawing_rect(4, 200, 240, 200, 40, "0000FF", 50000),
]

document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {NS}><w:body>
<w:p><w:r><w:t>Bands</w:t></w:r>{"".join(RUNS)}</w:p>
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out_dir, "xml_fill_opacity.docx"), document)

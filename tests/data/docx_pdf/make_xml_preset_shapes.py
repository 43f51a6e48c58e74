#!/usr/bin/python3
"""Writes xml_preset_shapes.docx: hand-written WordprocessingML with five shapes placed on the page,
each as a DrawingML shape (wps, a preset geometry) with its VML fallback, as word processors save
them: an ellipse, a rounded rectangle, a filled arc (its outline stroked, its wedge filled), an
isosceles triangle and a circle drawn by an "al" path. Every shape is 144 x 96 points, filled with a
colour of its own and stroked in black, for the tests that compare the PDF and the rendered pages.

Boxes (points from the page's top left; the page is US Letter):
  ellipse          72,  72   red      FF0000
  rounded rect    288,  72   blue     0000FF   arc size 0.3
  arc              72, 252   green    00A000   a quarter ellipse, centre at its bottom left
  triangle        288, 252   orange   FFA000   apex at the top centre
  circle path      72, 432   purple   800080

Usage: make_xml_preset_shapes.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word" mc:Ignorable="wps"')
EMU_PER_PT = 12700
W, H = 144, 96

ARC_TYPE = ('<v:shapetype id="_x0000_t19" coordsize="21600,21600" o:spt="19" '
            'path="wr-21600,,21600,43200,,,21600,21600nfewr-21600,,21600,43200,,,21600,21600l,21600nsxe">'
            '<v:path o:connecttype="none"/></v:shapetype>')
TRIANGLE_TYPE = ('<v:shapetype id="_x0000_t5" coordsize="21600,21600" o:spt="5" adj="10800" '
                 'path="m@0,l,21600r21600,xe"><v:formulas><v:f eqn="val #0"/><v:f eqn="prod #0 1 2"/>'
                 '<v:f eqn="sum @1 10800 0"/></v:formulas><v:path gradientshapeok="t" o:connecttype="custom"/>'
                 '</v:shapetype>')
CIRCLE_TYPE = ('<v:shapetype id="_x0000_t3" coordsize="21600,21600" o:spt="3" '
               'path="al10800,10800,10800,10800,0,23592960xe"><v:path gradientshapeok="t" o:connecttype="rect"/>'
               '</v:shapetype>')


def style(x, y):
    return (f"position:absolute;margin-left:{x}pt;margin-top:{y}pt;width:{W}pt;height:{H}pt;z-index:1;"
            "mso-position-horizontal-relative:page;mso-position-vertical-relative:page")


def anchor(n, x, y, prst, colour, extra_av=""):
    return f"""<w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="{n}"
behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>
<wp:positionH relativeFrom="page"><wp:posOffset>{x * EMU_PER_PT}</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="page"><wp:posOffset>{y * EMU_PER_PT}</wp:posOffset></wp:positionV>
<wp:extent cx="{W * EMU_PER_PT}" cy="{H * EMU_PER_PT}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>
<wp:docPr id="{n}" name="Shape {n}"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{W * EMU_PER_PT}" cy="{H * EMU_PER_PT}"/></a:xfrm>
<a:prstGeom prst="{prst}"><a:avLst>{extra_av}</a:avLst></a:prstGeom><a:solidFill><a:srgbClr val="{colour}"/></a:solidFill>
<a:ln w="12700"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln></wps:spPr><wps:bodyPr/></wps:wsp>
</a:graphicData></a:graphic></wp:anchor></w:drawing>"""


def shape(n, x, y, prst, colour, vml, extra_av=""):
    return (f'<mc:AlternateContent><mc:Choice Requires="wps">{anchor(n, x, y, prst, colour, extra_av)}</mc:Choice>'
            f'<mc:Fallback><w:pict>{vml}</w:pict></mc:Fallback></mc:AlternateContent>')


fill = 'strokecolor="black" strokeweight="1pt"'
shapes = [
    shape(1, 72, 72, "ellipse", "FF0000",
          f'<v:oval id="s1" style="{style(72, 72)}" fillcolor="#ff0000" {fill}/>'),
    shape(2, 288, 72, "roundRect", "0000FF",
          f'<v:roundrect id="s2" style="{style(288, 72)}" arcsize="19661f" fillcolor="#0000ff" {fill}/>',
          '<a:gd name="adj" fmla="val 30000"/>'),
    shape(3, 72, 252, "arc", "00A000",
          ARC_TYPE + f'<v:shape id="s3" type="#_x0000_t19" style="{style(72, 252)}" filled="t" '
          f'fillcolor="#00a000" {fill}/>',
          '<a:gd name="adj1" fmla="val 16200000"/><a:gd name="adj2" fmla="val 0"/>'),
    shape(4, 288, 252, "triangle", "FFA000",
          TRIANGLE_TYPE + f'<v:shape id="s4" type="#_x0000_t5" style="{style(288, 252)}" '
          f'fillcolor="#ffa000" {fill}/>'),
    shape(5, 72, 432, "ellipse", "800080",
          CIRCLE_TYPE + f'<v:shape id="s5" type="#_x0000_t3" style="{style(72, 432)}" '
          f'fillcolor="#800080" {fill}/>'),
]

document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {NS}><w:body>
<w:p><w:r><w:t>Preset shapes</w:t></w:r><w:r>{''.join(shapes)}</w:r></w:p>
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out_dir, "xml_preset_shapes.docx"), document)

#!/usr/bin/python3
"""Writes xml_arrow_heads.docx: hand-written WordprocessingML with straight connectors carrying arrow
heads, each written twice as producers of later editions write them: an mc:AlternateContent whose
mc:Choice holds a DrawingML connector (a:headEnd at its start, a:tailEnd at its end) and whose
mc:Fallback holds the same connector as VML (v:stroke startarrow / endarrow), which is what a reader
of the fallback draws. Then two connectors in VML alone. Page: US Letter; every connector is placed
on the page, in points from its top left; lines are black.

  Horizontal, 2 pt, from x = 100 to x = 400, end heads long and wide (10 x 10 pt at 2 pt):
    y = 100  end: block (triangle);  start: oval, medium x medium (6 x 6 pt)
    y = 150  end: classic (stealth)
    y = 200  end: diamond
    y = 250  end: oval
    y = 300  end: open (arrow)
  VML alone:
    x = 480, from y = 100 down to y = 300, 2 pt, dashed, end: block long and wide, pointing down
    y = 350, from x = 100 to x = 400, a 0.25 pt hairline, end: block medium x medium

Usage: make_xml_arrow_heads.py OUTPUT_DIR
"""
import os
import sys

from docx_package import EMU, SHAPES_NS, write_docx

# Connectors are written as Word writes them: DrawingML in mc:Choice, VML in mc:Fallback.
NS = (SHAPES_NS + ' xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
      'xmlns:o="urn:schemas-microsoft-com:office:office" mc:Ignorable="w14"')

CONNECTOR_TYPE = ('<v:shapetype id="_x0000_t32" coordsize="21600,21600" o:spt="32" o:oned="t" '
                  'path="m,l21600,21600e" filled="f"><v:path arrowok="t" fillok="f" o:connecttype="none"/>'
                  '<o:lock v:ext="edit" shapetype="t"/></v:shapetype>')

# DrawingML's names for the VML heads.
DRAWING = {"block": "triangle", "classic": "stealth", "diamond": "diamond", "oval": "oval", "open": "arrow"}
DRAWING_SIZE = {"short": "sm", "narrow": "sm", "medium": "med", "long": "lg", "wide": "lg"}


def vml(n, x, y, w, h, weight, stroke, declare_type=False):
    return ((CONNECTOR_TYPE if declare_type else '')
            + f'<v:shape id="Connector{n}" o:spid="_x0000_s{1024 + n}" type="#_x0000_t32" o:connectortype="straight" '
            f'style="position:absolute;margin-left:{x}pt;margin-top:{y}pt;width:{w}pt;height:{h}pt;z-index:{n};'
            f'mso-position-horizontal-relative:page;mso-position-vertical-relative:page" '
            f'strokecolor="black" strokeweight="{weight}pt"><v:stroke {stroke}/><w10:wrap type="none"/></v:shape>')


def stroke_attrs(end, start=None):
    head, length, width = end
    out = f'endarrow="{head}" endarrowlength="{length}" endarrowwidth="{width}"'
    if start:
        out += f' startarrow="{start[0]}" startarrowlength="{start[1]}" startarrowwidth="{start[2]}"'
    return out


def line_end(tag, arrow):
    head, length, width = arrow
    return f'<a:{tag} type="{DRAWING[head]}" w="{DRAWING_SIZE[width]}" len="{DRAWING_SIZE[length]}"/>'


def connector(n, x, y, w, end, start=None, first=False):
    ends = (line_end("headEnd", start) if start else '') + line_end("tailEnd", end)
    choice = f"""<w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="{n}"
behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>
<wp:positionH relativeFrom="page"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="page"><wp:posOffset>{y * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{w * EMU}" cy="0"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>
<wp:docPr id="{n}" name="Straight Arrow Connector {n}"/><wp:cNvGraphicFramePr/>
<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvCnPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="0"/></a:xfrm>
<a:prstGeom prst="straightConnector1"><a:avLst/></a:prstGeom><a:ln w="25400"><a:solidFill><a:srgbClr val="000000"/>
</a:solidFill>{ends}</a:ln></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>"""
    fallback = f'<w:pict>{vml(n, x, y, w, 0, 2, stroke_attrs(end, start), first)}</w:pict>'
    return (f'<w:r><mc:AlternateContent><mc:Choice Requires="wps">{choice}</mc:Choice>'
            f'<mc:Fallback>{fallback}</mc:Fallback></mc:AlternateContent></w:r>')


BIG = ("long", "wide")
RUNS = [
    connector(1, 100, 100, 300, ("block",) + BIG, ("oval", "medium", "medium"), first=True),
    connector(2, 100, 150, 300, ("classic",) + BIG),
    connector(3, 100, 200, 300, ("diamond",) + BIG),
    connector(4, 100, 250, 300, ("oval",) + BIG),
    connector(5, 100, 300, 300, ("open",) + BIG),
    '<w:r><w:pict>' + vml(6, 480, 100, 0, 200, 2, 'dashstyle="dash" ' + stroke_attrs(("block",) + BIG))
    + '</w:pict></w:r>',
    '<w:r><w:pict>' + vml(7, 100, 350, 300, 0, 0.25, stroke_attrs(("block", "medium", "medium")))
    + '</w:pict></w:r>',
]

document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {NS}><w:body>
<w:p><w:r><w:t>Arrows</w:t></w:r>{"".join(RUNS)}</w:p>
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out_dir, "xml_arrow_heads.docx"), document)

#!/usr/bin/python3
"""Writes xml_cell_placed_boxes.docx: hand-written WordprocessingML with DrawingML and VML text
boxes anchored in a table cell and placed from the page, for the end-to-end test of objects laid
out in their cell (wp:anchor layoutInCell, VML o:allowincell, whose default is true). Page:
Letter, one-inch margins; paragraphs without spacing.

  1. "Above", then a table of two columns of 3 inches (cell margins 5.4 pt), one row whose second
     cell (from 288 points across) holds "Host" and anchors, in front of the text (wrapNone):
       - a box 72 x 36 pt holding "Kept", layoutInCell="1", placed 18 pt right of the page's left
         edge and 36 pt below its top: laid out in its cell, it stands 18 pt right of the cell's
         text and 36 pt below its paragraph;
       - a box 72 x 36 pt holding "Free", layoutInCell="0", placed 18 pt right of the page's left
         edge and 400 pt below its top: it stands there, on the page;
       - a VML text box 72 x 36 pt holding "VmlKept", without o:allowincell, placed 18 pt right of
         the page's left edge and 72 pt below its top: laid out in its cell, 18 pt right of the
         cell's text and 72 pt below its paragraph;
       - a VML text box 72 x 36 pt holding "VmlFree", o:allowincell="f", placed 18 pt right of the
         page's left edge and 450 pt below its top: it stands there, on the page.

Usage: make_xml_cell_placed_boxes.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"')
EMU = 12700  # a point


def box(n, text, in_cell, x, y):
    return f"""<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0"
relativeHeight="{n}" behindDoc="0" locked="0" layoutInCell="{in_cell}" allowOverlap="1">
<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="page"><wp:posOffset>{y * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{72 * EMU}" cy="{36 * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>
<wp:docPr id="{n}" name="Box {n}"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{72 * EMU}" cy="{36 * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:noFill/><a:ln><a:noFill/></a:ln></wps:spPr>
<wps:txbx><w:txbxContent><w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr><w:r><w:t>{text}</w:t></w:r></w:p></w:txbxContent></wps:txbx>
<wps:bodyPr wrap="square" lIns="0" tIns="0" rIns="0" bIns="0" anchor="t"><a:noAutofit/></wps:bodyPr></wps:wsp>
</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"""


def vml_box(n, text, allow, x, y):
    attr = f' o:allowincell="{allow}"' if allow else ""
    style = (f"position:absolute;margin-left:{x}pt;margin-top:{y}pt;width:72pt;height:36pt;z-index:{n};"
             "mso-position-horizontal:absolute;mso-position-horizontal-relative:page;"
             "mso-position-vertical:absolute;mso-position-vertical-relative:page")
    return (f'<w:r><w:pict><v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" '
            'path="m,l,21600r21600,l21600,xe"><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>'
            f'<v:shape id="VmlBox{n}" type="#_x0000_t202" style="{style}"{attr} filled="f" stroked="f">'
            '<v:textbox inset="0,0,0,0"><w:txbxContent><w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>'
            f'<w:r><w:t>{text}</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r>')


def p(content):
    return f'<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>{content}</w:p>'


def t(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def tbl(cells):
    grid = '<w:gridCol w:w="4320"/>' * len(cells)
    tcs = "".join(f'<w:tc><w:tcPr><w:tcW w:w="4320" w:type="dxa"/></w:tcPr>{c}</w:tc>' for c in cells)
    return ('<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblLayout w:type="fixed"/>'
            '<w:tblCellMar><w:left w:w="108" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar>'
            f'</w:tblPr><w:tblGrid>{grid}</w:tblGrid><w:tr>{tcs}</w:tr></w:tbl>')


body = [
    p(t("Above")),
    tbl([p(t("Left")), p(box(1, "Kept", 1, 18, 36) + box(2, "Free", 0, 18, 400) + vml_box(3, "VmlKept", "", 18, 72)
                        + vml_box(4, "VmlFree", "f", 18, 450) + t("Host"))]),
    p(t("After")),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
write_docx(os.path.join(sys.argv[1], "xml_cell_placed_boxes.docx"), document)

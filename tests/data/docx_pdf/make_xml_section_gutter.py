#!/usr/bin/python3
"""Writes xml_section_gutter.docx: hand-written WordprocessingML whose first section keeps a gutter
(room for the binding) beside its left margin and whose second keeps none, for the end-to-end test
of where text, headers, footers and floats stand across the page.

Both sections are US letter pages (612 x 792 pt) with 1 inch margins all round; the first has a
0.5 inch gutter, so its text frame runs from 108 pt to 540 pt, the second's from 72 pt to 540 pt.
Each section starts a page and shares the document's header (HeadMark, left-aligned) and footer
(FootMark, right-aligned). Every line is exactly 20 pt.

- Page 1 (gutter): GutterLeft, left-aligned; GutterRight, right-aligned; then a paragraph anchoring
  a 50 x 50 pt grey box placed 0 pt from the margin and 40 pt below the paragraph, text above and
  below it; then Filler, a line long enough to break only where the text frame ends.
- Page 2 (no gutter): PlainLeft, left-aligned; PlainRight, right-aligned.

Usage: make_xml_section_gutter.py OUTPUT_DIR
"""
import os
import sys

from docx_package import EMU, SHAPES_NS, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
SPACING = '<w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/>'


def para(text, jc="left", sect="", extra=""):
    run = f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>' if text else ""
    return f'<w:p><w:pPr>{SPACING}<w:jc w:val="{jc}"/>{sect}</w:pPr>{extra}{run}</w:p>'


def sect_pr(gutter):
    return ('<w:sectPr><w:headerReference w:type="default" r:id="rId1"/>'
            '<w:footerReference w:type="default" r:id="rId2"/><w:pgSz w:w="12240" w:h="15840"/>'
            '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" '
            f'w:footer="720" w:gutter="{gutter}"/></w:sectPr>')


box = f"""<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0"
relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">
<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="margin"><wp:posOffset>0</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="paragraph"><wp:posOffset>{40 * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{50 * EMU}" cy="{50 * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapTopAndBottom/>
<wp:docPr id="1" name="Box 1"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{50 * EMU}" cy="{50 * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="C0C0C0"/></a:solidFill><a:ln><a:noFill/></a:ln>
</wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"""

filler = " ".join(f"word{i:02d}" for i in range(1, 40))
body = (para("GutterLeft") + para("GutterRight", "right") + para("Anchor", extra=box) + para(filler)
        + para("", sect=sect_pr(720)) + para("PlainLeft") + para("PlainRight", "right"))
header = f'{XML}<w:hdr {SHAPES_NS} {R}>' + para("HeadMark") + '</w:hdr>'
footer = f'{XML}<w:ftr {SHAPES_NS} {R}>' + para("FootMark", "right") + '</w:ftr>'
document = f'{XML}<w:document {SHAPES_NS} {R}><w:body>{body}{sect_pr(0)}</w:body></w:document>'
out = os.path.join(sys.argv[1], "xml_section_gutter.docx")
write_docx(out, document, parts=[("header", header), ("footer", footer)])
print(out)

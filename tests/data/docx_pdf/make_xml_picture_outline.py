#!/usr/bin/python3
"""Writes xml_picture_outline.docx: hand-written WordprocessingML for the end-to-end test of a
picture's outline (a:ln in pic:spPr). The page is 300 x 300 pt with 50 pt margins; paragraphs
have no spacing.

  1. A black picture 100 x 50 pt in line whose outline is a red line 6 pt wide
     (<a:ln w="76200"><a:solidFill>FF0000</a:solidFill></a:ln>): drawn round the outside of the
     picture, so red stands just left and right of it.
  2. The same picture whose line names a width but no fill (<a:ln w="76200"/>): a picture has no
     style to colour such a line, so none is drawn.

Usage: make_xml_picture_outline.py OUTPUT_DIR
"""
import os
import sys

from docx_package import black_png, write_docx, NS

EMU = 12700  # a point


def picture(n, w, h, line):
    return f"""<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">
<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:docPr id="{n}" name="Picture {n}"/>
<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">
<pic:pic><pic:nvPicPr><pic:cNvPr id="{n}" name="black.png"/><pic:cNvPicPr/></pic:nvPicPr>
<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>
<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>{line}</pic:spPr></pic:pic></a:graphicData></a:graphic>
</wp:inline></w:drawing></w:r>"""


def p(content):
    return f'<w:p><w:pPr><w:spacing w:before="0" w:after="120" w:line="240" w:lineRule="auto"/></w:pPr>{content}</w:p>'


RED = '<a:ln w="76200"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:ln>'
body = p(picture(1, 100, 50, RED)) + p(picture(2, 100, 50, '<a:ln w="76200"/>'))
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {NS}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_picture_outline.docx"), document,
           images=[("rIdImg", "media/black.png", "image/png", black_png())])

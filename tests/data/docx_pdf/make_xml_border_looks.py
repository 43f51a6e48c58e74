#!/usr/bin/python3
"""Writes xml_border_looks.docx: hand-written WordprocessingML for the end-to-end test of how
broken and raised border styles are drawn. The page is 300 x 400 pt with 50 pt margins; each
paragraph is boxed on all four sides, 4 pt from its text:

  "Dashes"    dashSmallGap, half a point (w:sz="4")
  "Heavier"   dashSmallGap, a point (w:sz="8")
  "Raised"    threeDEmboss, 3 pt (w:sz="24")
  "Sunk"      threeDEngrave, 3 pt (w:sz="24")

Each dash is as thick as its border's width; an embossed line is darkest next to the text, an
engraved one darkest away from it, in shades of its colour (black here).

Usage: make_xml_border_looks.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx


def boxed(text, style, size):
    side = f'w:val="{style}" w:sz="{size}" w:space="4" w:color="000000"'
    borders = "".join(f'<w:{name} {side}/>' for name in ("top", "left", "bottom", "right"))
    return (f'<w:p><w:pPr><w:pBdr>{borders}</w:pBdr><w:spacing w:before="600" w:after="0"/>'
            f'<w:ind w:left="600" w:right="600"/></w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>')


body = (boxed("Dashes", "dashSmallGap", 4) + boxed("Heavier", "dashSmallGap", 8) +
        boxed("Raised", "threeDEmboss", 24) + boxed("Sunk", "threeDEngrave", 24))
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_border_looks.docx"), document)

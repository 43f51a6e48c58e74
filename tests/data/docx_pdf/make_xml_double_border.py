#!/usr/bin/python3
"""Writes xml_double_border.docx: hand-written WordprocessingML for the end-to-end test of a
paragraph boxed by a double border. The page is 300 x 300 pt with 50 pt margins; the paragraph
"Boxed" has double borders of 3 pt lines (w:sz="24") on all four sides, 4 pt from its text.

The box is two nested rectangles, 9 pt deep (line, gap, line): at each corner the outer lines
meet and the inner lines meet, and the gap between them stays clear.

Usage: make_xml_double_border.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

SIDE = 'w:val="double" w:sz="24" w:space="4" w:color="000000"'
borders = "".join(f'<w:{side} {SIDE}/>' for side in ("top", "left", "bottom", "right"))
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            '<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr></w:p>'
            f'<w:p><w:pPr><w:pBdr>{borders}</w:pBdr><w:spacing w:before="400" w:after="0"/>'
            '<w:ind w:left="600" w:right="600"/></w:pPr><w:r><w:t>Boxed</w:t></w:r></w:p>'
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_double_border.docx"), document)

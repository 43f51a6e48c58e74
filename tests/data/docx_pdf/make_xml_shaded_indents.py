#!/usr/bin/python3
"""Writes xml_shaded_indents.docx: hand-written WordprocessingML for the end-to-end test that a
paragraph's shading covers the paragraph where it stands, between its indents, as its box does.
The page is US Letter with 1-inch margins (text from 72 pt to 540 pt); every paragraph is shaded
red, its short word centred between its indents.

  "Indented": w:ind w:left 2880, w:right 1440 (shaded from 216 pt to 468 pt).
  "Reversed": w:bidi, w:ind w:left 2880 (its start, on the page's right), w:right 720 (shaded from
    108 pt to 396 pt).
  "Boxed": a 1 pt box 4 pt from the text on every side, w:ind w:left 1440 (the box's left line from
    139 pt to 140 pt, its right line from 544 pt to 545 pt, the shading within them).

Usage: make_xml_shaded_indents.py OUTPUT_DIR
"""
import os
import sys

from docx_package import letter_document, plain_styles, run, write_docx

SHADE = '<w:shd w:val="clear" w:color="auto" w:fill="FF0000"/>'
SIDE = 'w:val="single" w:sz="8" w:space="4" w:color="000000"'
BOX = f'<w:pBdr><w:top {SIDE}/><w:left {SIDE}/><w:bottom {SIDE}/><w:right {SIDE}/></w:pBdr>'


def p(text, ppr):
    # The schema's order: box, shading, direction, spacing, indents, alignment.
    return (f'<w:p><w:pPr>{ppr[0]}{SHADE}{ppr[1]}<w:spacing w:before="0" w:after="240"/>{ppr[2]}'
            f'<w:jc w:val="center"/></w:pPr>{run(text)}</w:p>')


body = [
    p("Indented", ("", "", '<w:ind w:left="2880" w:right="1440"/>')),
    p("Reversed", ("", "<w:bidi/>", '<w:ind w:left="2880" w:right="720"/>')),
    p("Boxed", (BOX, "", '<w:ind w:left="1440"/>')),
]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_shaded_indents.docx"), letter_document(body),
           parts=[("styles", plain_styles())])

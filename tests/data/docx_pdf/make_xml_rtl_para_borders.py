#!/usr/bin/python3
"""Writes xml_rtl_para_borders.docx: hand-written WordprocessingML for the end-to-end test that a
paragraph's box follows its text's edges in either direction. Every paragraph has a single 1 pt
box 4 pt from its text on every side; the page is US Letter with 1-inch margins (text from 72 pt
to 540 pt). In a right-to-left paragraph (w:bidi) w:ind w:left names its start, the page's right.

  "RtlStart": w:bidi, w:ind w:left 1440 (72 pt in from the right margin).
  "RtlEnd": w:bidi, w:ind w:right 1440 (72 pt in from the left margin).
  "RtlHanging": w:bidi, w:ind w:left 1440 w:hanging 720 (its box 36 pt in from the right).
  "LtrStart": left to right, w:ind w:left 1440 (72 pt in from the left margin).

Usage: make_xml_rtl_para_borders.py OUTPUT_DIR
"""
import os
import sys

from docx_package import letter_document, plain_styles, run, write_docx

SIDE = 'w:val="single" w:sz="8" w:space="4" w:color="000000"'
BOX = f'<w:pBdr><w:top {SIDE}/><w:left {SIDE}/><w:bottom {SIDE}/><w:right {SIDE}/></w:pBdr>'


def p(text, bidi, ind):
    # The schema's order: the box, the direction, the spacing, the indents.
    ppr = BOX + ("<w:bidi/>" if bidi else "") + '<w:spacing w:before="0" w:after="240"/>' + ind
    return f"<w:p><w:pPr>{ppr}</w:pPr>{run(text)}</w:p>"


body = [
    p("RtlStart", True, '<w:ind w:left="1440"/>'),
    p("RtlEnd", True, '<w:ind w:right="1440"/>'),
    p("RtlHanging", True, '<w:ind w:left="1440" w:hanging="720"/>'),
    p("LtrStart", False, '<w:ind w:left="1440"/>'),
]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_rtl_para_borders.docx"), letter_document(body),
           parts=[("styles", plain_styles())])

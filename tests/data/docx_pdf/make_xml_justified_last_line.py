#!/usr/bin/python3
"""Writes xml_justified_last_line.docx: hand-written WordprocessingML for the end-to-end test that
justifying widens the lines a paragraph runs on from, never the line that ends it, however nearly
that fills the column. Every paragraph is 11 pt Liberation Sans without spacing, on a Letter page
with one-inch margins (the column runs from x 72 to 540 pt); the list labels ("1.", "2.") are
left-aligned at the margin with the text at half an inch.

  1. "Alpha", numbered: where a label stands.
  2. A justified paragraph of two lines, each some 95 % of the column and ending in the word
     "too": the first widened out to the right margin, the last left as it is.
  3. "Beta", numbered, right after the justified paragraph.

Usage: make_xml_justified_last_line.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, level, num_props, plain_styles, write_docx

# Thirteen words, some 95 % of the column: twice over they fill two lines, neither taking a word more.
LINE = " ".join(["justified"] * 9 + ["words", "fill", "this", "too"])


def numbered(text):
    return f'<w:p><w:pPr>{num_props(1)}</w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


body = [
    numbered("Alpha"),
    f'<w:p><w:pPr><w:jc w:val="both"/></w:pPr><w:r><w:t>{LINE} {LINE}</w:t></w:r></w:p>',
    numbered("Beta"),
]

numbering = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:numbering {W}>'
             f'<w:abstractNum w:abstractNumId="0">{level(0, "decimal", "%1.", 720, 720)}</w:abstractNum>'
             '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_justified_last_line.docx"), letter_document(body),
           parts=[("styles", plain_styles(spacing='w:before="0" w:after="0"')), ("numbering", numbering)])

#!/usr/bin/python3
"""Writes xml_float_line_steps.docx: hand-written WordprocessingML with a tall square-wrapped box
at the left of the column and a long paragraph beside it, under three kinds of line spacing, one
paragraph a page. Page: Letter, one-inch margins (the column runs from 72 to 540 points across);
text 12 pt Liberation Serif, whose lines are taller than its ascent and descent (the font's
leading); no space before or after. Each box is grey C0C0C0, 150 points wide, placed at the
column's left edge and its paragraph's top, no distance from the text.

  1. "alpha" x 350, spacing 1.15 lines (w:line="276" auto), the box 260 points tall.
  2. "beta" x 350, at least 12 points (less than the font's own line: lines of the font's
     height), the box 245 points tall.
  3. "gamma" x 350, exactly 15 points, the box 250 points tall.

Each box ends a few points above the top of a line: the lines beside it start at 222 points across,
and the first line wholly below it runs the whole column from 72, as does every line after it.

Usage: make_xml_float_line_steps.py OUTPUT_DIR
"""
import os
import sys

from docx_package import SHAPES_NS as NS, grey_box, letter_document, run as t, write_docx

STYLES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
          '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif"/>'
          '<w:sz w:val="24"/></w:rPr></w:rPrDefault>'
          '<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr></w:pPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '</w:styles>')


def paragraph(n, word, spacing, height, first):
    ppr = f'<w:pPr>{"" if first else "<w:pageBreakBefore/>"}<w:spacing {spacing}/></w:pPr>'
    return f'<w:p>{ppr}{grey_box(n, 0, 0, 150, height)}{t(" ".join([word] * 350))}</w:p>'


body = [
    paragraph(1, "alpha", 'w:line="276" w:lineRule="auto"', 260, True),
    paragraph(2, "beta", 'w:line="240" w:lineRule="atLeast"', 245, False),
    paragraph(3, "gamma", 'w:line="300" w:lineRule="exact"', 250, False),
]
out = os.path.join(sys.argv[1], "xml_float_line_steps.docx")
write_docx(out, letter_document(body, NS), parts=[("styles", STYLES)])
print(out)

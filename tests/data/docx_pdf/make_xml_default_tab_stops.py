#!/usr/bin/python3
"""Writes xml_default_tab_stops.docx: hand-written WordprocessingML whose tabs go past the
paragraph's own stops to the document's default ones (w:defaultTabStop 720, every 36 pt), for the
end-to-end test that those stand at multiples of 36 pt from the margin, not from the last stop of
the paragraph's own nor from its indent. Page: Letter, one-inch margins (the text from 72 pt
across); 11 pt Liberation Sans, no paragraph spacing.

  1. A right stop at 2000 (100 pt): "Lead", tab, "RightEnd" ending at 172 pt, tab, "AfterStop" at
     the next default stop past it, 108 pt in (x 180), not 136 pt in.
  2. Indented 270 (13.5 pt), no stops of its own: "Ind", tab, "FromMargin" at the first default
     stop past "Ind", 36 pt in (x 108), not 49.5 pt in.

Usage: make_xml_default_tab_stops.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, plain_styles, run, write_docx

TAB = "<w:r><w:tab/></w:r>"
settings = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<w:settings {W}><w:defaultTabStop w:val="720"/></w:settings>')
body = [
    '<w:p><w:pPr><w:tabs><w:tab w:val="right" w:pos="2000"/></w:tabs></w:pPr>'
    + run("Lead") + TAB + run("RightEnd") + TAB + run("AfterStop") + '</w:p>',
    '<w:p><w:pPr><w:ind w:left="270"/></w:pPr>' + run("Ind") + TAB + run("FromMargin") + '</w:p>',
]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_default_tab_stops.docx"), letter_document(body),
           parts=[("styles", plain_styles()), ("settings", settings)])

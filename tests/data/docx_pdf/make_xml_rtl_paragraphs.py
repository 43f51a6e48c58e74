#!/usr/bin/python3
"""Writes xml_rtl_paragraphs.docx: hand-written WordprocessingML with right-to-left paragraphs
(w:bidi) aligned and indented from their start and their end, and one left-to-right paragraph,
for the test that a page written from it and read back keeps each paragraph's direction,
alignment and indents. In a right-to-left paragraph w:jc "left" and w:ind w:left name its start,
the right side of the page.

  "Start": w:bidi, w:jc left, w:ind w:left 720 (36 pt at its start).
  "End": w:bidi, w:jc right, w:ind w:right 360 (18 pt at its end).
  "Centre": w:bidi, w:jc center.
  "Plain": left to right, w:jc right, w:ind w:left 720.
  "Item": w:bidi, an item of a bullet list.

Usage: make_xml_rtl_paragraphs.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx, plain_styles, W

NUMBERING = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             f'<w:numbering {W}><w:abstractNum w:abstractNumId="0">'
             '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="*"/>'
             '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>'
             '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')


def p(text, ppr):
    return f'<w:p><w:pPr>{ppr}</w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


body = [
    p("Start", '<w:bidi/><w:ind w:left="720"/><w:jc w:val="left"/>'),
    p("End", '<w:bidi/><w:ind w:right="360"/><w:jc w:val="right"/>'),
    p("Centre", '<w:bidi/><w:jc w:val="center"/>'),
    p("Plain", '<w:ind w:left="720"/><w:jc w:val="right"/>'),
    p("Item", '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr><w:bidi/>'),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {W}><w:body>' + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_rtl_paragraphs.docx")
write_docx(out, document, parts=[("styles", plain_styles()), ("numbering", NUMBERING)])
print(out)

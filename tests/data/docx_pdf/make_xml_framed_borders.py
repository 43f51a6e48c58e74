#!/usr/bin/python3
"""Writes xml_framed_borders.docx: hand-written WordprocessingML with bordered paragraphs in
frames at the column's left, for the end-to-end test of how wide their borders run. Page: Letter,
one-inch margins (the column runs from 72 to 540 points).

  1. "Boxed" in a frame 2880 twentieths of a point (2 inches, 144 points) wide, single borders on
     all sides: its borders end 144 points into the column, not at the column's right edge.
  2. An empty paragraph, then "Snug" in a frame with no width: as wide as its text, so its top
     border ends near the word's right end.
  3. "Column" in a bordered paragraph without a frame: its border spans the column.

Usage: make_xml_framed_borders.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
BORDERS = ('<w:pBdr>' + ''.join(f'<w:{side} w:val="single" w:sz="12" w:space="1" w:color="000000"/>'
                                 for side in ("top", "left", "bottom", "right")) + '</w:pBdr>')


def p(text, frame=""):
    return (f'<w:p><w:pPr>{frame}{BORDERS}<w:spacing w:before="0" w:after="0"/></w:pPr>'
            f'<w:r><w:t>{text}</w:t></w:r></w:p>')


def frame(width=None):
    w = f' w:w="{width}"' if width else ""
    return f'<w:framePr{w} w:hSpace="180" w:wrap="around" w:vAnchor="text" w:hAnchor="text" w:y="1"/>'


body = [
    p("Boxed", frame(2880)),
    '<w:p/><w:p/><w:p/>',
    p("Snug", frame()),
    '<w:p/><w:p/><w:p/>',
    p("Column"),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_framed_borders.docx")
write_docx(out, document)
print(out)

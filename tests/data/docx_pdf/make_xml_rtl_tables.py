#!/usr/bin/python3
"""Writes xml_rtl_tables.docx: hand-written WordprocessingML with a right-to-left table
(w:bidiVisual) beside a left-to-right one, and right-to-left paragraphs with a border on one
side, for the test that a page written from it and read back keeps the table's direction, the
sides of its cells' borders and the sides of the paragraphs' borders.

In a right-to-left table the cells' w:left borders and margins name their start, which stands at
the right of the cell; a paragraph's w:pBdr w:left is the left side of the page in either
direction.

  The right-to-left table, one row: "Head" (a right-to-left paragraph) whose cell has a red
  w:left border only, then "Tail" (a left-to-right paragraph) whose cell has a blue w:right
  border only.
  The left-to-right table: one cell "Plain cell", w:left green.
  "Left box": w:bidi, w:pBdr w:left only (2 pt, 4 pt from the text).
  "Right box": w:bidi, w:pBdr w:right only (1 pt, no space).

Usage: make_xml_rtl_tables.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx, plain_styles, W


def p(text, ppr=""):
    return f'<w:p><w:pPr>{ppr}</w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


def border(side, colour, size=8, space=0):
    return f'<w:{side} w:val="single" w:sz="{size}" w:space="{space}" w:color="{colour}"/>'


def cell(width, borders, content):
    return (f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/><w:tcBorders>{borders}</w:tcBorders></w:tcPr>'
            f'{content}</w:tc>')


rtl_table = ('<w:tbl><w:tblPr><w:bidiVisual/><w:tblW w:w="4000" w:type="dxa"/></w:tblPr>'
             '<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid><w:tr>' +
             cell(2000, border("left", "FF0000"), p("Head", "<w:bidi/>")) +
             cell(2000, border("right", "0000FF"), p("Tail")) + '</w:tr></w:tbl>')
ltr_table = ('<w:tbl><w:tblPr><w:tblW w:w="2000" w:type="dxa"/></w:tblPr>'
             '<w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid><w:tr>' +
             cell(2000, border("left", "00FF00"), p("Plain cell")) + '</w:tr></w:tbl>')
body = [
    rtl_table,
    p(""),
    ltr_table,
    p("Left box", f'<w:pBdr>{border("left", "FF0000", 16, 4)}</w:pBdr><w:bidi/>'),
    p("Right box", f'<w:pBdr>{border("right", "0000FF")}</w:pBdr><w:bidi/>'),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {W}><w:body>' + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_rtl_tables.docx")
write_docx(out, document, parts=[("styles", plain_styles())])
print(out)

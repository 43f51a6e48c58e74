#!/usr/bin/python3
"""Writes xml_fixed_table_widths.docx: hand-written WordprocessingML for the end-to-end test that a
table of fixed layout is as wide as it says. 11 pt Liberation Sans without paragraph spacing, on a
Letter page with one-inch margins (a 468 pt text area from 72 pt).

  Full: fixed layout, 100 % wide (w:tblW 5000 pct), over a grid of two 75 pt columns (1500 twips
        each): the columns widen alike to fill the text, so "FullRight" stands 234 pt in.
  Kept: fixed layout, no width of its own, over the same grid: the columns stay 75 pt, so
        "KeptRight" stands 75 pt in.

Usage: make_xml_fixed_table_widths.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, letter_document, plain_styles, write_docx


def p(text):
    return f'<w:p><w:r><w:t>{text}</w:t></w:r></w:p>'


def table(tag, width):
    cell = lambda text: f'<w:tc><w:tcPr><w:tcW w:w="1500" w:type="dxa"/></w:tcPr>{p(text)}</w:tc>'
    return (f'<w:tbl><w:tblPr>{width}<w:tblLayout w:type="fixed"/>{TABLE_BORDERS}</w:tblPr><w:tblGrid>'
            '<w:gridCol w:w="1500"/><w:gridCol w:w="1500"/></w:tblGrid>'
            f'<w:tr>{cell(tag + "Left")}{cell(tag + "Right")}</w:tr></w:tbl>')


body = [table("Full", '<w:tblW w:w="5000" w:type="pct"/>'), p("Between"), table("Kept", ""), p("After")]
out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_fixed_table_widths.docx"), letter_document(body),
           parts=[("styles", plain_styles())])

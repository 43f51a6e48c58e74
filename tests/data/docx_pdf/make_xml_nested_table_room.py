#!/usr/bin/python3
"""Writes xml_nested_table_room.docx: hand-written WordprocessingML for the end-to-end test that a
table inside a cell stays within that cell. 11 pt Liberation Sans without paragraph spacing, on a
Letter page with one-inch margins (a 468 pt text area from 72 pt).

An autofit table of three 144 pt columns (2880 twips) holds "Left", then in its middle cell a
table of four 54 pt columns (1080 twips, 216 pt together: wider than the cell) holding "InA" to
"InD", then "Right". As HTML converters write them, neither table states a width. The inner
columns narrow alike to the middle cell, so "InD" stands left of "Right".

Usage: make_xml_nested_table_room.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, letter_document, plain_styles, write_docx


def p(text):
    return f'<w:p><w:r><w:t>{text}</w:t></w:r></w:p>'


def table(columns, cells):
    grid = ''.join(f'<w:gridCol w:w="{w}"/>' for w in columns)
    row = ''.join(f'<w:tc>{c}</w:tc>' for c in cells)
    return f'<w:tbl><w:tblPr>{TABLE_BORDERS}</w:tblPr><w:tblGrid>{grid}</w:tblGrid><w:tr>{row}</w:tr></w:tbl>'


inner = table([1080] * 4, [p("InA"), p("InB"), p("InC"), p("InD")])
body = [table([2880] * 3, [p("Left"), inner + p(""), p("Right")]), p("After")]
out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_nested_table_room.docx"), letter_document(body),
           parts=[("styles", plain_styles())])

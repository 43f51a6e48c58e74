#!/usr/bin/python3
"""Writes xml_table_edge_rows_15.docx: hand-written WordprocessingML of compatibility mode 15 (named
with the w:uri that other readers ask of it) for where each row of a table stands when its first
cell has a left margin of its own. Letter, one-inch margins (the text column from x 72 to 540 pt),
11 pt text, bordered tables of two 100 pt columns with w:tblInd 720 (36 pt) and the default 5.4 pt
cell margins (w:tblCellMar left 108):

  "BodyLine": a paragraph of the body, at the margin.
  First table: "RowDefault" in a first cell of the table's margin, "RowZero" in one whose own left
    margin (w:tcMar) is 0, "RowWide" in one whose own is 14.4 pt (288).
  Second table: "TopWide" in a first cell whose own left margin is 14.4 pt, in the first row;
    "TopNext" in the row below, of the table's margin.

Every row's left border stands at the margin plus the indent, each first cell's text its own
margin further in.

Usage: make_xml_table_edge_rows.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS as BORDERS, compat_settings, letter_document, plain_styles, write_docx


def p(text):
    return f'<w:p><w:r><w:t>{text}</w:t></w:r></w:p>'


def cell(text, left=None):
    mar = f'<w:tcMar><w:left w:w="{left}" w:type="dxa"/></w:tcMar>' if left is not None else ""
    return f'<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/>{mar}</w:tcPr>{p(text)}</w:tc>'


def table(rows):
    return ('<w:tbl><w:tblPr><w:tblW w:w="4000" w:type="dxa"/><w:tblInd w:w="720" w:type="dxa"/>'
            f'{BORDERS}<w:tblCellMar><w:left w:w="108" w:type="dxa"/><w:right w:w="108" w:type="dxa"/>'
            '</w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid>'
            + "".join(f'<w:tr>{cell(text, left)}{cell("x")}</w:tr>' for text, left in rows) + '</w:tbl>')


body = [
    p("BodyLine"),
    table([("RowDefault", None), ("RowZero", 0), ("RowWide", 288)]), p(""),
    table([("TopWide", 288), ("TopNext", None)]), p(""),
]

document = letter_document(body)


out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_table_edge_rows_15.docx"), document,
           parts=[("styles", plain_styles()), ("settings", compat_settings(15))])

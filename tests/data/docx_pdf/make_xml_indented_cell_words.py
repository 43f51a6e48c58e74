#!/usr/bin/python3
"""Writes xml_indented_cell_words.docx: hand-written WordprocessingML tables laid out to their
contents (no fixed layout) whose narrow middle column holds indented paragraphs, for the end-to-end
test that a column widens for its widest word together with the indents beside it. Page: Letter,
one-inch margins (468 pt of text); 12 pt Liberation Sans; every table as wide as the text, its
columns 20%, 10% and 70% of it (93.6, 46.8 and 327.6 pt), cells with their default margins of
5.4 pt a side. Rows: a name, a span of code points in the middle column, and "TableN" in the last
column, whose place tells the middle column's width.

  table 1  the middle cells' paragraphs indented 7.5 pt at each side: "0000" (some 26.7 pt) fits
           in the 36 pt between the cell's margins but not in the 21 pt the indents leave, so the
           column widens and each such word stays whole on one line ("0000", "-", "007F" one under
           the other, as narrow as the column may yet be)
  table 2  the same paragraphs with no indents: the column keeps its width
  table 3  the same indents, the left one given back to the first line (a hanging indent of
           7.5 pt) and the right one none: the text needs no more room than in table 2, and the
           column keeps its width

Usage: make_xml_indented_cell_words.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, letter_document, plain_styles, write_docx

ROWS = [("Basic Latin", "0000 - 007F"), ("Latin Supplement", "0080 - 00FF"), ("Greek", "0370 - 03FF")]


def table(n, ind):
    def cell(pct, text, ppr=""):
        return (f'<w:tc><w:tcPr><w:tcW w:w="{pct}" w:type="pct"/></w:tcPr><w:p><w:pPr>{ppr}</w:pPr>'
                f'<w:r><w:t>{text}</w:t></w:r></w:p></w:tc>')
    rows = "".join(f"<w:tr>{cell(1000, name)}{cell(500, span, ind)}{cell(3500, f'Table{n}')}</w:tr>"
                   for name, span in ROWS)
    return (f'<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/>{TABLE_BORDERS}</w:tblPr><w:tblGrid>'
            '<w:gridCol w:w="1872"/><w:gridCol w:w="936"/><w:gridCol w:w="6552"/></w:tblGrid>'
            f'{rows}</w:tbl><w:p/>')


body = [table(1, '<w:ind w:left="150" w:right="150"/>'), table(2, ""),
        table(3, '<w:ind w:left="150" w:hanging="150"/>')]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_indented_cell_words.docx"), letter_document(body),
           parts=[("styles", plain_styles(more="").replace('w:val="22"', 'w:val="24"'))])

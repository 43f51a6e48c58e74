#!/usr/bin/python3
"""Writes xml_split_cell_fills.docx: hand-written WordprocessingML for the end-to-end test that a
shaded cell whose row runs over a page break is filled behind its text on each page, down to the
page's last line, also when the cell holds a nested table. 11 pt Liberation Sans without
paragraph spacing, on a Letter page with one-inch margins.

One bordered table of one row and two 3-inch cells, each shaded light grey-blue (DDEBF7):
  the first holds sixty paragraphs "PlainN", more than a page holds;
  the second holds a nested table, unshaded and without borders, of sixty one-line rows
  "NestedN".
The row breaks at the foot of page 1; "After" follows the table on page 2.

Usage: make_xml_split_cell_fills.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, letter_document, plain_styles, write_docx


def p(text):
    return f'<w:p><w:r><w:t>{text}</w:t></w:r></w:p>'


FILL = '<w:shd w:val="clear" w:color="auto" w:fill="DDEBF7"/>'


def cell(content):
    return f'<w:tc><w:tcPr><w:tcW w:w="4320" w:type="dxa"/>{FILL}</w:tcPr>{content}</w:tc>'


nested = ('<w:tbl><w:tblPr><w:tblW w:w="3600" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="3600"/>'
          '</w:tblGrid>'
          + "".join(f'<w:tr><w:tc><w:tcPr><w:tcW w:w="3600" w:type="dxa"/></w:tcPr>{p(f"Nested{i}")}</w:tc></w:tr>'
                    for i in range(1, 61))
          + "</w:tbl>")
table = (f'<w:tbl><w:tblPr><w:tblW w:w="8640" w:type="dxa"/>{TABLE_BORDERS}</w:tblPr><w:tblGrid>'
         '<w:gridCol w:w="4320"/><w:gridCol w:w="4320"/></w:tblGrid><w:tr>'
         + cell("".join(p(f"Plain{i}") for i in range(1, 61))) + cell(nested + p("Closing"))
         + "</w:tr></w:tbl>")

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_split_cell_fills.docx"), letter_document([table, p("After")]),
           parts=[("styles", plain_styles())])

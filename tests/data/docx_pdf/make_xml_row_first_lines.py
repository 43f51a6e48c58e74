#!/usr/bin/python3
"""Writes xml_row_first_lines.docx: hand-written WordprocessingML with a table row at the foot of a
page whose cells open with different space before their first paragraph, as checklists put a
symbol in a narrow cell beside a spaced item. Page: Letter, one-inch margins (648 pt of text a
page); 11 pt Liberation Sans, no paragraph spacing (about 12.6 pt a line).

  1. Forty-eight lines of text ("Lead1" ... "Lead48"), about 607 pt: some 41 pt of the first page
     left.
  2. A bordered table of two columns, one row that may break across pages:
     left cell "LeftCell", no space before: its first line fits below the text;
     right cell "RightCell" with 36 pt before it: its first line does not.
     No cell can part its only line, so the row starts the second page whole.
  3. The paragraph "After".

Usage: make_xml_row_first_lines.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, letter_document, plain_styles, write_docx


def p(text, before=0):
    spacing = f'<w:pPr><w:spacing w:before="{before}"/></w:pPr>' if before else ""
    return f'<w:p>{spacing}<w:r><w:t>{text}</w:t></w:r></w:p>'


def cell(content):
    return f'<w:tc><w:tcPr><w:tcW w:w="4680" w:type="dxa"/></w:tcPr>{content}</w:tc>'


table = (f'<w:tbl><w:tblPr><w:tblW w:w="9360" w:type="dxa"/>{TABLE_BORDERS}</w:tblPr>'
         '<w:tblGrid><w:gridCol w:w="4680"/><w:gridCol w:w="4680"/></w:tblGrid>'
         '<w:tr>' + cell(p("LeftCell")) + cell(p("RightCell", before=720)) + '</w:tr></w:tbl>')
body = [p(f"Lead{i}") for i in range(1, 49)] + [table, p("After")]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_row_first_lines.docx"), letter_document(body),
           parts=[("styles", plain_styles())])

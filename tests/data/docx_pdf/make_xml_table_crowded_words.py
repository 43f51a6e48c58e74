#!/usr/bin/python3
"""Writes xml_table_crowded_words.docx: hand-written WordprocessingML with an autofit table as a
converter from Markdown writes one, a full-width table (w:tblW pct 5000) over a grid it sized from
the source, whose words cannot all fit: a wide first column and six narrow ones whose heading words
are each far wider than their column.

The page is 400 pt wide with 50 pt margins (300 pt of text, from x 50 to 350), the text 11 pt
Liberation Sans. The grid is 200 pt for the first column and six columns of 15 pt; cells have no
left margin and a 5 pt right margin. The heading row is "Name" and six words of about 70 pt
("Headingone" ... "Headingsix"); the second row's first cell is "Row one", its others "x".

The words of the narrow columns need about 450 pt between them, so some must break wherever the
columns stand. The first column is still the widest, as the file sizes it: "Row one" stays on one
line, and the table stays within the text.

Usage: make_xml_table_crowded_words.py OUTPUT_DIR
"""
import os
import sys

from docx_package import plain_styles, small_page_document, write_docx


def cell(text):
    return f'<w:tc><w:tcPr/><w:p><w:r><w:t>{text}</w:t></w:r></w:p></w:tc>'


HEADINGS = ["Headingone", "Headingtwo", "Headingthree", "Headingfour", "Headingfive", "Headingsix"]
body = ('<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/><w:tblCellMar><w:left w:w="0" w:type="dxa"/>'
        '<w:right w:w="100" w:type="dxa"/></w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w="4000"/>'
        + '<w:gridCol w:w="300"/>' * len(HEADINGS) + '</w:tblGrid>'
        + '<w:tr>' + cell("Name") + "".join(cell(h) for h in HEADINGS) + '</w:tr>'
        + '<w:tr>' + cell("Row one") + cell("x") * len(HEADINGS) + '</w:tr>'
        + '</w:tbl><w:p/>')
out = os.path.join(sys.argv[1], "xml_table_crowded_words.docx")
write_docx(out, small_page_document(body), parts=[("styles", plain_styles())])
print(out)

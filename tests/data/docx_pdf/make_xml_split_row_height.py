#!/usr/bin/python3
"""Writes xml_split_row_height.docx: hand-written WordprocessingML with a table row of at least
250 pt whose text runs on to a second page, for the end-to-end test of pagination there.

The pages are 300 x 400 pt with 50 pt margins (a body 300 pt tall). The one row holds Line01 ..
Line30, about 420 pt of text, so it fills page 1 and ends some 120 pt down page 2. The row took
more than its 250 pt on page 1 already, so it ends below Line30 and After, the paragraph after
the table, follows on page 2: two pages.

Usage: make_xml_split_row_height.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
SPACING = '<w:spacing w:before="0" w:after="0"/>'
SECT = ('<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
        'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>')


def para(text):
    return f'<w:p><w:pPr>{SPACING}</w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


cell = ('<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>' +
        "".join(para(f"Line{i:02d}") for i in range(1, 31)) + '</w:tc>')
table = ('<w:tbl><w:tblPr><w:tblW w:w="3000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/>'
         f'</w:tblGrid><w:tr><w:trPr><w:trHeight w:val="5000"/></w:trPr>{cell}</w:tr></w:tbl>')
document = f'{XML}<w:document {W}><w:body>{table}{para("After")}{SECT}</w:body></w:document>'
out = os.path.join(sys.argv[1], "xml_split_row_height.docx")
write_docx(out, document)
print(out)

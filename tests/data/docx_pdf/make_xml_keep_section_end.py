#!/usr/bin/python3
"""Writes xml_keep_section_end.docx: hand-written WordprocessingML whose first section ends with a
paragraph kept with the next one, after a table, for the end-to-end test of pagination there.

The pages are 300 x 400 pt with 50 pt margins (a body 300 pt tall). The first section holds a
table of eleven rows of exactly 25 pt (Row01..Row11, 275 pt) and then Kept, a paragraph kept with
the next, whose line still fits on the page. The second section starts a new page with Second,
a paragraph of three lines (Second, More, Last) that would not fit below Kept. The next paragraph
is on a new page anyway, so Kept stays on page 1 and Second starts page 2: two pages.

Usage: make_xml_keep_section_end.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
SPACING = '<w:spacing w:before="0" w:after="0"/>'
SECT = ('<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
        'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>')


def row(name):
    return (f'<w:tr><w:trPr><w:trHeight w:val="500" w:hRule="exact"/></w:trPr><w:tc><w:tcPr>'
            f'<w:tcW w:w="3000" w:type="dxa"/></w:tcPr><w:p><w:pPr>{SPACING}</w:pPr><w:r><w:t>{name}</w:t>'
            '</w:r></w:p></w:tc></w:tr>')


table = ('<w:tbl><w:tblPr><w:tblW w:w="3000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/>'
         '</w:tblGrid>' + "".join(row(f"Row{i:02d}") for i in range(1, 12)) + '</w:tbl>')
kept = f'<w:p><w:pPr><w:keepNext/>{SPACING}{SECT}</w:pPr><w:r><w:t>Kept</w:t></w:r></w:p>'
second = (f'<w:p><w:pPr>{SPACING}</w:pPr><w:r><w:t>Second</w:t><w:br/><w:t>More</w:t><w:br/>'
          '<w:t>Last</w:t></w:r></w:p>')
document = f'{XML}<w:document {W}><w:body>{table}{kept}{second}{SECT}</w:body></w:document>'
out = os.path.join(sys.argv[1], "xml_keep_section_end.docx")
write_docx(out, document)
print(out)

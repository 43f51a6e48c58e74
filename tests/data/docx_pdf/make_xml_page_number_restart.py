#!/usr/bin/python3
"""Writes xml_page_number_restart.docx: hand-written WordprocessingML whose sections restart their
page numbers, as reports with a front matter do, for the end-to-end page-number test.

Five pages, each with one word, and one footer "Foot <PAGE>" that every section names. The first section (page 1,
"One") names no numbering. The second (pages 2 and 3, "Two" and "Three") starts at 1 in lower-case
roman numerals. The third (page 4, "Four") starts at 5 in decimals; the last (page 5, "Five")
names no start and counts on. Printed, the footers read 1, i, ii, 5, 6.

Usage: make_xml_page_number_restart.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
PAGE = ('<w:footerReference w:type="default" r:id="rId1"/><w:pgSz w:w="6000" w:h="8000"/>'
        '<w:pgMar w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" w:footer="500" '
        'w:gutter="0"/>')


def para(text, sect=None):
    ppr = f'<w:pPr><w:sectPr>{sect}</w:sectPr></w:pPr>' if sect is not None else ''
    return f'<w:p>{ppr}<w:r><w:t>{text}</w:t></w:r></w:p>'


footer = (f'{XML}<w:ftr {W} {R}><w:p><w:r><w:t xml:space="preserve">Foot </w:t></w:r>'
          '<w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p></w:ftr>')
body = (para("One", PAGE) +
        para("Two") + '<w:p><w:r><w:br w:type="page"/></w:r></w:p>' +
        para("Three", PAGE + '<w:pgNumType w:fmt="lowerRoman" w:start="1"/>') +
        para("Four", PAGE + '<w:pgNumType w:start="5"/>') +
        para("Five"))
document = (f'{XML}<w:document {W} {R}><w:body>' + body +
            f'<w:sectPr>{PAGE}</w:sectPr></w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_page_number_restart.docx")
write_docx(out, document, parts=[("footer", footer)])
print(out)

#!/usr/bin/python3
"""Writes xml_resultless_page_fields.docx: hand-written WordprocessingML with page-number fields
saved without a result, as generators write them, for the end-to-end page-field test.

Two pages. The footer reads "Foot <PAGE> of <NUMPAGES>": the PAGE field has no separator at all
(begin, instruction, end) and NUMPAGES has a separator but nothing after it. The body's first page
holds "Cell <PAGE>" in a table cell, also without a result; the paragraph after the table opens
with a page break, so "Second" stands on page 2. Printed, page 1 shows "Cell 1" and "Foot 1 of 2",
page 2 "Second" and "Foot 2 of 2".

Usage: make_xml_resultless_page_fields.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def field(instr, separator):
    out = (f'<w:r><w:fldChar w:fldCharType="begin"/></w:r>'
           f'<w:r><w:instrText xml:space="preserve"> {instr} </w:instrText></w:r>')
    if separator:
        out += '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r/>'
    return out + '<w:r><w:fldChar w:fldCharType="end"/></w:r>'


footer = (f'{XML}<w:ftr {W} {R}><w:p>' + run("Foot ") + field("PAGE", False) + run(" of ")
          + field("NUMPAGES", True) + '</w:p></w:ftr>')
body = ('<w:tbl><w:tblGrid><w:gridCol w:w="3000"/></w:tblGrid><w:tr><w:tc><w:p>'
        + run("Cell ") + field("PAGE \\* ARABIC", True) + '</w:p></w:tc></w:tr></w:tbl>'
        '<w:p><w:r><w:br w:type="page"/></w:r>' + run("Second") + '</w:p>')
document = (f'{XML}<w:document {W} {R}><w:body>' + body +
            '<w:sectPr><w:footerReference w:type="default" r:id="rId1"/><w:pgSz w:w="6000" w:h="8000"/>'
            '<w:pgMar w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" '
            'w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_resultless_page_fields.docx")
write_docx(out, document, parts=[("footer", footer)])
print(out)

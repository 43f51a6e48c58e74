#!/usr/bin/python3
"""Writes xml_space_before_breaks.docx: hand-written WordprocessingML whose paragraphs with 20 pt of
space before open pages in each of the ways a page can start, for the end-to-end test of where
their text stands.

The pages are 300 x 400 pt with 50 pt margins (a body 300 pt tall); every line is exactly 20 pt.
Opening opens the document. Broken follows a paragraph that holds only a page break and has
10 pt of space after. Requested asks for a page break before itself. Sectioned opens a section
that starts a new page. Then Fill01 .. Fill13 fill the rest of that page (13 lines of 20 pt below
Sectioned's 40 pt), so Flowed, the paragraph after them, flows onto the next page by itself. Only Flowed drops its space before:
every other one stands 20 pt lower on its page than Flowed does.

Usage: make_xml_space_before_breaks.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
LINE = 'w:line="400" w:lineRule="exact"'
SECT = ('<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
        'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>')


def para(text, before=0, extra=""):
    return (f'<w:p><w:pPr>{extra}<w:spacing w:before="{before}" w:after="0" {LINE}/></w:pPr>'
            f'<w:r><w:t>{text}</w:t></w:r></w:p>')


body = [
    para("Opening", 400),
    f'<w:p><w:pPr><w:spacing w:before="0" w:after="200" {LINE}/></w:pPr><w:r><w:br w:type="page"/></w:r></w:p>',
    para("Broken", 400),
    para("Requested", 400, "<w:pageBreakBefore/>"),
    f'<w:p><w:pPr><w:spacing w:before="0" w:after="0" {LINE}/>{SECT}</w:pPr><w:r><w:t>Ending</w:t></w:r></w:p>',
    para("Sectioned", 400),
]
body += [para(f"Fill{i:02d}") for i in range(1, 14)]
body.append(para("Flowed", 400))
document = f'{XML}<w:document {W}><w:body>{"".join(body)}{SECT}</w:body></w:document>'
out = os.path.join(sys.argv[1], "xml_space_before_breaks.docx")
write_docx(out, document)
print(out)

#!/usr/bin/python3
"""Writes xml_page_fill.docx: hand-written WordprocessingML whose pages hold an exact number of
lines, for the end-to-end pagination test. The page is 300 x 300 pt with 50 pt margins, a body
200 pt tall; every paragraph is one line of exactly 20 pt with no space around it, so ten lines
fill a page to its bottom margin and the eleventh ("Eleven") starts page 2. The document has no
footnotes, so no room is kept for them.

Usage: make_xml_page_fill.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NAMES = ["One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten", "Eleven"]
PPR = '<w:pPr><w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/></w:pPr>'
body = "".join(f'<w:p>{PPR}<w:r><w:t>{n}</w:t></w:r></w:p>' for n in NAMES)
document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
            + body +
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_page_fill.docx")
write_docx(out, document)
print(out)

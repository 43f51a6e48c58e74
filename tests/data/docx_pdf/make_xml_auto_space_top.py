#!/usr/bin/python3
"""Writes xml_auto_space_top.docx: hand-written WordprocessingML for the end-to-end test of
automatic spacing (w:beforeAutospacing, as web-page converters write it) at the top of a document.
The page is 300 x 300 pt with 50 pt margins.

  1. "First", the document's first paragraph, with automatic space before: it stands at the top
     margin, as the first paragraph of a table cell does.
  2. "Second", with automatic space before and after: 14 pt below the first (the spacing of web
     pages' paragraphs between two paragraphs still applies).

Usage: make_xml_auto_space_top.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

AUTO = '<w:spacing w:before="100" w:beforeAutospacing="1" w:after="100" w:afterAutospacing="1"/>'


def p(text):
    return f'<w:p><w:pPr>{AUTO}</w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            f'{p("First")}{p("Second")}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_auto_space_top.docx"), document)

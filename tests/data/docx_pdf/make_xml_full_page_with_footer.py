#!/usr/bin/python3
"""Writes xml_full_page_with_footer.docx: hand-written WordprocessingML whose body lines fill the
page to the bottom margin exactly while a footer stays within its room, for the end-to-end test
that a footer that fits takes nothing from the body.

The pages are 300 x 400 pt with 50 pt margins (a body 300 pt tall) and the footer 25 pt from the
page's bottom edge, holding one line (Foot). Every line is exactly 20 pt with no space around it,
so the body's fifteen lines Line01..Line15 fill its 300 pt: one page.

Usage: make_xml_full_page_with_footer.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
SPACING = '<w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/>'
SECT = ('<w:sectPr><w:footerReference w:type="default" r:id="rId1"/><w:pgSz w:w="6000" w:h="8000"/>'
        '<w:pgMar w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" w:footer="500" '
        'w:gutter="0"/></w:sectPr>')


def para(text):
    return f'<w:p><w:pPr>{SPACING}</w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


footer = f'{XML}<w:ftr {W} {R}>{para("Foot")}</w:ftr>'
body = "".join(para(f"Line{i:02d}") for i in range(1, 16))
document = f'{XML}<w:document {W} {R}><w:body>{body}{SECT}</w:body></w:document>'
out = os.path.join(sys.argv[1], "xml_full_page_with_footer.docx")
write_docx(out, document, parts=[("footer", footer)])
print(out)

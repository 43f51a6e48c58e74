#!/usr/bin/python3
"""Writes xml_header_footer_room.docx: hand-written WordprocessingML whose header and footer are
taller than the room some sections leave for them, for the end-to-end test of the body's room.

Every line is exactly 20 pt with no space around it. The pages are 300 x 400 pt with the header
and footer 25 pt from the page's edges; the header holds four lines (HeadA..HeadD) and the footer
four (FootA..FootD), 80 pt each, so the header reaches down to 105 pt and the footer up to 295 pt.
The three sections share them and each starts a page:

    section  top/bottom margin  body from  body to  lines a page
    A        50 pt              105 pt     295 pt   9   (header and footer reach past the margins)
    B        145 pt             145 pt     255 pt   5   (both fit)
    C        100 pt             105 pt     295 pt   9   (the last section, the document's own)

Each section holds twelve lines named A01..A12, B01..B12, C01..C12.

Usage: make_xml_header_footer_room.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
SPACING = '<w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/>'


def para(text, sect=""):
    return f'<w:p><w:pPr>{SPACING}{sect}</w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


def sect_pr(margin):
    return ('<w:sectPr><w:headerReference w:type="default" r:id="rId1"/>'
            '<w:footerReference w:type="default" r:id="rId2"/><w:pgSz w:w="6000" w:h="8000"/>'
            f'<w:pgMar w:top="{margin}" w:right="1000" w:bottom="{margin}" w:left="1000" '
            'w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>')


def section(name, margin=None):
    lines = [f"{name}{i:02d}" for i in range(1, 13)]
    body = "".join(para(t) for t in lines[:-1])
    return body + para(lines[-1], sect_pr(margin) if margin else "")


header = f'{XML}<w:hdr {W} {R}>' + "".join(para(f"Head{c}") for c in "ABCD") + '</w:hdr>'
footer = f'{XML}<w:ftr {W} {R}>' + "".join(para(f"Foot{c}") for c in "ABCD") + '</w:ftr>'
document = (f'{XML}<w:document {W} {R}><w:body>' + section("A", 1000) + section("B", 2900) + section("C") +
            sect_pr(2000) + '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_header_footer_room.docx")
write_docx(out, document, parts=[("header", header), ("footer", footer)])
print(out)

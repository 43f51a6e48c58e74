#!/usr/bin/python3
"""Writes xml_header_widths_narrow_first.docx and xml_header_widths_wide_first.docx: hand-written
WordprocessingML whose sections differ in text width and share one header and one footer, for the
end-to-end test of headers and footers laid out at the width of the page they stand on.

The narrow section is a 300 x 400 pt portrait page, the wide one a 400 x 300 pt landscape page;
both have 50 pt margins (text from x = 50 to 250, and from 50 to 350) and the header and footer
25 pt from the page's edges. Each section starts a page with one body line, Body1 and Body2.

    header  HeadRight, right-aligned: it ends at each page's right margin;
            a line of about 265 pt of text (Wrap ... WrapEnd), one line on the wide page and two on the
            narrow one: each line is exactly 20 pt, so the header ends 65 pt down the wide page
            and 85 pt down the narrow one, and the body starts there;
    footer  "Page N" centred (N a PAGE field): its middle is each page's text middle, x = 150 on
            the narrow page and 200 on the wide one.

narrow_first has the narrow section first and the wide one last (the document's own section);
wide_first the other way round.

Usage: make_xml_header_widths.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
RPR = '<w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:sz w:val="20"/></w:rPr>'
SPACING = '<w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/>'


def run(text):
    return f'<w:r>{RPR}<w:t xml:space="preserve">{text}</w:t></w:r>'


def para(content, jc="left", sect=""):
    return f'<w:p><w:pPr>{SPACING}<w:jc w:val="{jc}"/>{sect}</w:pPr>{content}</w:p>'


def sect_pr(wide):
    w, h = (8000, 6000) if wide else (6000, 8000)
    orient = ' w:orient="landscape"' if wide else ""
    return ('<w:sectPr><w:headerReference w:type="default" r:id="rId1"/>'
            f'<w:footerReference w:type="default" r:id="rId2"/><w:pgSz w:w="{w}" w:h="{h}"{orient}/>'
            '<w:pgMar w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" '
            'w:footer="500" w:gutter="0"/></w:sectPr>')


wrap = " ".join(["Wrap"] + ["words"] * 5 + ["WrapEnd"])
header = (f'{XML}<w:hdr {W} {R}>' + para(run("HeadRight"), "right") + para(run(wrap)) + '</w:hdr>')
page = f'<w:fldSimple w:instr=" PAGE ">{run("1")}</w:fldSimple>'
footer = f'{XML}<w:ftr {W} {R}>' + para(run("Page ") + page, "center") + '</w:ftr>'

for name, first_wide in (("narrow_first", False), ("wide_first", True)):
    body = para(run("Body1"), sect=sect_pr(first_wide)) + para(run("Body2"))
    document = (f'{XML}<w:document {W} {R}><w:body>{body}{sect_pr(not first_wide)}</w:body></w:document>')
    out = os.path.join(sys.argv[1], f"xml_header_widths_{name}.docx")
    write_docx(out, document, parts=[("header", header), ("footer", footer)])
    print(out)

#!/usr/bin/python3
"""Writes xml_empty_page_fields.docx: hand-written WordprocessingML whose page numbers are simple
fields with no result, as server-side generators write their "Page X of Y" footers, for the
end-to-end test of fields computed at layout.

Three US letter pages, one paragraph each (Body1..Body3, a page break between them). The footer
reads "Page <PAGE> of <NUMPAGES>" with both as empty w:fldSimple elements; the header holds
"Sheet" and an empty PAGE field written self-closing with a field lock off, then "end"; the
body's first paragraph ends with an empty REF field to a bookmark the file lacks, which has
nothing to show.

Usage: make_xml_empty_page_fields.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def field(instr, attrs=""):
    return f'<w:fldSimple w:instr="{instr}"{attrs}/>'


page_break = '<w:p><w:r><w:br w:type="page"/></w:r></w:p>'
body = (f'<w:p>{run("Body1 ")}{field(" REF Nowhere ")}</w:p>' + page_break + f'<w:p>{run("Body2")}</w:p>' + page_break +
        f'<w:p>{run("Body3")}</w:p>')
sect = ('<w:sectPr><w:headerReference w:type="default" r:id="rId1"/>'
        '<w:footerReference w:type="default" r:id="rId2"/><w:pgSz w:w="12240" w:h="15840"/>'
        '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" '
        'w:footer="720" w:gutter="0"/></w:sectPr>')
UNLOCKED = ' w:fldLock="0"'
header = f'{XML}<w:hdr {W} {R}><w:p>{run("Sheet ")}{field("PAGE", UNLOCKED)}{run(" end")}</w:p></w:hdr>'
PAGE = field("PAGE \\* MERGEFORMAT")
PAGES = field("NUMPAGES \\* MERGEFORMAT")
footer = (f'{XML}<w:ftr {W} {R}><w:p><w:pPr><w:jc w:val="center"/></w:pPr>{run("Page ")}{PAGE}{run(" of ")}'
          f'{PAGES}</w:p></w:ftr>')
document = f'{XML}<w:document {W} {R}><w:body>{body}{sect}</w:body></w:document>'
out = os.path.join(sys.argv[1], "xml_empty_page_fields.docx")
write_docx(out, document, parts=[("header", header), ("footer", footer)])
print(out)

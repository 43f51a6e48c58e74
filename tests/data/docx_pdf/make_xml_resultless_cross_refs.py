#!/usr/bin/python3
"""Writes xml_resultless_cross_refs.docx: hand-written WordprocessingML with cross-reference and
section page-count fields saved without a result, as python-docx recipes and templating tools
write them, for the end-to-end field test and the DOCX round trip.

Five pages in two sections, the footer of both reading "Sec <SECTIONPAGES> Page <PAGE>", each
field begin, instruction and end. Page 1 holds:
  "Ref: <REF target \\h>."            begin, instruction, end: the bookmark's text
  "Simple: <REF target>"             no blank before the name, an empty result: a simple field
  "Page: <PAGEREF target \\h> and <PAGEREF target>"   no result, the second one an empty one
  "Kept: <PAGEREF target>=9 <REF target>=Old"          results the file gives, which stay
Pages 2 and 3 follow page breaks; page 3 holds the bookmark "target" round "Target heading" and
ends the first section; pages 4 and 5 form the second. Printed, page 1 reads "Ref: Target heading.
Simple: Target heading Page: 3 and 3 Kept: 9 Old" above "Sec 3 Page 1"; the second section's
footers read "Sec 2 Page 4" and "Sec 2 Page 5".

Usage: make_xml_resultless_cross_refs.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def field(instr, separator=False, result=None):
    out = (f'<w:r><w:fldChar w:fldCharType="begin"/></w:r>'
           f'<w:r><w:instrText xml:space="preserve">{instr}</w:instrText></w:r>')
    if separator or result is not None:
        out += '<w:r><w:fldChar w:fldCharType="separate"/></w:r>'
        out += run(result) if result is not None else '<w:r/>'
    return out + '<w:r><w:fldChar w:fldCharType="end"/></w:r>'


def para(content, ppr=""):
    return f'<w:p>{ppr}{content}</w:p>'


PAGE_BREAK = '<w:r><w:br w:type="page"/></w:r>'
SECT = ('<w:footerReference w:type="default" r:id="rId1"/><w:pgSz w:w="6000" w:h="8000"/>'
        '<w:pgMar w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" '
        'w:footer="500" w:gutter="0"/>')

footer = (f'{XML}<w:ftr {W} {R}>' + para(run("Sec ") + field(" SECTIONPAGES ") + run(" Page ")
                                        + field(" PAGE ")) + '</w:ftr>')
body = (para(run("Ref: ") + field(" REF target \\h ") + run("."))
        + para(run("Simple: ") + field("REF target", separator=True))
        + para(run("Page: ") + field(" PAGEREF target \\h ") + run(" and ")
               + field("PAGEREF target", separator=True))
        + para(run("Kept: ") + field(" PAGEREF target ", result="9") + run(" ")
               + field(" REF target ", result="Old") + PAGE_BREAK)
        + para(run("Middle") + PAGE_BREAK)
        + para('<w:bookmarkStart w:id="0" w:name="target"/>' + run("Target heading")
               + '<w:bookmarkEnd w:id="0"/>', f'<w:pPr><w:sectPr>{SECT}</w:sectPr></w:pPr>')
        + para(run("Fourth") + PAGE_BREAK)
        + para(run("Fifth")))
document = (f'{XML}<w:document {W} {R}><w:body>' + body + f'<w:sectPr>{SECT}</w:sectPr></w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_resultless_cross_refs.docx")
write_docx(out, document, parts=[("footer", footer)])
print(out)

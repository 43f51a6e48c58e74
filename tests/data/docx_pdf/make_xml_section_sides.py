#!/usr/bin/python3
"""Writes xml_section_sides.docx: hand-written WordprocessingML whose sections start on an odd or an
even page (w:sectPr/w:type oddPage, evenPage), for the tests that a section opens on the side it
asks for, a blank page standing in between when the section before ends on a page of the same
parity, and that the blank page is counted and shows the header and footer. Page: Letter, one-inch
margins, header and footer half an inch from the edges; 11 pt Liberation Sans.

  header  "Running" on every page;
  footer  "Folio" and the page number (a PAGE field) on every page;
  section 1 (next page)  "ChapterOne" on page 1;
  section 2 (odd page)   "ChapterTwo": page 1 is odd, so page 2 is blank and it opens page 3;
  section 3 (even page)  "ChapterThree": page 4 is even, so no blank page;
  section 4 (even page)  a one-cell table holding "ChapterFour": page 5 is blank, it opens page 6;
  section 5 (odd page)   "ChapterFive": page 7, no blank page.

Usage: make_xml_section_sides.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, W, plain_styles, run, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def sect_pr(kind):
    # The styles part is rId1, the header rId2 and the footer rId3 (write_docx's order).
    return ('<w:sectPr><w:headerReference w:type="default" r:id="rId2"/>'
            f'<w:footerReference w:type="default" r:id="rId3"/><w:type w:val="{kind}"/>'
            '<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" '
            'w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>')


def para(text, sect=""):
    ppr = f"<w:pPr>{sect}</w:pPr>" if sect else ""
    return f"<w:p>{ppr}{run(text)}</w:p>"


table = ('<w:tbl><w:tblPr><w:tblW w:w="4000" w:type="dxa"/>' + TABLE_BORDERS + '</w:tblPr>'
         '<w:tblGrid><w:gridCol w:w="4000"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="4000" w:type="dxa"/>'
         f'</w:tcPr>{para("ChapterFour")}</w:tc></w:tr></w:tbl>')
body = (para("ChapterOne", sect_pr("nextPage")) + para("ChapterTwo", sect_pr("oddPage"))
        + para("ChapterThree", sect_pr("evenPage")) + table + para("", sect_pr("evenPage"))
        + para("ChapterFive") + sect_pr("oddPage"))
document = f'{XML}<w:document {W} {R}><w:body>{body}</w:body></w:document>'
header = f'{XML}<w:hdr {W} {R}>{para("Running")}</w:hdr>'
page = f'<w:fldSimple w:instr=" PAGE ">{run("1")}</w:fldSimple>'
footer = f'{XML}<w:ftr {W} {R}><w:p>{run("Folio ")}{page}</w:p></w:ftr>'

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_section_sides.docx"), document,
           parts=[("styles", plain_styles()), ("header", header), ("footer", footer)])

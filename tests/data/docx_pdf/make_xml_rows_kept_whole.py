#!/usr/bin/python3
"""Writes xml_rows_kept_whole.docx: hand-written WordprocessingML whose table rows may not break
across pages (w:cantSplit), as forms and invoices keep an entry together. Page: Letter, one-inch
margins (648 pt of text a page); 11 pt Liberation Sans, no paragraph spacing (about 12.7 pt a line).

  1. Forty lines of text ("Lead1" ... "Lead40"), about 506 pt: some 140 pt of the first page left.
  2. A bordered table of one column:
     row 1, kept whole: "KeptFirst", eighteen lines "kept", "KeptLast" (about 250 pt): it does not
       fit below the text, so it starts the second page;
     row 2, not kept: "FreeFirst", sixty lines "free", "FreeLast": it runs on to the third page;
     row 3, kept whole but taller than a page (sixty lines "tall" between "TallFirst" and
       "TallLast"): it is parted as an ordinary row, where it comes.

Usage: make_xml_rows_kept_whole.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, letter_document, plain_styles, write_docx


def p(text):
    return f'<w:p><w:r><w:t>{text}</w:t></w:r></w:p>'


def row(first, word, lines, last, kept):
    tr_pr = "<w:trPr><w:cantSplit/></w:trPr>" if kept else ""
    paras = p(first) + p(word) * lines + p(last)
    return f'<w:tr>{tr_pr}<w:tc><w:tcPr><w:tcW w:w="9360" w:type="dxa"/></w:tcPr>{paras}</w:tc></w:tr>'


table = (f'<w:tbl><w:tblPr><w:tblW w:w="9360" w:type="dxa"/>{TABLE_BORDERS}</w:tblPr>'
         '<w:tblGrid><w:gridCol w:w="9360"/></w:tblGrid>'
         + row("KeptFirst", "kept", 18, "KeptLast", True)
         + row("FreeFirst", "free", 60, "FreeLast", False)
         + row("TallFirst", "tall", 60, "TallLast", True) + '</w:tbl>')
body = [p(f"Lead{i}") for i in range(1, 41)] + [table, p("After")]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_rows_kept_whole.docx"), letter_document(body),
           parts=[("styles", plain_styles())])

#!/usr/bin/python3
"""Writes xml_page_break_before.docx: hand-written WordprocessingML whose paragraphs ask for a new
page before them or for their lines to stay on one page, for the end-to-end test of those requests.

The pages are 300 x 400 pt with 50 pt margins (a body 300 pt tall), and every line is exactly
20 pt (fifteen a page), without space between paragraphs.

- Page 1: Opening asks for a page break before, but opens the document: no empty page comes
  before it. Alpha follows.
- Page 2: Broken asks for the break itself; then a table whose second row's paragraph Celled asks
  for one too (a break inside a table is not taken; a table whose first cell asks for one starts a
  page whole, as make_pydocx_section_breaks.py shows).
- Page 3: Styled takes the break from its style NewPage; Overridden has that style but turns the
  request off, so it follows on page 3; then ten filler lines (Fill01..Fill10): twelve lines used,
  three left.
- Page 4: Together, a paragraph of four lines (Together, Two, Three, Four) that keeps its lines
  together: three would fit on page 3 (widow control alone would leave two there), so all four
  start page 4. Then Long, a paragraph of twenty lines that keeps its lines together: taller than
  a page, it starts below Together and breaks where the page fills.

Usage: make_xml_page_break_before.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
SECT = ('<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
        'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>')


def para(text, ppr=""):
    lines = text.split("|")
    runs = "<w:br/>".join(f"<w:t>{line}</w:t>" for line in lines)
    return f"<w:p><w:pPr>{ppr}</w:pPr><w:r>{runs}</w:r></w:p>"


table = ('<w:tbl><w:tblPr><w:tblW w:w="3000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/>'
         '</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>' + para("Rowed")
         + '</w:tc></w:tr><w:tr><w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>'
         + para("Celled", "<w:pageBreakBefore/>") + '</w:tc></w:tr></w:tbl>')
body = (para("Opening", "<w:pageBreakBefore/>") + para("Alpha")
        + para("Broken", "<w:pageBreakBefore/>") + table
        + para("Styled", '<w:pStyle w:val="NewPage"/>')
        + para("Overridden", '<w:pStyle w:val="NewPage"/><w:pageBreakBefore w:val="0"/>')
        + "".join(para(f"Fill{i:02d}") for i in range(1, 11))
        + para("Together|Two|Three|Four", "<w:keepLines/>")
        + para("|".join(["Long"] + [f"Line{i:02d}" for i in range(2, 21)]), "<w:keepLines/>")
        + para("Closing", SECT) + '<w:p><w:r><w:br w:type="page"/><w:t>Turned</w:t></w:r></w:p>')
document = f'{XML}<w:document {W}><w:body>{body}{SECT}</w:body></w:document>'
styles = (f'{XML}<w:styles {W}><w:docDefaults><w:pPrDefault><w:pPr>'
          '<w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/></w:pPr></w:pPrDefault>'
          '</w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
          '</w:style><w:style w:type="paragraph" w:styleId="NewPage"><w:name w:val="New Page"/>'
          '<w:basedOn w:val="Normal"/><w:pPr><w:pageBreakBefore/></w:pPr></w:style></w:styles>')
out = os.path.join(sys.argv[1], "xml_page_break_before.docx")
write_docx(out, document, parts=[("styles", styles)])
print(out)

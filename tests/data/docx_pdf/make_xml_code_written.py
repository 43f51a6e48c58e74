#!/usr/bin/python3
"""Writes xml_code_written.docx: hand-written WordprocessingML as libraries that build documents
from code write it, on Letter pages with 1-inch margins (the text column from 72 to 540 pt).

  - The styles part has empty defaults and no style or run names a font anywhere.
  - Page 1 (the first section, which refers to no header): "Name" then a run whose text starts
    with a tab character, "<TAB>Dated", under a right tab stop at the margin (9360 twips).
  - Then "BigWord" in the paragraph style "Big" (20 pt text), named by a w:pStyle whose own
    attribute comes first, as R's officer package writes it: <w:pStyle w:stlname="Big" w:val="Big"/>.
  - Page 2 (the second section): the only header reference, a header reading "LaterHeader".

Usage: make_xml_code_written.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
PAGE = '<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" ' \
       'w:header="708" w:footer="708" w:gutter="0"/>'

styles = (HEAD + f'<w:styles {NS}><w:docDefaults><w:rPrDefault/><w:pPrDefault/></w:docDefaults>'
          '<w:style w:type="paragraph" w:styleId="Normal" w:default="1"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="paragraph" w:styleId="Big"><w:name w:val="Big"/><w:basedOn w:val="Normal"/>'
          '<w:rPr><w:sz w:val="40"/></w:rPr></w:style>'
          '</w:styles>')
header = HEAD + f'<w:hdr {NS}><w:p><w:r><w:t>LaterHeader</w:t></w:r></w:p></w:hdr>'
document = (HEAD + f'<w:document {NS}><w:body>'
            '<w:p><w:pPr><w:tabs><w:tab w:val="right" w:pos="9360"/></w:tabs></w:pPr>'
            '<w:r><w:t xml:space="preserve">Name</w:t></w:r>'
            '<w:r><w:t xml:space="preserve">\tDated</w:t></w:r></w:p>'
            '<w:p><w:r><w:t>FirstPage</w:t></w:r></w:p>'
            '<w:p><w:pPr><w:pStyle w:stlname="Big" w:val="Big"/></w:pPr><w:r><w:t>BigWord</w:t></w:r></w:p>'
            f'<w:p><w:pPr><w:sectPr>{PAGE}</w:sectPr></w:pPr></w:p>'
            '<w:p><w:r><w:t>SecondPage</w:t></w:r></w:p>'
            f'<w:sectPr><w:headerReference w:type="default" r:id="rId2"/><w:type w:val="nextPage"/>{PAGE}'
            '</w:sectPr></w:body></w:document>')
write_docx(os.path.join(sys.argv[1], "xml_code_written.docx"), document,
           parts=[("styles", styles), ("header", header)])

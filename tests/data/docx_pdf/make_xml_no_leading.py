#!/usr/bin/python3
"""Writes hand-written WordprocessingML for the end-to-end tests of lines set without their fonts'
external leading (w:compat/w:noLeading, which several producers write). Each file holds twelve
one-line paragraphs, "Line01" to "Line12", of 24 pt Liberation Serif (a face whose hhea line gap
asks for about 0.04 em beyond its Windows ascent and descent) with single spacing and no space
around paragraphs, then a one-row table whose cell holds "CellA" and "CellB" on two lines.

  xml_no_leading.docx: the settings carry <w:noLeading/> (beside a compatibility mode): lines
    stand 2268/2048 em (about 26.6 pt) apart, in the body and in the cell alike.
  xml_no_leading_off.docx: the same with <w:noLeading w:val="0"/>, the setting switched off:
    lines keep the leading, 2355/2048 em (about 27.6 pt) apart.

Usage: make_xml_no_leading.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

STYLES = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}><w:docDefaults>'
          '<w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif"/>'
          '<w:sz w:val="48"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>'
          '<w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
          '</w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
          '<w:name w:val="Normal"/></w:style></w:styles>')

PAGE = ('<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" '
        'w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>')


def document():
    body = "".join(f'<w:p><w:r><w:t>Line{i:02d}</w:t></w:r></w:p>' for i in range(1, 13))
    body += ('<w:tbl><w:tblPr><w:tblW w:w="4000" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/>'
             '<w:bottom w:w="0" w:type="dxa"/></w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w="4000"/>'
             '</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="4000" w:type="dxa"/></w:tcPr>'
             '<w:p><w:r><w:t>CellA</w:t></w:r></w:p><w:p><w:r><w:t>CellB</w:t></w:r></w:p></w:tc></w:tr></w:tbl>'
             '<w:p/>')
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>{body}'
            f'<w:sectPr>{PAGE}</w:sectPr></w:body></w:document>')


def settings(no_leading):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:settings {W}><w:compat>{no_leading}'
            '<w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" '
            'w:val="14"/></w:compat></w:settings>')


out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
for name, element in (("xml_no_leading", "<w:noLeading/>"), ("xml_no_leading_off", '<w:noLeading w:val="0"/>')):
    write_docx(os.path.join(out, name + ".docx"), document(),
               parts=[("styles", STYLES), ("settings", settings(element))])

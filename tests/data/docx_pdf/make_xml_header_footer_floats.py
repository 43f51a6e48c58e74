#!/usr/bin/python3
"""Writes xml_header_footer_floats.docx: hand-written WordprocessingML with VML text boxes anchored
in a header and a footer, for the end-to-end tests of where such floats stand on the page. The
page is 300 x 500 pt with 50 pt margins, the header 20 pt below the page's top edge and the
footer 20 pt above its bottom edge; paragraphs of exact 20 pt lines with no space around them.

  Header: a paragraph "Head" (from 20 to 40 pt) anchoring the box "HeadBox" 60 pt below the
  paragraph's top (mso-position-vertical-relative:text): it stands from 80 pt down.
  Footer: a paragraph "Foot" (from 460 to 480 pt) anchoring the box "PagedBox" 200 pt below the
  page's top edge (mso-position-vertical-relative:page), and the box "RaisedBox" 60 pt above the
  paragraph's top (from 400 pt down).
  Body: one paragraph "Body".

Usage: make_xml_header_footer_floats.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word"')
EXACT = '<w:pPr><w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/></w:pPr>'


def vml_box(ident, text, top_pt, relative):
    # A text box 100 x 30 pt at the margin's left, top_pt below the top of what it is placed from.
    style = (f"position:absolute;margin-left:0;margin-top:{top_pt}pt;width:100pt;height:30pt;"
             f"z-index:{ident};mso-position-horizontal:left;mso-position-horizontal-relative:margin;"
             f"mso-position-vertical:absolute;mso-position-vertical-relative:{relative}")
    return (f'<w:r><w:pict><v:shape id="box{ident}" type="#_x0000_t202" style="{style}" '
            f'strokecolor="black"><v:textbox><w:txbxContent><w:p><w:r><w:t>{text}</w:t></w:r></w:p>'
            f'</w:txbxContent></v:textbox><w10:wrap type="none"/></v:shape></w:pict></w:r>')


def para(content):
    return f'<w:p>{EXACT}{content}</w:p>'


def t(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + para(t("Body")) +
            '<w:sectPr><w:headerReference w:type="default" r:id="rId1"/>'
            '<w:footerReference w:type="default" r:id="rId2"/>'
            '<w:pgSz w:w="6000" w:h="10000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="400" w:footer="400" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
header = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:hdr {NS}>'
          + para(vml_box(1, "HeadBox", 60, "text") + t("Head")) + '</w:hdr>')
footer = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:ftr {NS}>'
          + para(vml_box(2, "PagedBox", 200, "page") + vml_box(3, "RaisedBox", -60, "text") + t("Foot"))
          + '</w:ftr>')
out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                   "xml_header_footer_floats.docx")
write_docx(out, document, parts=[("header", header), ("footer", footer)])
print(out)

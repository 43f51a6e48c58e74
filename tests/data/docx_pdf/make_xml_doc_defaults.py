#!/usr/bin/python3
"""Writes xml_doc_defaults.docx: hand-written WordprocessingML whose document defaults
(w:docDefaults) carry what no style repeats, for the end-to-end test of defaults that apply to
every paragraph and run. The page is 300 x 300 pt with 50 pt margins (a body 200 pt tall).

The paragraph defaults: keep with the next paragraph, a 1.5 pt bottom border 1 pt below the text,
a right tab stop at 150 pt with a dot leader, contextual spacing, exact 12 pt lines and 12 pt after.
The run defaults: 11 pt Liberation Sans (ASCII, hAnsi and complex-script faces apart), complex
script bold (w:bCs). Normal states nothing; "Loose" (based on Normal) turns the keep and the
border off and has no space after.

  "Name<tab>Value"  Normal: "Value" ends at the 150 pt stop, dots lead to it
  "Second"          Normal: no space between it and the row above (contextual spacing); the
                    border is drawn below it, the last of the two
  "Heavy"           Loose, a right-to-left run: bold by the defaults' w:bCs
  "Heavy"           Loose, a right-to-left run with w:bCs off: plain
  fourteen "Filler" Loose, the first starting page 2
  "Kept"            Normal, on the last row of page 2 without its keep
  "Follower"        Loose, which does not fit on page 2: "Kept" goes to page 3 with it

Usage: make_xml_doc_defaults.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

BORDER = '<w:pBdr><w:bottom w:val="single" w:sz="12" w:space="1" w:color="000000"/></w:pBdr>'
styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}>'
          '<w:docDefaults><w:rPrDefault><w:rPr>'
          '<w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans" w:cs="Liberation Sans"/>'
          '<w:bCs/><w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr></w:rPrDefault>'
          '<w:pPrDefault><w:pPr><w:keepNext/>' + BORDER +
          '<w:tabs><w:tab w:val="right" w:leader="dot" w:pos="3000"/></w:tabs>'
          '<w:spacing w:before="0" w:after="240" w:line="240" w:lineRule="exact"/>'
          '<w:contextualSpacing/></w:pPr></w:pPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="paragraph" w:styleId="Loose"><w:name w:val="Loose"/><w:basedOn w:val="Normal"/>'
          '<w:pPr><w:keepNext w:val="0"/><w:pBdr><w:bottom w:val="nil"/></w:pBdr>'
          '<w:spacing w:after="0"/></w:pPr></w:style>'
          '</w:styles>')


def para(text, style=None, rpr=""):
    ppr = f'<w:pPr><w:pStyle w:val="{style}"/></w:pPr>' if style else ""
    run = f'<w:r>{f"<w:rPr>{rpr}</w:rPr>" if rpr else ""}<w:t xml:space="preserve">{text}</w:t></w:r>'
    return f"<w:p>{ppr}{run}</w:p>"


body = ['<w:p><w:r><w:t>Name</w:t></w:r><w:r><w:tab/><w:t>Value</w:t></w:r></w:p>',
        para("Second"),
        para("Heavy", "Loose", "<w:rtl/>"),
        para("Heavy", "Loose", '<w:bCs w:val="0"/><w:rtl/>')]
body.append('<w:p><w:pPr><w:pStyle w:val="Loose"/><w:pageBreakBefore/></w:pPr><w:r><w:t>Filler</w:t></w:r></w:p>')
body += [para("Filler", "Loose") for _ in range(13)]
body += [para("Kept"), para("Follower", "Loose")]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_doc_defaults.docx"), document, parts=[("styles", styles)])

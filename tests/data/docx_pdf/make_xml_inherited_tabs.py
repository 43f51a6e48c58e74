#!/usr/bin/python3
"""Writes xml_inherited_tabs.docx: hand-written WordprocessingML whose paragraphs take their
centred and right tab stops from a style they are based on, for the end-to-end tab test.

The page is 300 x 400 pt with 50 pt margins (a text area 200 pt wide). The style "Stops" sets a
centred stop at 100 pt and a right one at 200 pt; "Derived" is based on it and "Deeper" on
"Derived", neither stating stops of its own. The default paragraph style "Normal" has the same
two stops. Each paragraph is NAMEl<tab>NAMEc<tab>NAMEr:

    Own      body    style Stops
    Derived  body    style Derived
    Deeper   footer  style Deeper
    Plain    body    no paragraph properties (so of style Normal)
    Bare     body    paragraph properties naming no style
    Added    body    no style, its own left stop at 40 pt: NAMEl<tab>NAMEa<tab>NAMEc<tab>NAMEr

so every NAMEc is centred on x = 150 pt, every NAMEr ends at x = 250 pt and Addeda starts at
x = 90 pt. Two more paragraphs, Hangl<tab>Hangs and Firstl<tab>Firsts, have a left stop of their
own at 60 pt, the first with a hanging indent of 30 pt (left 30 pt), the second with a first-line
indent of 20 pt: their first rows start at x = 50 and 70 pt, and both NAMEs start at x = 110 pt.

Usage: make_xml_inherited_tabs.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def para(style, name):
    return (f'<w:p><w:pPr><w:pStyle w:val="{style}"/></w:pPr><w:r><w:t>{name}l</w:t></w:r>'
            f'<w:r><w:tab/><w:t>{name}c</w:t></w:r><w:r><w:tab/><w:t>{name}r</w:t></w:r></w:p>')


def unstyled(name, ppr):
    extra = f'<w:r><w:tab/><w:t>{name}a</w:t></w:r>' if "w:tabs" in (ppr or "") else ""
    return (f'<w:p>{ppr or ""}<w:r><w:t>{name}l</w:t></w:r>{extra}'
            f'<w:r><w:tab/><w:t>{name}c</w:t></w:r><w:r><w:tab/><w:t>{name}r</w:t></w:r></w:p>')


def indented(name, ind):
    return (f'<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="1200"/></w:tabs>{ind}</w:pPr>'
            f'<w:r><w:t>{name}l</w:t></w:r><w:r><w:tab/><w:t>{name}s</w:t></w:r></w:p>')


def style(sid, based_on, ppr=""):
    return (f'<w:style w:type="paragraph" w:styleId="{sid}"><w:name w:val="{sid}"/>'
            f'<w:basedOn w:val="{based_on}"/><w:pPr>{ppr}</w:pPr></w:style>')


styles = (f'{XML}<w:styles {W}>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:pPr>'
          '<w:tabs><w:tab w:val="center" w:pos="2000"/><w:tab w:val="right" w:pos="4000"/></w:tabs>'
          '<w:spacing w:after="0"/></w:pPr></w:style>'
          + style("Stops", "Normal",
                  '<w:tabs><w:tab w:val="center" w:pos="2000"/><w:tab w:val="right" w:pos="4000"/></w:tabs>')
          + style("Derived", "Stops", '<w:spacing w:after="0"/>')
          + style("Deeper", "Derived", '<w:jc w:val="left"/>')
          + '</w:styles>')
footer = f'{XML}<w:ftr {W} {R}>' + para("Deeper", "Deeper") + '</w:ftr>'
document = (f'{XML}<w:document {W} {R}><w:body>' + para("Stops", "Own") + para("Derived", "Derived") +
            unstyled("Plain", None) + unstyled("Bare", '<w:pPr><w:jc w:val="left"/></w:pPr>') +
            unstyled("Added", '<w:pPr><w:tabs><w:tab w:val="left" w:pos="800"/></w:tabs></w:pPr>') +
            indented("Hang", '<w:ind w:left="600" w:hanging="600"/>') +
            indented("First", '<w:ind w:firstLine="400"/>') +
            '<w:sectPr><w:footerReference w:type="default" r:id="rId2"/><w:pgSz w:w="6000" w:h="8000"/>'
            '<w:pgMar w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" '
            'w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_inherited_tabs.docx")
write_docx(out, document, parts=[("styles", styles), ("footer", footer)])
print(out)

#!/usr/bin/python3
"""Writes xml_page_field_tabs.docx: hand-written WordprocessingML with page-number fields after a
right tab stop and in centred and right-aligned paragraphs, for the end-to-end page-field test.

The page is 300 x 400 pt with 50 pt margins (a text area 200 pt wide, from x = 50 to x = 250), one
page long. Every paragraph holds a marker word, then a PAGE or NUMPAGES field whose result is 1:

    body    Rtab<tab>P <PAGE>          right stop at 200 pt: the number ends at x = 250
    footer  Ctr <PAGE> of <NUMPAGES>   centred: the four words' middle is x = 150
    footer  Rgt <PAGE>                 right-aligned: the number ends at x = 250

Usage: make_xml_page_field_tabs.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
RPR = '<w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:sz w:val="20"/></w:rPr>'


def run(text):
    return f'<w:r>{RPR}<w:t xml:space="preserve">{text}</w:t></w:r>'


def simple(instr):
    return f'<w:fldSimple w:instr=" {instr} ">{run("1")}</w:fldSimple>'


def para(ppr, content):
    return f'<w:p><w:pPr>{ppr}<w:spacing w:after="0"/></w:pPr>{content}</w:p>'


body = para('<w:tabs><w:tab w:val="right" w:pos="4000"/></w:tabs>',
            run("Rtab") + f'<w:r>{RPR}<w:tab/></w:r>' + run("P ") + simple("PAGE"))
footer = (f'{XML}<w:ftr {W} {R}>'
          + para('<w:jc w:val="center"/>', run("Ctr ") + simple("PAGE") + run(" of ") + simple("NUMPAGES"))
          + para('<w:jc w:val="right"/>', run("Rgt ") + simple("PAGE"))
          + '</w:ftr>')
document = (f'{XML}<w:document {W} {R}><w:body>' + body +
            '<w:sectPr><w:footerReference w:type="default" r:id="rId1"/><w:pgSz w:w="6000" w:h="8000"/>'
            '<w:pgMar w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" '
            'w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_page_field_tabs.docx")
write_docx(out, document, parts=[("footer", footer)])
print(out)

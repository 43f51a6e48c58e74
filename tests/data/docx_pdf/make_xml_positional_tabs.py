#!/usr/bin/python3
"""Writes xml_positional_tabs.docx: hand-written WordprocessingML whose headers and paragraphs
place text with positional tabs (w:ptab), which go to the start, middle or end of the text area
or of the room between a paragraph's indents, whatever tab stops the paragraph has.

The page is 300 x 400 pt with 50 pt margins (a text area from x = 50 to x = 250 pt). Each
paragraph is NAMEl<ptab>NAMEc<ptab>NAMEr, or as given:

    Head    header  centre and right to the margins: Headc centred on x = 150, Headr ends at 250
    Body    body    the same
    Stops   body    the same, under own stops (left at 30 pt, right at 100 pt) the tabs ignore
    Ind     body    indents of 20 pt left and 40 pt right, tabs to the indents: Indc centred on
                    x = 140, Indr ends at x = 210
    Dots    body    Dotsl<ptab right, dotted leader> Dotsr: dots from Dotsl up to " Dotsr", which
                    ends at x = 250
    Back    body    "Backl "<ptab left to the margin>Backs, "Backl " already past x = 50: Backs
                    follows it on its line

Usage: make_xml_positional_tabs.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def ptab(align, relative="margin", leader="none"):
    return f'<w:r><w:ptab w:alignment="{align}" w:relativeTo="{relative}" w:leader="{leader}"/></w:r>'


def text(t):
    return f'<w:r><w:t>{t}</w:t></w:r>'


def para(name, ppr="", relative="margin", leader="none"):
    return (f'<w:p><w:pPr>{ppr}</w:pPr>{text(name + "l")}{ptab("center", relative)}{text(name + "c")}'
            f'{ptab("right", relative, leader)}{text(name + "r")}</w:p>')


styles = (f'{XML}<w:styles {W}><w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
          '<w:name w:val="Normal"/><w:pPr><w:spacing w:after="0"/></w:pPr></w:style></w:styles>')
header = f'{XML}<w:hdr {W} {R}>' + para("Head") + '</w:hdr>'
document = (f'{XML}<w:document {W} {R}><w:body>'
            + para("Body")
            + para("Stops", '<w:tabs><w:tab w:val="left" w:pos="600"/><w:tab w:val="right" w:pos="2000"/></w:tabs>')
            + para("Ind", '<w:ind w:left="400" w:right="800"/>', relative="indent")
            + f'<w:p>{text("Dotsl")}{ptab("right", leader="dot")}<w:r><w:t xml:space="preserve"> Dotsr</w:t></w:r></w:p>'
            + f'<w:p><w:r><w:t xml:space="preserve">Backl </w:t></w:r>{ptab("left")}{text("Backs")}</w:p>'
            + '<w:sectPr><w:headerReference w:type="default" r:id="rId2"/><w:pgSz w:w="6000" w:h="8000"/>'
            '<w:pgMar w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" '
            'w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_positional_tabs.docx")
write_docx(out, document, parts=[("styles", styles), ("header", header)])
print(out)

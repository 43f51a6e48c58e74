#!/usr/bin/python3
"""Writes xml_recipe_fills.docx: hand-written WordprocessingML as application code writes it, for
the end-to-end test of fill-ins drawn at layout.

Two pages. The footer reads "Foot <PAGE> of <NUMPAGES>", both empty simple fields
(<w:fldSimple w:instr="PAGE"/>), left for the layout to fill in. Page 1 holds a form line
"Name:" followed by a tab to a left stop and a tab to a right stop with an underscore leader, the
last thing in its paragraph, and "Left<tab>Right" to a right stop with a middle-dot leader. The
paragraph on page 2 starts after a page break. Printed, the footers read "Foot 1 of 2" and
"Foot 2 of 2", the form line ends in a run of underscores reaching the right stop, and the dots
fill the room between "Left" and "Right".

Usage: make_xml_recipe_fills.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


TAB = '<w:r><w:tab/></w:r>'
footer = (f'{XML}<w:ftr {W} {R}><w:p>' + run("Foot ") + '<w:fldSimple w:instr=" PAGE "/>' + run(" of ")
          + '<w:fldSimple w:instr="NUMPAGES \\* MERGEFORMAT"/></w:p></w:ftr>')
body = ('<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="1440"/><w:tab w:val="right" w:leader="underscore" '
        'w:pos="3600"/></w:tabs></w:pPr>' + run("Name:") + TAB + TAB + '</w:p>'
        '<w:p><w:pPr><w:tabs><w:tab w:val="right" w:leader="middleDot" w:pos="3600"/></w:tabs></w:pPr>'
        + run("Left") + TAB + run("Right") + '</w:p>'
        '<w:p><w:r><w:br w:type="page"/></w:r>' + run("Second") + '</w:p>')
document = (f'{XML}<w:document {W} {R}><w:body>' + body +
            '<w:sectPr><w:footerReference w:type="default" r:id="rId1"/><w:pgSz w:w="6000" w:h="8000"/>'
            '<w:pgMar w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" '
            'w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_recipe_fills.docx")
write_docx(out, document, parts=[("footer", footer)])
print(out)

#!/usr/bin/python3
"""Writes xml_symbol_bullet.docx: hand-written WordprocessingML for the end-to-end test of a list
bullet set in the symbol family. The page is 300 x 300 pt with 50 pt margins.

One list item, "Dot", at 48 pt (its mark too), whose level's label is the symbol family's bullet
(U+F0B7 in w:lvlText, the family in the level's w:rFonts), with a 72 pt indent hanging 36 pt. The
label is three quarters of the item's size, 36 pt; the symbol family's bullet is a dot a third of
its em wide, so the dot printed is about 12 pt across.

Usage: make_xml_symbol_bullet.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

SIZE = '<w:sz w:val="96"/><w:szCs w:val="96"/>'
numbering = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:numbering {W}>'
             '<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>'
             '<w:numFmt w:val="bullet"/><w:lvlText w:val="\uf0b7"/><w:lvlJc w:val="left"/>'
             '<w:pPr><w:ind w:left="1440" w:hanging="720"/></w:pPr>'
             '<w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol" w:hint="default"/></w:rPr></w:lvl>'
             '</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')
body = ('<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>'
        f'<w:rPr>{SIZE}</w:rPr></w:pPr><w:r><w:rPr>{SIZE}</w:rPr><w:t>Dot</w:t></w:r></w:p>')
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_symbol_bullet.docx"), document, parts=[("numbering", numbering)])

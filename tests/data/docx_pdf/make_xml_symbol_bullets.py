#!/usr/bin/python3
"""Writes xml_symbol_bullets.docx: hand-written WordprocessingML for the end-to-end test of list
bullets in symbol fonts. The page is 300 x 300 pt with 50 pt margins; the text is 20 pt.

  1. An item whose level's bullet is the Symbol font's private-use bullet (U+F0B7), as word
     processors write bullet lists; the level gives no size, so the bullet takes the text's.
  2. An item whose level's bullet is the Wingdings square (U+F0A7), likewise.

Each item reads "Item"; the bullets are as large as the fonts draw them at the text's size: the
round bullet a third of the size across, the square a quarter.

Usage: make_xml_symbol_bullets.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx


def item(num_id):
    return (f'<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="{num_id}"/></w:numPr>'
            '<w:spacing w:before="0" w:after="400"/></w:pPr><w:r><w:t>Item</w:t></w:r></w:p>')


document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>{item(1)}{item(2)}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:sz w:val="40"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
</w:styles>"""


def bullet(font, char):
    return (f'<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="{char}"/>'
            '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="1440" w:hanging="720"/></w:pPr>'
            f'<w:rPr><w:rFonts w:ascii="{font}" w:hAnsi="{font}" w:hint="default"/></w:rPr></w:lvl>')


numbering = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering {W}>
<w:abstractNum w:abstractNumId="0">{bullet("Symbol", "&#xF0B7;")}</w:abstractNum>
<w:abstractNum w:abstractNumId="1">{bullet("Wingdings", "&#xF0A7;")}</w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>
</w:numbering>"""

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_symbol_bullets.docx"), document, parts=[("styles", styles), ("numbering", numbering)])

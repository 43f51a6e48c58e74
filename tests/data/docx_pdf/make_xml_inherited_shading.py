#!/usr/bin/python3
"""Writes xml_inherited_shading.docx: hand-written WordprocessingML for the end-to-end test that a
paragraph style says nothing of shading takes the shading of the style it is based on, and that
shaded paragraphs side by side in a table row are each shaded. 11 pt Liberation Sans without
paragraph spacing, on a Letter page with one-inch margins.

Styles: "Shaded" (based on Normal) shades its paragraphs 9999CC (a mid grey) and sets their text
white and bold; "Child" is based on "Shaded" and states nothing.

    ChildAlone               a paragraph in the Child style
    CellOne CellTwo CellThree  a table row of three 2-inch cells, each holding a Child paragraph
    BlockUpper / BlockLower  two Child paragraphs one under the other, one shaded block

Usage: make_xml_inherited_shading.py OUTPUT_DIR
"""
import os
import sys

from docx_package import letter_document, plain_styles, write_docx


def p(text, style="Child"):
    return f'<w:p><w:pPr><w:pStyle w:val="{style}"/></w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


def cell(text):
    return f'<w:tc><w:tcPr><w:tcW w:w="2880" w:type="dxa"/></w:tcPr>{p(text)}</w:tc>'


STYLES = ('<w:style w:type="paragraph" w:styleId="Shaded"><w:name w:val="Shaded"/><w:basedOn w:val="Normal"/>'
          '<w:pPr><w:shd w:val="clear" w:color="auto" w:fill="9999CC"/></w:pPr>'
          '<w:rPr><w:b/><w:color w:val="FFFFFF"/></w:rPr></w:style>'
          '<w:style w:type="paragraph" w:styleId="Child"><w:name w:val="Child"/><w:basedOn w:val="Shaded"/>'
          '</w:style>')
table = ('<w:tbl><w:tblPr><w:tblW w:w="8640" w:type="dxa"/></w:tblPr><w:tblGrid>' + '<w:gridCol w:w="2880"/>' * 3
         + '</w:tblGrid><w:tr>' + cell("CellOne") + cell("CellTwo") + cell("CellThree") + '</w:tr></w:tbl>')
body = [p("ChildAlone"), p("Gap", "Normal"), table, p("Gap", "Normal"), p("BlockUpper"), p("BlockLower")]
out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_inherited_shading.docx"), letter_document(body),
           parts=[("styles", plain_styles(more=STYLES))])

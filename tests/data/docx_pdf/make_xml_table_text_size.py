#!/usr/bin/python3
"""Writes xml_table_size_older.docx, xml_table_size_plain.docx and xml_table_size_14pt.docx:
hand-written WordprocessingML for the end-to-end test of the font size of text in tables with a
table style. Each has 11 pt document defaults (w:docDefaults w:sz 22) and a default paragraph
style "Normal" of 12 pt (w:sz 24; 14 pt in xml_table_size_14pt.docx), Liberation Sans throughout,
and holds:

  "BodyWord": a paragraph of the body (Normal by default);
  "CellPlain": a cell of a table whose style ("Grid") sets no size;
  "CellNamed": the same, its paragraph naming Normal;
  "CellSized": a cell of a table whose style ("Sized") sets 9 pt;
  "CellBare": a cell of a table without a table style.

xml_table_size_older.docx names no overrideTableStyleFontSizeAndJustification in its settings:
under that older order of styles Normal's 12 pt does not stand in the styled tables, whose text
is 11 pt (the defaults') and 9 pt (the style's); the table without a style is 12 pt.
xml_table_size_plain.docx sets the compatibility setting: the plain order, "CellPlain" is 12 pt.
xml_table_size_14pt.docx has no setting, but Normal's 14 pt is not one the older rule passes
over: "CellPlain" is 14 pt.

Usage: make_xml_table_text_size.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, W, write_docx


def styles(normal_size):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}><w:docDefaults>'
            '<w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>'
            '<w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>'
            '<w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
            '</w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
            f'<w:name w:val="Normal"/><w:rPr><w:sz w:val="{normal_size}"/><w:szCs w:val="{normal_size}"/>'
            '</w:rPr></w:style><w:style w:type="table" w:styleId="Grid"><w:name w:val="Grid"/>'
            f'<w:tblPr>{TABLE_BORDERS}</w:tblPr></w:style><w:style w:type="table" w:styleId="Sized">'
            f'<w:name w:val="Sized"/><w:rPr><w:sz w:val="18"/><w:szCs w:val="18"/></w:rPr><w:tblPr>{TABLE_BORDERS}'
            '</w:tblPr></w:style></w:styles>')


def settings(plain):
    setting = ('<w:compatSetting w:name="overrideTableStyleFontSizeAndJustification" '
               'w:uri="http://schemas.microsoft.com/office/word" w:val="1"/>' if plain else '')
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:settings {W}><w:compat>'
            '<w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" '
            f'w:val="14"/>{setting}</w:compat></w:settings>')


def table(style, *paras):
    tbl_style = f'<w:tblStyle w:val="{style}"/>' if style else ''
    cells = "".join(f'<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{p}</w:tc>' for p in paras)
    return (f'<w:tbl><w:tblPr>{tbl_style}<w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid>'
            + '<w:gridCol w:w="3000"/>' * len(paras) + f'</w:tblGrid><w:tr>{cells}</w:tr></w:tbl><w:p/>')


def para(text, ppr=""):
    return f'<w:p>{"<w:pPr>" + ppr + "</w:pPr>" if ppr else ""}<w:r><w:t>{text}</w:t></w:r></w:p>'


body = (para("BodyWord")
        + table("Grid", para("CellPlain"), para("CellNamed", '<w:pStyle w:val="Normal"/>'))
        + table("Sized", para("CellSized")) + table(None, para("CellBare")))
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
for name, normal, plain in (("older", 24, False), ("plain", 24, True), ("14pt", 28, False)):
    write_docx(os.path.join(out, f"xml_table_size_{name}.docx"), document,
               parts=[("styles", styles(normal)), ("settings", settings(plain))])

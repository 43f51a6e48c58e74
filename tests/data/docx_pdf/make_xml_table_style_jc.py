#!/usr/bin/python3
"""Writes xml_table_jc_older.docx, xml_table_jc_plain.docx and xml_table_jc_right.docx:
hand-written WordprocessingML for the end-to-end test of the justification of paragraphs in a
table whose style centres its text (w:tblStyle "Centred", w:pPr w:jc center), against the
default paragraph style's. Letter, one-inch margins, compatibility mode 15 (the table's border at
the left margin), 11 pt Liberation Sans; each table has one column of 150 pt with the default
5.4 pt cell margins, so a cell's text runs from x 77.4 to 216.6 pt. The default paragraph style
"Normal" is left-justified (right-justified in xml_table_jc_right.docx). Words:

  in the "Centred" table, a row each:
  "CellPlain": a paragraph naming no style (Normal by default);
  "CellNamed": one naming Normal;
  "CellBased": one naming "Based", a style based on Normal that sets no justification;
  "CellSide": one naming "Side", a style of its own justified right;
  "CellOwn": one justified left by its own properties;
  "CellBare": a paragraph in a table without a table style.

xml_table_jc_older.docx names no overrideTableStyleFontSizeAndJustification in its settings:
under that older order of styles Normal's left justification gives way to the table style's in
paragraphs of Normal itself, so "CellPlain" and "CellNamed" are centred; "CellBased" keeps the
left it inherits, "CellSide" is right, "CellOwn" and "CellBare" left. xml_table_jc_plain.docx sets the compatibility setting: the plain order, where
Normal stands against the table style, so all but "CellSide" are left. xml_table_jc_right.docx
has no setting, but Normal's right justification is not one the older rule passes over:
"CellPlain" is right.

Usage: make_xml_table_style_jc.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, W, letter_document, write_docx


def styles(normal_jc):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}><w:docDefaults>'
            '<w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>'
            '<w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>'
            '<w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
            '</w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
            f'<w:name w:val="Normal"/><w:pPr><w:jc w:val="{normal_jc}"/></w:pPr></w:style>'
            '<w:style w:type="paragraph" w:styleId="Based"><w:name w:val="Based"/>'
            '<w:basedOn w:val="Normal"/></w:style>'
            '<w:style w:type="paragraph" w:styleId="Side"><w:name w:val="Side"/>'
            '<w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="right"/></w:pPr></w:style>'
            '<w:style w:type="table" w:styleId="Centred"><w:name w:val="Centred"/>'
            f'<w:pPr><w:jc w:val="center"/></w:pPr><w:tblPr>{TABLE_BORDERS}</w:tblPr></w:style></w:styles>')


def settings(plain):
    uri = 'w:uri="http://schemas.microsoft.com/office/word"'
    setting = (f'<w:compatSetting w:name="overrideTableStyleFontSizeAndJustification" {uri} w:val="1"/>'
               if plain else '')
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:settings {W}><w:compat>'
            f'<w:compatSetting w:name="compatibilityMode" {uri} w:val="15"/>{setting}</w:compat></w:settings>')


def table(style, *paras):
    tbl_style = f'<w:tblStyle w:val="{style}"/>' if style else ''
    rows = "".join(f'<w:tr><w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{p}</w:tc></w:tr>'
                   for p in paras)
    return (f'<w:tbl><w:tblPr>{tbl_style}<w:tblW w:w="3000" w:type="dxa"/>{TABLE_BORDERS}'
            '<w:tblLayout w:type="fixed"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/></w:tblGrid>'
            f'{rows}</w:tbl><w:p/>')


def para(text, ppr=""):
    return f'<w:p>{"<w:pPr>" + ppr + "</w:pPr>" if ppr else ""}<w:r><w:t>{text}</w:t></w:r></w:p>'


body = [table("Centred", para("CellPlain"), para("CellNamed", '<w:pStyle w:val="Normal"/>'),
              para("CellBased", '<w:pStyle w:val="Based"/>'), para("CellSide", '<w:pStyle w:val="Side"/>'),
              para("CellOwn", '<w:jc w:val="left"/>')),
        table(None, para("CellBare"))]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
for name, normal, plain in (("older", "left", False), ("plain", "left", True), ("right", "right", False)):
    write_docx(os.path.join(out, f"xml_table_jc_{name}.docx"), letter_document(body),
               parts=[("styles", styles(normal)), ("settings", settings(plain))])

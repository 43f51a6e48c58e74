#!/usr/bin/python3
"""Writes xml_list_languages.docx: hand-written WordprocessingML lists whose labels are numbers in
words, ordinal numbers and zero-padded decimals, in the language of each numbered paragraph. Each
paragraph's text names what its label shows; the document's defaults are US English.

  FrMark        the paragraph mark's w:lang fr-FR, cardinalText from 71: "Soixante et onze."
  FrStyle1/2    a paragraph style whose run properties say fr-FR, ordinalText: "Premier:" "Deuxième:"
  FrOrd1/2      fr-FR, ordinal: "1er)" "2e)"
  DeMark        de-DE, cardinalText from 21: "Einundzwanzig."
  RuMark        ru-RU, ordinalText from 40: "Сороковой:"
  EsCode        the numeric code 0C0A (Spanish), ordinalText from 11: "Undécimo:"
  EnDefault     no language of its own: the defaults' English, cardinalText from 21: "Twenty-one."
  Padded7/8     a custom format "001, 002, 003, ..." in the 2010 edition's alternate content (its
                fallback a plain decimal), from 7: "007." "008."
  Zero9/10      decimalZero from 9: "09." "10."

Usage: make_xml_list_languages.py OUTPUT_DIR
"""
import os
import sys

from docx_package import level as lvl, write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
      'xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" mc:Ignorable="w14"')


def p(text, num, lang=None, style=None):
    ppr = f'<w:pStyle w:val="{style}"/>' if style else ""
    ppr += f'<w:numPr><w:ilvl w:val="0"/><w:numId w:val="{num}"/></w:numPr>'
    rpr = f'<w:rPr><w:lang w:val="{lang}"/></w:rPr>' if lang else ""
    return f'<w:p><w:pPr>{ppr}{rpr}</w:pPr><w:r>{rpr}<w:t>{text}</w:t></w:r></w:p>'


def num(num_id, abstract, start):
    return (f'<w:num w:numId="{num_id}"><w:abstractNumId w:val="{abstract}"/>'
            f'<w:lvlOverride w:ilvl="0"><w:startOverride w:val="{start}"/></w:lvlOverride></w:num>')


custom = ('<w:lvl w:ilvl="0"><w:start w:val="1"/><mc:AlternateContent><mc:Choice Requires="w14">'
          '<w:numFmt w:val="custom" w:format="001, 002, 003, ..."/></mc:Choice>'
          '<mc:Fallback><w:numFmt w:val="decimal"/></mc:Fallback></mc:AlternateContent>'
          '<w:lvlText w:val="%1."/><w:lvlJc w:val="left"/>'
          '<w:pPr><w:ind w:left="1440" w:hanging="1080"/></w:pPr></w:lvl>')

numbering = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering {NS}>
<w:abstractNum w:abstractNumId="20">{lvl(0, "cardinalText", "%1.", 4320, 3960)}</w:abstractNum>
<w:abstractNum w:abstractNumId="21">{lvl(0, "ordinalText", "%1:", 4320, 3960)}</w:abstractNum>
<w:abstractNum w:abstractNumId="22">{lvl(0, "ordinal", "%1)", 1440, 1080)}</w:abstractNum>
<w:abstractNum w:abstractNumId="23">{custom}</w:abstractNum>
<w:abstractNum w:abstractNumId="24">{lvl(0, "decimalZero", "%1.", 1440, 1080)}</w:abstractNum>
{num(1, 20, 71)}
{num(2, 21, 1)}
{num(3, 22, 1)}
{num(4, 20, 21)}
{num(5, 21, 40)}
{num(6, 21, 11)}
{num(7, 20, 21)}
{num(8, 23, 7)}
{num(9, 24, 9)}
</w:numbering>"""

body = [
    p("FrMark", 1, "fr-FR"),
    p("FrStyle1", 2, style="Francais"),
    p("FrStyle2", 2, style="Francais"),
    p("FrOrd1", 3, "fr-FR"),
    p("FrOrd2", 3, "fr-FR"),
    p("DeMark", 4, "de-DE"),
    p("RuMark", 5, "ru-RU"),
    p("EsCode", 6, "0C0A"),
    p("EnDefault", 7),
    p("Padded7", 8),
    p("Padded8", 8),
    p("Zero9", 9),
    p("Zero10", 9),
]

document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {NS}><w:body>{"".join(body)}
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {NS}>
<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/><w:lang w:val="en-US"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
<w:style w:type="paragraph" w:styleId="FrancaisBase"><w:name w:val="Francais base"/><w:rPr><w:lang w:val="fr-FR"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Francais"><w:name w:val="Francais"/><w:basedOn w:val="FrancaisBase"/></w:style>
</w:styles>"""

write_docx(os.path.join(sys.argv[1], "xml_list_languages.docx"), document,
           parts=[("styles", styles), ("numbering", numbering)])

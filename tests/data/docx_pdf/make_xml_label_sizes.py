#!/usr/bin/python3
"""Writes xml_list_label_sizes.docx: hand-written WordprocessingML whose list labels must take the
size of the text they stand before, when that text's first run has formatting of its own that does
not name a size (a language, a font hint, no proofing), as headings and list items written by word
processors often have. Each paragraph's text names what it shows. Page: Letter, one-inch margins;
11 pt Liberation Sans by default, paragraphs without spacing.

  1. "Heading" style (24 pt bold, numbered through the style, label "1" .. "4"):
       "PlainRun"  - a first run without formatting;
       "LangRun"   - a first run giving only a language;
       "HintRun"   - a first run giving only an East Asian font hint;
       "StyledRun" - a first run in a 16 pt character style, its own size unset: label 16 pt.
  2. "Item" style (18 pt, numbered "a)" through the paragraph's own numbering) with a first run
     giving only w:noProof: "ItemRun", label 18 pt.
  3. A level whose own w:rPr gives 9 pt: "LevelSize" keeps its 9 pt label under 24 pt text.

Usage: make_xml_label_sizes.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, level, num_props, run, write_docx


def p(style, text, rpr="", numpr=""):
    return f'<w:p><w:pPr><w:pStyle w:val="{style}"/>{numpr}</w:pPr>{run(text, rpr)}</w:p>'


def lvl(text, style="", rpr="", fmt="decimal"):
    return level(0, fmt, text, 720, 720, f'<w:pStyle w:val="{style}"/>' if style else "", rpr)


styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>
<w:sz w:val="22"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
<w:style w:type="paragraph" w:styleId="Heading"><w:name w:val="Numbered Heading"/><w:basedOn w:val="Normal"/>
<w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr><w:rPr><w:b/><w:sz w:val="48"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Item"><w:name w:val="List Item"/><w:basedOn w:val="Normal"/>
<w:rPr><w:sz w:val="36"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Big"><w:name w:val="Big Text"/><w:basedOn w:val="Normal"/>
<w:rPr><w:sz w:val="48"/></w:rPr></w:style>
<w:style w:type="character" w:styleId="Middle"><w:name w:val="Middle Size"/><w:rPr><w:sz w:val="32"/></w:rPr></w:style>
</w:styles>"""

numbering = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering {W}>
<w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="multilevel"/>{lvl("%1", "Heading")}</w:abstractNum>
<w:abstractNum w:abstractNumId="1">{lvl("%1)", fmt="lowerLetter")}</w:abstractNum>
<w:abstractNum w:abstractNumId="2">{lvl("(%1)", rpr='<w:sz w:val="18"/>')}</w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>
<w:num w:numId="3"><w:abstractNumId w:val="2"/></w:num>
</w:numbering>"""


body = [
    p("Heading", "PlainRun"),
    p("Heading", "LangRun", '<w:lang w:val="en-GB"/>'),
    p("Heading", "HintRun", '<w:rFonts w:hint="eastAsia"/>'),
    p("Heading", "StyledRun", '<w:rStyle w:val="Middle"/>'),
    p("Item", "ItemRun", "<w:noProof/>", num_props(2)),
    p("Big", "LevelSize", '<w:lang w:val="en-GB"/>', num_props(3)),
]

write_docx(os.path.join(sys.argv[1], "xml_list_label_sizes.docx"), letter_document(body),
           parts=[("styles", styles), ("numbering", numbering)])

#!/usr/bin/python3
"""Writes xml_lists_counters_indents_labels.docx: hand-written WordprocessingML lists the way word
processors write them, for the end-to-end list tests. Each paragraph's text names what it shows.

  1. Clauses: a decimal list (w:num 1) with an unnumbered paragraph between its items, which goes
     on after it ("1." "2." text "3.").
  2. A second list (w:num 2, a definition of its own) starts at "a)", not at the first list's count.
  3. w:num 3 uses the clauses' definition with w:lvlOverride/w:startOverride 1: "1." again.
  4. Headings of a three-level outline whose first heading is of the third level: "1.1.1", then a
     second-level one "1.2" and a third-level one "1.2.1" (restarted by its outer level); a level
     with w:lvlRestart 0 counts on: "(1)" "(2)" across a second-level heading.
  5. A clause whose own w:ind (left 0, hanging 360) overrides the level's 2-inch indent: its text
     stands a quarter inch from the margin, not two inches.
  6. A bullet list whose level's w:rPr names the Symbol font with the private-use bullet F0B7, and
     a numbered level whose label is 20 pt red in its w:rPr.
  7. Extended number formats (w:num 6): a decimal level "%1|" over an ordinal level "%2|" ("1st|",
     "2nd|"), an ordinalText level "%3:" ("First:") and a decimalZero level "%1.%4" that also
     shows the decimal level above it ("1.01").

Usage: make_xml_lists.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, level as lvl, write_docx


def p(text, num=None, ilvl=0, ppr=""):
    numpr = f'<w:numPr><w:ilvl w:val="{ilvl}"/><w:numId w:val="{num}"/></w:numPr>' if num is not None else ""
    props = numpr + ppr
    return f'<w:p>{"<w:pPr>" + props + "</w:pPr>" if props else ""}<w:r><w:t xml:space="preserve">{text}</w:t></w:r></w:p>'


numbering = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering {W}>
<w:abstractNum w:abstractNumId="10">{lvl(0, "decimal", "%1.", 2880)}</w:abstractNum>
<w:abstractNum w:abstractNumId="11">{lvl(0, "lowerLetter", "%1)", 720)}</w:abstractNum>
<w:abstractNum w:abstractNumId="12">{lvl(0, "decimal", "%1", 432, 432)}{lvl(1, "decimal", "%1.%2", 576, 576)}{lvl(2, "decimal", "%1.%2.%3", 720, 720)}{lvl(3, "decimal", "(%4)", 1080, 360, '<w:lvlRestart w:val="0"/>')}</w:abstractNum>
<w:abstractNum w:abstractNumId="13">{lvl(0, "bullet", chr(0xF0B7), 720, 360, "", '<w:rFonts w:ascii="Symbol" w:hAnsi="Symbol" w:hint="default"/>')}{lvl(1, "decimal", "%2.", 1440, 360, "", '<w:color w:val="FF0000"/><w:sz w:val="40"/>')}</w:abstractNum>
<w:abstractNum w:abstractNumId="14">{lvl(0, "decimal", "%1|", 432, 432)}{lvl(1, "ordinal", "%2|", 576, 576)}{lvl(2, "ordinalText", "%3:", 1440, 864)}{lvl(3, "decimalZero", "%1.%4", 1440, 720)}</w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="10"/></w:num>
<w:num w:numId="2"><w:abstractNumId w:val="11"/></w:num>
<w:num w:numId="3"><w:abstractNumId w:val="10"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride></w:num>
<w:num w:numId="4"><w:abstractNumId w:val="12"/></w:num>
<w:num w:numId="5"><w:abstractNumId w:val="13"/></w:num>
<w:num w:numId="6"><w:abstractNumId w:val="14"/></w:num>
</w:numbering>"""

body = [
    p("ClauseOne", 1),
    p("ClauseTwo", 1),
    p("Explanation between the clauses."),
    p("ClauseThree", 1),
    p("LetterA", 2),
    p("RestartedOne", 3),
    p("HeadingThird", 4, 2),
    p("HeadingSecond", 4, 1),
    p("HeadingThirdAgain", 4, 2),
    p("CountsOnOne", 4, 3),
    p("HeadingSecondAgain", 4, 1),
    p("CountsOnTwo", 4, 3),
    p("OwnIndent", 1, 0, '<w:ind w:left="0" w:hanging="360"/>'),
    p("BulletSymbol", 5, 0),
    p("BigRedLabel", 5, 1),
    p("TopLevel", 6, 0),
    p("OrdinalFirst", 6, 1),
    p("OrdinalSecond", 6, 1),
    p("WordsFirst", 6, 2),
    p("PaddedOne", 6, 3),
]

document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {W}><w:body>{"".join(body)}
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
</w:styles>"""

write_docx(os.path.join(sys.argv[1], "xml_lists_counters_indents_labels.docx"), document,
           parts=[("styles", styles), ("numbering", numbering)])

#!/usr/bin/python3
"""Writes xml_justified_last_line.docx: hand-written WordprocessingML for the end-to-end test that
justifying widens the lines a paragraph runs on from, never the line that ends it, however nearly
that fills the column. Every paragraph is 11 pt Liberation Sans without spacing, on a Letter page
with one-inch margins (the column runs from x 72 to 540 pt); the list labels ("1.", "2.") are
left-aligned at the margin with the text at half an inch.

  1. "Alpha", numbered: where a label stands.
  2. A justified paragraph of two lines, each some 95 % of the column and ending in the word
     "too": the first widened out to the right margin, the last left as it is.
  3. "Beta", numbered, right after the justified paragraph.

Usage: make_xml_justified_last_line.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

# Thirteen words, some 95 % of the column: twice over they fill two lines, neither taking a word more.
LINE = " ".join(["justified"] * 9 + ["words", "fill", "this", "too"])


def numbered(text):
    return (f'<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr>'
            f'<w:r><w:t>{text}</w:t></w:r></w:p>')


body = [
    numbered("Alpha"),
    f'<w:p><w:pPr><w:jc w:val="both"/></w:pPr><w:r><w:t>{LINE} {LINE}</w:t></w:r></w:p>',
    numbered("Beta"),
]

document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body)
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
              'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            + "</w:body></w:document>")

styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}>'
          '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>'
          '<w:sz w:val="22"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0"/>'
          '</w:pPr></w:pPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '</w:styles>')

numbering = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:numbering {W}>'
             '<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>'
             '<w:lvlText w:val="%1."/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="720"/></w:pPr>'
             '</w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_justified_last_line.docx"), document,
           parts=[("styles", styles), ("numbering", numbering)])

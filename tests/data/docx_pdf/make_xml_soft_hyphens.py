#!/usr/bin/python3
"""Writes xml_soft_hyphens.docx: hand-written WordprocessingML whose long words carry optional
(soft) hyphens, as hyphenation tools write them, in a narrow column, for the end-to-end test that
a line breaks at one only where a word does not fit, shows a hyphen there and nowhere else.
Page: Letter, one-inch margins; 11 pt Liberation Sans, no paragraph spacing.

Paragraphs 1 to 6 are indented two inches on both sides: a column from 216 to 396 pt across.
  1-2. A short lead-in ("x", "xx") then twelve words "Extra", U+00AD in the text, "ordinarily".
  3-4. A lead-in ("x", "xx") then twelve words "Counter", w:softHyphen, "revolutionary", the hyphen
       an element of the run between two w:t.
  5.   Justified: "xxx" then twelve words "in-com-pre-hen-si-bil-i-ties", every "-" a U+00AD.
  6.   As 5, each hyphen a w:softHyphen element, left aligned.
Paragraph 7, at the full width: the three words without optional hyphens, for their widths.

Usage: make_xml_soft_hyphens.py OUTPUT_DIR
"""
import os
import sys

from docx_package import letter_document, plain_styles, write_docx

NARROW = '<w:pPr><w:ind w:left="2880" w:right="2880"/>{}</w:pPr>'
SYLLABLES = ["in", "com", "pre", "hen", "si", "bil", "i", "ties"]


def para(lead, words, jc=""):
    ppr = NARROW.format(f'<w:jc w:val="{jc}"/>' if jc else "")
    return f'<w:p>{ppr}<w:r><w:t xml:space="preserve">{lead} </w:t></w:r>{words * 12}</w:p>'


typed = '<w:r><w:t xml:space="preserve">Extra&#xAD;ordinarily </w:t></w:r>'
element = '<w:r><w:t>Counter</w:t><w:softHyphen/><w:t xml:space="preserve">revolutionary </w:t></w:r>'
long_typed = '<w:r><w:t xml:space="preserve">' + "&#xAD;".join(SYLLABLES) + ' </w:t></w:r>'
long_element = ('<w:r>' + "<w:softHyphen/>".join(f'<w:t>{s}</w:t>' for s in SYLLABLES[:-1])
                + f'<w:softHyphen/><w:t xml:space="preserve">{SYLLABLES[-1]} </w:t></w:r>')
body = [para("x", typed), para("xx", typed), para("x", element), para("xx", element),
        para("xxx", long_typed, "both"), para("xxx", long_element),
        '<w:p><w:r><w:t>Extraordinarily Counterrevolutionary incomprehensibilities</w:t></w:r></w:p>']

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_soft_hyphens.docx"), letter_document(body),
           parts=[("styles", plain_styles())])

#!/usr/bin/python3
"""Writes xml_char_spacing.docx: hand-written WordprocessingML with character spacing (w:spacing in
a run's properties, in twentieths of a point), for the end-to-end test of spaced text. The page is
400 x 600 pt with 50 pt margins (rows 300 pt wide); the text is 12 pt Liberation Serif.

  "Plain" + " Tail"      no spacing: the reference widths
  "Plain" + " Tail"      "Plain" spaced 1 pt (w:spacing 20): each of its five characters, the last
                         one too, takes 1 pt more, so "Tail" starts 5 pt further right
  "Plain" + " Tail"      "Plain" through the character style "Wide" (1 pt): the same
  "Plain" + " Tail"      "Plain" condensed 0.5 pt (w:spacing -10): "Tail" starts 2.5 pt to the left
  "word " 60 times       unspaced: ten words a row, six rows
  "ward " 60 times       spaced 1 pt: some 32 pt a word, nine words a row, seven rows, none past
                         the right margin (unspaced, eleven words a row would give six)

Usage: make_xml_char_spacing.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}>'
          '<w:docDefaults><w:rPrDefault><w:rPr>'
          '<w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif" w:cs="Liberation Serif"/>'
          '<w:sz w:val="24"/></w:rPr></w:rPrDefault>'
          '<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="120"/></w:pPr></w:pPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="character" w:styleId="Wide"><w:name w:val="Wide"/>'
          '<w:rPr><w:spacing w:val="20"/></w:rPr></w:style>'
          '</w:styles>')


def pair(rpr):
    first = f'<w:r>{f"<w:rPr>{rpr}</w:rPr>" if rpr else ""}<w:t>Plain</w:t></w:r>'
    return f'<w:p>{first}<w:r><w:t xml:space="preserve"> Tail</w:t></w:r></w:p>'


body = [pair(""), pair('<w:spacing w:val="20"/>'), pair('<w:rStyle w:val="Wide"/>'),
        pair('<w:spacing w:val="-10"/>'),
        '<w:p><w:r><w:t xml:space="preserve">' + "word " * 60 + '</w:t></w:r></w:p>',
        '<w:p><w:r><w:rPr><w:spacing w:val="20"/></w:rPr><w:t xml:space="preserve">'
        + "ward " * 60 + '</w:t></w:r></w:p>']
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="8000" w:h="12000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_char_spacing.docx"), document, parts=[("styles", styles)])

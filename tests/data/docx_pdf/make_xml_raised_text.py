#!/usr/bin/python3
"""Writes xml_raised_text.docx: hand-written WordprocessingML with text raised and lowered from the
baseline (w:position in a run's properties, in half-points), for the end-to-end test of raised text.
The page is 400 x 600 pt with 50 pt margins; the text is 12 pt Liberation Serif, single-spaced, with
no room between paragraphs, so every plain line is as tall as the one before.

  "One"                plain
  "Two"                plain: the plain line's height, from One's baseline to Two's
  "Three Up Three"     "Up" raised 6 pt (w:position 12): 6 pt above its neighbours, the same size,
                       and the line 6 pt taller above
  "Four Down Four"     "Down" lowered 4 pt (w:position -8): 4 pt below, the line 4 pt taller below
  "Five Lift Five"     "Lift" raised 1.5 pt through the character style "Lifted" (w:position 3)
  "Six"                plain

Usage: make_xml_raised_text.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}>'
          '<w:docDefaults><w:rPrDefault><w:rPr>'
          '<w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif" w:cs="Liberation Serif"/>'
          '<w:sz w:val="24"/></w:rPr></w:rPrDefault>'
          '<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/>'
          '</w:pPr></w:pPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="character" w:styleId="Lifted"><w:name w:val="Lifted"/>'
          '<w:rPr><w:position w:val="3"/></w:rPr></w:style>'
          '</w:styles>')


def run(text, rpr=""):
    props = f"<w:rPr>{rpr}</w:rPr>" if rpr else ""
    return f'<w:r>{props}<w:t xml:space="preserve">{text}</w:t></w:r>'


def para(*runs):
    return "<w:p>" + "".join(runs) + "</w:p>"


body = [para(run("One")), para(run("Two")),
        para(run("Three "), run("Up", '<w:position w:val="12"/>'), run(" Three")),
        para(run("Four "), run("Down", '<w:position w:val="-8"/>'), run(" Four")),
        para(run("Five "), run("Lift", '<w:rStyle w:val="Lifted"/>'), run(" Five")),
        para(run("Six"))]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="8000" w:h="12000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_raised_text.docx"), document, parts=[("styles", styles)])

#!/usr/bin/python3
"""Writes xml_change_bars.docx: hand-written WordprocessingML for the end-to-end test of the bars
printed markup puts in the left margin beside changed lines. The page is 300 x 400 pt with 50 pt
margins; each paragraph is one line, 12 pt after the one before.

  1. "Plain", unchanged: no bar.
  2. "Inserted", with a tracked insertion (w:ins).
  3. "Deleted", with a tracked deletion (w:del).
  4. "Formatted", with a tracked change of its run's formatting (w:rPrChange).
  5. "Aligned", with a tracked change of its paragraph's properties (w:pPrChange).
  6. "Moved", moved by a tracked change (w:moveTo).
  7. "Last", unchanged: no bar.

Usage: make_xml_change_bars.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

REV = 'w:author="A" w:date="2020-01-01T00:00:00Z"'


def p(content, ppr=""):
    return f'<w:p><w:pPr><w:spacing w:before="0" w:after="240"/>{ppr}</w:pPr>{content}</w:p>'


def run(text, rpr="", tag="w:t"):
    return f'<w:r><w:rPr>{rpr}</w:rPr><{tag} xml:space="preserve">{text}</{tag}></w:r>'


body = (p(run("Plain"))
        + p(run("Inserted ") + f'<w:ins w:id="1" {REV}>{run("words")}</w:ins>')
        + p(run("Deleted ") + f'<w:del w:id="2" {REV}>{run("words", tag="w:delText")}</w:del>')
        + p(run("Formatted", f'<w:b/><w:rPrChange w:id="3" {REV}><w:rPr/></w:rPrChange>'))
        + p(run("Aligned"), f'<w:jc w:val="center"/><w:pPrChange w:id="4" {REV}><w:pPr/></w:pPrChange>')
        + p(f'<w:moveToRangeStart w:id="5" {REV} w:name="move1"/><w:moveTo w:id="6" {REV}>{run("Moved")}'
            '</w:moveTo><w:moveToRangeEnd w:id="5"/>')
        + p(run("Last")))
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_change_bars.docx"), document)

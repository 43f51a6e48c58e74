#!/usr/bin/python3
"""Writes xml_struck_text.docx: hand-written WordprocessingML for the end-to-end test of struck-out
text in PDF output. The page is 300 x 300 pt with 50 pt margins; each paragraph holds one word of
ten round letters (a row through their middle crosses only their sides) and is followed by 12 pt.

  1. The word struck out by its run's properties (<w:strike/>).
  2. The word deleted by a tracked change (<w:del> with <w:delText>), shown as deleted text.
  3. The word moved away by a tracked change (<w:moveFrom>), shown as moved-away text.
  4. The word plain: no bar.

Usage: make_xml_struck_text.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
WORD = "oooooooooo"
REV = 'w:author="A" w:date="2020-01-01T00:00:00Z"'


def p(content):
    return ('<w:p><w:pPr><w:spacing w:before="0" w:after="240" w:line="240" w:lineRule="auto"/></w:pPr>'
            f'{content}</w:p>')


def run(props, text, tag="w:t"):
    return f'<w:r><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:sz w:val="32"/>{props}</w:rPr><{tag}>{text}</{tag}></w:r>'


body = (p(run("<w:strike/>", WORD))
        + p(f'<w:del w:id="1" {REV}>{run("", WORD, "w:delText")}</w:del>')
        + p(f'<w:moveFromRangeStart w:id="2" {REV} w:name="move1"/><w:moveFrom w:id="3" {REV}>{run("", WORD)}'
            '</w:moveFrom><w:moveFromRangeEnd w:id="2"/>')
        + p(run("", WORD)))
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {NS}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_struck_text.docx"), document)

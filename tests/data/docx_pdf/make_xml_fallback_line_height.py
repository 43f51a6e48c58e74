#!/usr/bin/python3
"""Writes xml_fallback_line_height.docx: hand-written WordprocessingML for the end-to-end test of
the height of lines whose characters the run's font lacks. The page is 300 pt wide with 50 pt
margins; every run is 11 pt with single line spacing.

  1. Chinese text in DejaVu Sans (all four font slots), which has no Chinese characters: they
     print in a fallback face, and four lines stand as far apart as that face's lines.
  2. Latin text in DejaVu Sans, four lines: the face's own line height.
  3. The same Chinese text in WenQuanYi Zen Hei, the face that prints it in 1.

Usage: make_xml_fallback_line_height.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx


def p(font, text):
    props = (f'<w:rFonts w:ascii="{font}" w:hAnsi="{font}" w:eastAsia="{font}" w:cs="{font}"/>'
             '<w:sz w:val="22"/><w:szCs w:val="22"/>')
    return ('<w:p><w:pPr><w:spacing w:before="0" w:after="240" w:line="240" w:lineRule="auto"/></w:pPr>'
            f'<w:r><w:rPr>{props}</w:rPr><w:t xml:space="preserve">{text}</w:t></w:r></w:p>')


CHINESE = "五天旅游计划表格模板" * 7
LATIN = " ".join(["Latin words of the plan"] * 6)
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            f'{p("DejaVu Sans", CHINESE)}{p("DejaVu Sans", LATIN)}{p("WenQuanYi Zen Hei", CHINESE)}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="12000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_fallback_line_height.docx"), document)

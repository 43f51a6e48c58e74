#!/usr/bin/python3
"""Writes xml_fallback_italic.docx: hand-written WordprocessingML for the end-to-end test of italic
text whose characters the run's font lacks. The page is 300 x 300 pt with 50 pt margins; every run
is in Arial at 30 pt (East Asian slot too), a family with an italic face of its own and no Chinese
characters, so the Chinese words print in a fallback face that has no italic.

  1. "Ital 斜体字样 Ital", italic: the Chinese word leans as the Latin words around it do, though its
     face is upright.
  2. "斜体字样", the same word upright.

Usage: make_xml_fallback_italic.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

FONTS = '<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial" w:cs="Arial"/>'


def p(text, italic):
    props = FONTS + ("<w:i/><w:iCs/>" if italic else "") + '<w:sz w:val="60"/><w:szCs w:val="60"/>'
    return (f'<w:p><w:pPr><w:spacing w:before="0" w:after="240"/></w:pPr>'
            f'<w:r><w:rPr>{props}</w:rPr><w:t xml:space="preserve">{text}</w:t></w:r></w:p>')


document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            f'{p("Ital 斜体字样 Ital", True)}{p("斜体字样", False)}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_fallback_italic.docx"), document)

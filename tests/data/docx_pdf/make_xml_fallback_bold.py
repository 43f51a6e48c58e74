#!/usr/bin/python3
"""Writes xml_fallback_bold.docx: hand-written WordprocessingML for the end-to-end test of bold text
whose characters the run's font lacks. The page is 300 x 300 pt with 50 pt margins; every run is
in Arial at 20 pt (East Asian slot too), a family with a bold face of its own and no Chinese
characters, so the Chinese words print in a fallback face that has no bold.

  1. "Bold 粗体字样 Bold", bold: the Chinese word is drawn bold although its face is not; the
     Latin words around it are the family's bold face, equally heavy before and after it.
  2. "样字体粗", the same four characters, not bold.

Usage: make_xml_fallback_bold.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

FONTS = '<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial" w:cs="Arial"/>'


def p(text, bold):
    props = FONTS + ("<w:b/><w:bCs/>" if bold else "") + '<w:sz w:val="40"/><w:szCs w:val="40"/>'
    return (f'<w:p><w:pPr><w:spacing w:before="0" w:after="240"/></w:pPr>'
            f'<w:r><w:rPr>{props}</w:rPr><w:t xml:space="preserve">{text}</w:t></w:r></w:p>')


document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            f'{p("Bold 粗体字样 Bold", True)}{p("样字体粗", False)}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_fallback_bold.docx"), document)

#!/usr/bin/python3
"""Writes xml_cjk_lines.docx: hand-written WordprocessingML with Chinese text and no spaces, whose
lines break between characters, for the end-to-end test of punctuation at line breaks.

The text area is 205 pt wide and every character is a 10 pt full-width one (WenQuanYi Zen Hei),
so a line holds 20 of them. Each paragraph is 40 characters of 中 with one mark in the middle:

    Close   "。" as the 21st character: it would start the second line
    Comma   "，" as the 21st
    Open    "「" as the 20th: it would end the first line

so the first line of each keeps 19 characters and the second starts with the 20th.

Usage: make_xml_cjk_lines.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
FONT = ('<w:rFonts w:ascii="WenQuanYi Zen Hei" w:hAnsi="WenQuanYi Zen Hei" w:eastAsia="WenQuanYi Zen Hei"/>'
        '<w:sz w:val="20"/><w:szCs w:val="20"/>')


def para(mark, at):
    text = "中" * at + mark + "中" * (39 - at)
    return (f'<w:p><w:pPr><w:spacing w:after="200"/></w:pPr>'
            f'<w:r><w:rPr>{FONT}</w:rPr><w:t>{text}</w:t></w:r></w:p>')


document = (f'{XML}<w:document {W}><w:body>' + para("。", 20) + para("，", 20) + para("「", 19) +
            '<w:sectPr><w:pgSz w:w="6100" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_cjk_lines.docx")
write_docx(out, document)
print(out)

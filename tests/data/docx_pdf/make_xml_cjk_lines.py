#!/usr/bin/python3
"""Writes xml_cjk_lines.docx: hand-written WordprocessingML with Chinese text and no spaces, whose
lines break between characters, for the end-to-end test of punctuation at line breaks.

The text area is 202 pt wide and every character is a 10 pt full-width one (WenQuanYi Zen Hei),
so a line holds 20 of them, and not a quotation mark (3.3 pt) more. Each paragraph is 40 characters of 中 with marks in the middle:

    Close      "。" as the 21st character: it would start the second line, and hangs past the
               first one's end instead
    Comma      "，" as the 21st: hangs as well
    Two        "”。" as the 21st and 22nd: two closing marks do not both hang, and a closing
               quotation mark starts no line, so the second line starts with the 20th character
    Open       "「" as the 20th: it would end the first line, and starts the second instead
    Quote      "“" as the 20th: an opening quotation mark ends no line either
    Runs       20 characters in one run, then "。" and 20 more in the next: the mark that opens the
               second run hangs past the first line's end as well
    Right      "。" as the 21st in a right-aligned paragraph: the 20 characters before it end on
               the margin and the mark stands beyond it
    Apart      20 characters in one run, "”。" in a red run of their own and 20 more in a third: the
               two marks take the 20th character along to the second line, as in one run
    Latin      "Latin " and 40 characters: the first line is filled with as many as fit after the
               word, not left with the word alone

Usage: make_xml_cjk_lines.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
FONT = ('<w:rFonts w:ascii="WenQuanYi Zen Hei" w:hAnsi="WenQuanYi Zen Hei" w:eastAsia="WenQuanYi Zen Hei"/>'
        '<w:sz w:val="20"/><w:szCs w:val="20"/>')


def para(mark, at, align="", split=False, apart=False, lead=""):
    if lead:
        texts = [lead + "中" * 40]
    elif apart:
        texts = ["中" * at, mark, "中" * (40 - at)]
    elif split:
        texts = ["中" * at, mark + "中" * (40 - at)]
    else:
        texts = ["中" * at + mark + "中" * (40 - at)]
    jc = f'<w:jc w:val="{align}"/>' if align else ""
    # The marks set apart are red, so that they stay a run of their own.
    colour = ['<w:color w:val="C00000"/>' if apart and i == 1 else "" for i in range(len(texts))]
    runs = "".join(f'<w:r><w:rPr>{FONT}{c}</w:rPr><w:t>{t}</w:t></w:r>' for t, c in zip(texts, colour))
    return f'<w:p><w:pPr><w:spacing w:after="200"/>{jc}</w:pPr>{runs}</w:p>'


document = (f'{XML}<w:document {W}><w:body>' + para("。", 20) + para("，", 20) + para("”。", 20) +
            para("「", 19) + para("“", 19) + para("。", 20, split=True) +
            para("。", 20, "right") + para("”。", 20, apart=True) + para("", 0, lead="Latin ") +
            '<w:sectPr><w:pgSz w:w="6040" w:h="12000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_cjk_lines.docx")
write_docx(out, document)
print(out)

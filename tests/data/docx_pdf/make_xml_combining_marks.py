#!/usr/bin/python3
"""Writes xml_combining_marks.docx: hand-written WordprocessingML for the end-to-end test of the
width of text holding combining marks. The page is 300 pt wide with 50 pt margins (200 pt of
text); every run is 11 pt DejaVu Sans (all four font slots).

  1. Right-aligned, one short line: "cafe" + U+0301 "MARK" (decomposed accents) ends at the
     right margin.
  2. Left-aligned, wrapped: ten words of "e" + U+0301 (five base letters each, every one with an
     acute) numbered w0..w9: a line holds as many words as the same words without marks would.
  3. Right-aligned, one short line of pointed Hebrew (letters with niqqud U+05B0..U+05C7) ending
     with the Latin word "HEB": the line ends at the right margin.
  4. Right-aligned, one short line of Arabic with harakat (U+064B..U+0652) and the word "ARB".
  5. Left-aligned, wrapped: the same ten words without marks (the reference for 2).

Usage: make_xml_combining_marks.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

ACUTE = "\u0301"
FONT = "DejaVu Sans"


def p(text, align="left", rtl=False):
    props = (f'<w:rFonts w:ascii="{FONT}" w:hAnsi="{FONT}" w:eastAsia="{FONT}" w:cs="{FONT}"/>'
             '<w:sz w:val="22"/><w:szCs w:val="22"/>' + ('<w:rtl/>' if rtl else ''))
    return ('<w:p><w:pPr><w:spacing w:before="0" w:after="240" w:line="240" w:lineRule="auto"/>'
            f'<w:jc w:val="{align}"/></w:pPr>'
            f'<w:r><w:rPr>{props}</w:rPr><w:t xml:space="preserve">{text}</w:t></w:r></w:p>')


def words(marked):
    mark = ACUTE if marked else ""
    return " ".join(f"w{i}" + "".join(c + mark for c in "eeeee") for i in range(10))


HEBREW = "\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd \u05d1\u05bc\u05b0\u05e8\u05b5\u05d0\u05e9\u05b4\u05c1\u05d9\u05ea"
ARABIC = "\u0643\u064e\u062a\u064e\u0628\u064e \u0627\u0644\u0652\u0643\u0650\u062a\u064e\u0627\u0628\u064f"
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            f'{p("caf" + "e" + ACUTE + " MARK", "right")}'
            f'{p(words(True))}'
            f'{p(HEBREW + " HEB", "right")}'
            f'{p(ARABIC + " ARB", "right")}'
            f'{p(words(False))}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="12000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_combining_marks.docx"), document)

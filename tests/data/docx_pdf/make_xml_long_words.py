#!/usr/bin/python3
"""Writes xml_long_words.docx: hand-written WordprocessingML with words wider than the line or the
cell that holds them, for the end-to-end test of how such words break.

The text area is 300 pt wide and the text is 10 pt Liberation Mono, 6 pt a character, so a line
holds 50 characters; the tables have no cell margins. In turn:

    Body       60 A's in the body: 50 on the first line, 10 on the next
    Fixed      a fixed-layout table of two 150 pt columns, 30 B's and a "b": the B's break after
               the 25th, the cell keeping its width
    Full       an auto-fit table as wide as the text, of two 150 pt columns holding 40 C's and 40
               D's: together they cannot widen, so each column keeps its half and its word breaks
               after the 25th character
    Room       an auto-fit table of two 100 pt columns, 30 E's and an "e": the first column widens
               to hold the word whole, as the text area leaves room for it
    Marks      an "x" and 30 e's, each with a combining acute accent, which the face draws 6 pt
               wide as well: the first line holds the "x" and 24 accented e's, the 25th "e" going
               to the next line with its accent rather than leaving the accent to start it

Usage: make_xml_long_words.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def para(text):
    rpr = '<w:rFonts w:ascii="Liberation Mono" w:hAnsi="Liberation Mono"/><w:sz w:val="20"/><w:szCs w:val="20"/>'
    return (f'<w:p><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr>'
            f'<w:r><w:rPr>{rpr}</w:rPr><w:t xml:space="preserve">{text}</w:t></w:r></w:p>')


def table(texts, columns, width=None, fixed=False):
    tblw = f'<w:tblW w:w="{width}" w:type="dxa"/>' if width else '<w:tblW w:w="0" w:type="auto"/>'
    layout = '<w:tblLayout w:type="fixed"/>' if fixed else ''
    grid = "".join(f'<w:gridCol w:w="{c}"/>' for c in columns)
    cells = "".join(f'<w:tc><w:tcPr><w:tcW w:w="{c}" w:type="dxa"/></w:tcPr>{para(t)}</w:tc>'
                    for c, t in zip(columns, texts))
    return (f'<w:tbl><w:tblPr>{tblw}{layout}<w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar>'
            '<w:left w:w="0" w:type="dxa"/><w:right w:w="0" w:type="dxa"/></w:tblCellMar></w:tblPr>'
            f'<w:tblGrid>{grid}</w:tblGrid><w:tr>{cells}</w:tr></w:tbl>')


body = (para("A" * 60) + para("x") +
        table(["B" * 30, "b"], [3000, 3000], 6000, fixed=True) + para("x") +
        table(["C" * 40, "D" * 40], [3000, 3000], 6000) + para("x") +
        table(["E" * 30, "e"], [2000, 2000]) + para("x") +
        para("x" + "e\u0301" * 30))
document = (f'{XML}<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="8000" w:h="12000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_long_words.docx")
write_docx(out, document)
print(out)

#!/usr/bin/python3
"""Writes xml_split_words.docx: hand-written WordprocessingML whose words are each made of three
runs of different colours with nothing between them, for the end-to-end test of where lines break.

The text area is 200 pt wide. The first paragraph is 40 words (NN from 00 to 39), each written
as three runs in black, red and blue: "wNN", one to four letters of "abcd" and two to six of
"efghij" followed by a space, so that their lengths vary and lines end in all parts of words. A
line may only break at the spaces, never where two runs of a word meet. The
second paragraph holds one word of 120 characters made of twelve runs, wider than a line: it is
still cut (no break opportunity exists), and all of it is printed.

Usage: make_xml_split_words.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
COLOURS = ("000000", "C00000", "0000C0")


def run(text, colour):
    return (f'<w:r><w:rPr><w:color w:val="{colour}"/></w:rPr>'
            f'<w:t xml:space="preserve">{text}</w:t></w:r>')


words = "".join(run(f"w{i:02d}", COLOURS[0]) + run("abcd"[:1 + i % 4], COLOURS[1]) +
                run("efghij"[:2 + i * 7 % 5] + " ", COLOURS[2]) for i in range(40))
long_word = "".join(run(f"L{i:02d}xxxxxxx", COLOURS[i % 3]) for i in range(12))
document = (f'{XML}<w:document {W}><w:body><w:p>{words}</w:p><w:p>{long_word}</w:p>'
            '<w:sectPr><w:pgSz w:w="6000" w:h="12000"/>'
            '<w:pgMar w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" '
            'w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_split_words.docx")
write_docx(out, document)
print(out)

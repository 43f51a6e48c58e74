#!/usr/bin/python3
"""Writes xml_frame_height.docx: hand-written WordprocessingML with paragraphs in frames that the
file gives a height, for the end-to-end tests of a frame's height and of text running around a
frame at the column's left. Page: Letter, one-inch margins (the column runs from 72 to 540
points); paragraphs without spacing, 11 pt text.

  1. "Boxed" in a bordered frame at the text's left, 1440 x 1440 twentieths of a point (an inch
     square), 180 (9 pt) from the text, wrapped around and with no height rule: the paragraph
     after it ("aside" many times) runs beside it, from 72 + 72 + 9 points across, as far down as
     the inch reaches, then under it from the column's edge; the box's border runs an inch down.
  2. "Tall" in a frame 2880 wide and at least 2160 (108 pt) high that keeps text off its sides
     (w:wrap="notBeside"), then "Next": "Next" stands 108 points below the top of "Tall".

Usage: make_xml_frame_height.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
BORDERS = ('<w:pBdr>' + ''.join(f'<w:{side} w:val="single" w:sz="12" w:space="1" w:color="000000"/>'
                                 for side in ("top", "left", "bottom", "right")) + '</w:pBdr>')


def p(text, ppr=""):
    return (f'<w:p><w:pPr>{ppr}<w:spacing w:before="0" w:after="0"/></w:pPr>'
            f'<w:r><w:rPr><w:sz w:val="22"/></w:rPr><w:t>{text}</w:t></w:r></w:p>')


BOX = ('<w:framePr w:w="1440" w:h="1440" w:hSpace="180" w:wrap="around" w:vAnchor="text" '
       'w:hAnchor="text" w:y="1"/>' + BORDERS)
TALL = ('<w:framePr w:w="2880" w:h="2160" w:hRule="atLeast" w:wrap="notBeside" w:vAnchor="text" '
        'w:hAnchor="text" w:y="1"/>')

body = [
    p("Boxed", BOX),
    p(" ".join(["aside"] * 150)),
    p("Tall", TALL),
    p("Next"),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
write_docx(os.path.join(sys.argv[1], "xml_frame_height.docx"), document)

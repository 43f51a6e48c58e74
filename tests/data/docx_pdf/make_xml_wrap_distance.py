#!/usr/bin/python3
"""Writes xml_wrap_distance.docx: hand-written WordprocessingML with grey boxes at the column's
left edge, wrapped square, the text running on their right. Page: Letter, one-inch margins (the
column runs from 72 to 540 points across); 11 pt Liberation Sans in lines of exactly 20 points,
no paragraph spacing, so the rows of a paragraph stand 0-20, 20-40, 40-60 ... points below its top.

  1. "alpha" x 150 anchoring a VML-only box 100 x 100 points, 40 points below the paragraph's top
     (40-140), that keeps the text 12 points off above and below it and 24 points off at its side
     (mso-wrap-distance-top, -bottom, -right): the rows from 28 to 152 points give way, rows 1 to
     7, and their text starts at 72 + 100 + 24 = 196 points.
  2. "beta" x 150 anchoring a DrawingML box 100 x 60 points, 35 points below the paragraph's top
     (35-95), with no distance from the text: it reaches into the lower quarter of row 1
     (20-40), which gives way like rows 2 to 4; the text beside it starts at 172 points.
  3. "gamma" x 150 anchoring the same box 15 points below the paragraph's top (15-75): it reaches
     into the lower quarter of the first row, taller than a line of the font, which gives way like
     rows 1 to 3.

Usage: make_xml_wrap_distance.py OUTPUT_DIR
"""
import os
import sys

from docx_package import SHAPES_NS as NS, grey_box, plain_styles, run as t, write_docx


def vml_box():
    style = ("position:absolute;margin-left:0;margin-top:40pt;width:100pt;height:100pt;"
             "mso-position-horizontal-relative:text;mso-position-vertical-relative:text;"
             "mso-wrap-distance-left:24pt;mso-wrap-distance-top:12pt;mso-wrap-distance-right:24pt;"
             "mso-wrap-distance-bottom:12pt")
    return (f'<w:r><w:pict><v:rect style="{style}" fillcolor="#C0C0C0" stroked="f">'
            '<w10:wrap type="square"/></v:rect></w:pict></w:r>')


def p(content):
    return ('<w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/></w:pPr>'
            f'{content}</w:p>')


body = [
    p(vml_box() + t(" ".join(["alpha"] * 150))),
    p(grey_box(1, 0, 35, height=60) + t(" ".join(["beta"] * 150))),
    p(grey_box(1, 0, 15, height=60) + t(" ".join(["gamma"] * 150))),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_wrap_distance.docx")
write_docx(out, document, parts=[("styles", plain_styles(NS))])
print(out)

#!/usr/bin/python3
"""Writes xml_float_both_sides.docx: hand-written WordprocessingML with square-wrapped boxes
standing inside the column, the text to run on both sides of them. Page: Letter, one-inch margins
(the column is 468 points wide, from 72 to 540). Every box is 100 x 100 points, grey C0C0C0,
placed from the column and its paragraph's top, no distance from the text.

  1. "alpha" x 150 anchoring a DrawingML box at 150 points across (wrapSquare bothSides): the
     lines beside it are filled left of the box (72..222), then right of it (322..540).
  2. "beta" x 150 anchoring a VML-only box at 150 points across (w10:wrap type="square", no side
     named, which means both sides): as 1.
  3. "Incomprehensibilities" then "gamma" x 150 anchoring a DrawingML box at 40 points across:
     the long first word does not fit the 40 points left of the box and opens the line right of
     it instead of running over the box; the later lines use the room at the left again when
     their first word fits there.

Usage: make_xml_float_both_sides.py OUTPUT_DIR
"""
import os
import sys

from docx_package import SHAPES_NS as NS, grey_box, run as t, spaced_paragraph as p, write_docx


def vml_box(x):
    return (f'<w:r><w:pict><v:rect style="position:absolute;margin-left:{x}pt;margin-top:0;width:100pt;'
            'height:100pt;mso-position-horizontal-relative:text;mso-position-vertical-relative:text" '
            'fillcolor="#C0C0C0" stroked="f"><w10:wrap type="square"/></v:rect></w:pict></w:r>')


body = [
    p(grey_box(1, 150, 0) + t(" ".join(["alpha"] * 150))),
    p(vml_box(150) + t(" ".join(["beta"] * 150))),
    p(grey_box(2, 40, 0) + t("Incomprehensibilities " + " ".join(["gamma"] * 150))),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_float_both_sides.docx")
write_docx(out, document)
print(out)

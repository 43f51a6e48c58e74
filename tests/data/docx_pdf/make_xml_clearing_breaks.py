#!/usr/bin/python3
"""Writes xml_clearing_breaks.docx: hand-written WordprocessingML whose line breaks clear floating
shapes (w:br w:clear), as a caption or the text after a picture set beside a few words is written.
Page: Letter, one-inch margins (the column from 72 to 540 pt across, 72 down); 11 pt Liberation
Sans, no paragraph spacing (lines about 12.7 pt).

  1. A grey 100 x 100 pt square at the column's left edge, at the paragraph's top (72 to 172 down),
     text wrapped on both sides; "BesideLeft" beside it, a break clearing all, "BelowLeft": it starts
     below the square (at 172 pt or lower), at the margin.
  2. A grey 100 x 100 pt square at the column's right edge (440 to 540 across), at the paragraph's
     top; "BesideRight", a break clearing the left side only: "StillBeside" on the next line, still
     beside the square; a break clearing the right side: "BelowRight" below the square.

Usage: make_xml_clearing_breaks.py OUTPUT_DIR
"""
import os
import sys

from docx_package import SHAPES_NS, grey_box, letter_document, plain_styles, run, write_docx


def br(clear):
    return f'<w:r><w:br w:clear="{clear}"/></w:r>'


body = [
    '<w:p>' + grey_box(1, 0, 0) + run("BesideLeft") + br("all") + run("BelowLeft") + '</w:p>',
    '<w:p>' + grey_box(2, 368, 0) + run("BesideRight") + br("left") + run("StillBeside") + br("right")
    + run("BelowRight") + '</w:p>',
]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_clearing_breaks.docx"), letter_document(body, SHAPES_NS),
           parts=[("styles", plain_styles(SHAPES_NS))])

#!/usr/bin/python3
"""Writes xml_sized_side_frames.docx: hand-written WordprocessingML with frames the file gives a
width, aligned right and centred from their paragraph's place (w:vAnchor="text"), text running
around them, as forms set a note box beside their text. Page: Letter, one-inch margins (the
column from 72 to 540 pt); 11 pt Liberation Sans, no paragraph spacing.

  1. "RightSized" then "note" in one paragraph framed 2880 wide (144 pt) at the right margin
     (w:xAlign="right", from the margin), 9 pt from the text (w:hSpace="180"), shaded C0C0C0, its
     text aligned left: it stands from 396 to 540 across, "RightSized" at its left edge; then a
     paragraph of "beside" words that give way to it (their lines end before 387 pt beside it).
  2. An empty paragraph, then "CentreSized" framed 2880 wide, centred on the column
     (w:xAlign="center"): the frame stands from 234 to 378, its text at its left edge; then
     "AfterCentre".

Usage: make_xml_sized_side_frames.py OUTPUT_DIR
"""
import os
import sys

from docx_package import letter_document, plain_styles, write_docx


def p(text, ppr=""):
    return f'<w:p><w:pPr>{ppr}</w:pPr><w:r><w:t xml:space="preserve">{text}</w:t></w:r></w:p>'


def frame(align, shade=""):
    return (f'<w:framePr w:w="2880" w:hSpace="180" w:wrap="around" w:vAnchor="text" w:hAnchor="margin" '
            f'w:xAlign="{align}" w:y="1"/>{shade}')


body = [
    p("RightSized note", frame("right", '<w:shd w:val="clear" w:color="auto" w:fill="C0C0C0"/>')),
    p(" ".join(["beside"] * 120)),
    p(""),
    p("CentreSized", frame("center")),
    p("AfterCentre"),
]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_sized_side_frames.docx"), letter_document(body),
           parts=[("styles", plain_styles())])

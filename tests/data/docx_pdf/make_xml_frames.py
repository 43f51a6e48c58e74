#!/usr/bin/python3
"""Writes xml_frames.docx: hand-written WordprocessingML for the end-to-end tests of paragraphs in
frames that text runs around (w:framePr w:wrap="around"), on a Letter page with 1-inch margins.

  1. The header: "PageFrame" in a frame aligned right (w:xAlign="right", from the margin), then
     "HeaderText": the frame stands at the right margin beside the header's text, on its line.
  2. The body: "BodyFrame" in a frame aligned right, then a long paragraph of words "wrapword":
     its first lines give way to the frame and its later lines run the whole width.
  3. "CentredFrame" in a frame centred on the column, then "AfterCentred".

Usage: make_xml_frames.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'


def p(text, ppr=""):
    return f'<w:p><w:pPr>{ppr}<w:spacing w:before="0" w:after="0"/></w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


def frame(align):
    return f'<w:framePr w:wrap="around" w:vAnchor="text" w:hAnchor="margin" w:xAlign="{align}" w:y="1"/>'


header = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:hdr {W}>'
          + p("PageFrame", frame("right")) + p("HeaderText") + "</w:hdr>")

body = [
    p("BodyFrame", frame("right")),
    p(" ".join(["wrapword"] * 80)),
    p(""),
    p("CentredFrame", frame("center")),
    p("AfterCentred"),
]

document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W} {R}><w:body>'
            + "".join(body)
            + '<w:sectPr><w:headerReference w:type="default" r:id="rId1"/><w:pgSz w:w="12240" w:h="15840"/>'
              '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" '
              'w:footer="720" w:gutter="0"/></w:sectPr>'
            + "</w:body></w:document>")

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_frames.docx"), document, parts=[("header", header)])

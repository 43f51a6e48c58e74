#!/usr/bin/python3
"""Writes xml_placed_frames.docx: hand-written WordprocessingML with paragraphs in frames placed on
the page, as code libraries write them, for the end-to-end tests of frames that stand at their
position out of the flow. Page: Letter, one-inch margins (the column runs from 72 to 540 points,
the body from 72 to 720); paragraphs without spacing, 11 pt text.

  1. "Opening", then two paragraphs framed alike ("AbsFrame", "AbsSecond") with borders: one frame
     4000 x 1000 twentieths of a point (200 x 50 pt, no wrapping named) at 1000 across and 3000
     down from the margins, so from 122 to 322 points across and 222 to 272 down.
  2. "BottomFrame" in a frame 3000 x 800 (150 x 40 pt) aligned right and at the bottom of the
     margins: from 390 to 540 across and 680 to 720 down.
  3. Twenty paragraphs of "flowword", four lines each: they start on the line below "Opening" (the
     frames take no room in the flow) and run around both frames: beside the first on both its
     sides, left of the second.
  4. After the sixth of them (ending at 426 points, one line more beside the first frame),
     "CentreBlock" in a frame 3000 x 600 (150 x 30 pt) centred between the margins, 200 (10 pt)
     below its place in the flow, that keeps text off its sides (w:wrap="notBeside"): from 231 to
     381 across and 436 to 466 down; no text stands on the lines beside it, and the text goes on
     right below it.

Usage: make_xml_placed_frames.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
BORDERS = ('<w:pBdr>' + ''.join(f'<w:{side} w:val="single" w:sz="8" w:space="1" w:color="000000"/>'
                                 for side in ("top", "left", "bottom", "right")) + '</w:pBdr>')


def p(text, ppr=""):
    return (f'<w:p><w:pPr>{ppr}<w:spacing w:before="0" w:after="0"/></w:pPr>'
            f'<w:r><w:rPr><w:sz w:val="22"/></w:rPr><w:t>{text}</w:t></w:r></w:p>')


ABSOLUTE = ('<w:framePr w:w="4000" w:h="1000" w:x="1000" w:y="3000" w:hAnchor="margin" '
            'w:vAnchor="margin"/>' + BORDERS)
BLOCK = ('<w:framePr w:w="3000" w:h="600" w:hAnchor="margin" w:vAnchor="text" w:xAlign="center" '
         'w:y="200" w:wrap="notBeside"/>')
ALIGNED = ('<w:framePr w:w="3000" w:h="800" w:hAnchor="margin" w:vAnchor="margin" w:xAlign="right" '
           'w:yAlign="bottom"/>')

body = [
    p("Opening"),
    p("AbsFrame", ABSOLUTE),
    p("AbsSecond", ABSOLUTE),
    p("BottomFrame", ALIGNED),
] + [p(" ".join(["flowword"] * 40)) for _ in range(6)] + [
    p("CentreBlock", BLOCK),
] + [p(" ".join(["flowword"] * 40)) for _ in range(14)]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
write_docx(os.path.join(sys.argv[1], "xml_placed_frames.docx"), document)

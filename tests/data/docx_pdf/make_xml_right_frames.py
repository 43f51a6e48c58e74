#!/usr/bin/python3
"""Writes xml_right_frames.docx: hand-written WordprocessingML whose header and body hold frames of
three paragraphs aligned right that text runs around, as letterheads and forms set an address or
a note block at the right, for the end-to-end test of such frames standing as one block at their
place. Page: Letter (612 x 792 pt), one-inch margins (the column from 72 to 540 pt), the header
36 pt from the page's top; every line exactly 14 pt with no space around it, 11 pt text.

  Header: "HeadLine", then three paragraphs framed alike ("HdrName", "HdrStreet", "HdrTown"),
  bordered, in a frame 2400 twentieths of a point wide (120 pt) aligned right between the margins
  (420 to 540 pt across) and 360 down from the page (18 pt, three lines to 60 pt), text wrapping
  around it; then "HeadTail", right below "HeadLine" (the frame takes no room in the header).
  Body:
  1. "TopName", "TopStreet", "TopTown" framed alike, bordered, 2880 wide (144 pt) aligned right
     between the margins (396 to 540 across) and at the top of them (72 to 114 down), text
     wrapping around it.
  2. Two paragraphs of "beside" words: they start at the top margin, on the frame's left while its
     lines reach down, then across the column.
  3. "SideName", "SideStreet", "SideTown" framed alike, bordered, 2400 wide (120 pt) aligned right
     on the page (492 to 612 across), with no place down the page: it stands where it comes in
     the flow, at the top of the paragraph after it, taking no room there; w:wrap="around".
  4. A paragraph of "around" words, its first three lines on the frame's left, then one of "after"
     words across the column.

Usage: make_xml_right_frames.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
SPACING = '<w:spacing w:before="0" w:after="0" w:line="280" w:lineRule="exact"/>'
BORDERS = ('<w:pBdr>' + ''.join(f'<w:{side} w:val="single" w:sz="8" w:space="1" w:color="000000"/>'
                                 for side in ("top", "left", "bottom", "right")) + '</w:pBdr>')
HEAD = ('<w:framePr w:w="2400" w:xAlign="right" w:y="360" w:hAnchor="margin" w:vAnchor="page" '
        'w:wrap="around"/>' + BORDERS)
TOP = ('<w:framePr w:w="2880" w:xAlign="right" w:yAlign="top" w:hAnchor="margin" '
       'w:vAnchor="margin" w:wrap="around"/>' + BORDERS)
SIDE = '<w:framePr w:w="2400" w:xAlign="right" w:hAnchor="page" w:wrap="around"/>' + BORDERS


def para(text, ppr=""):
    return (f'<w:p><w:pPr>{ppr}{SPACING}</w:pPr><w:r><w:rPr><w:sz w:val="22"/></w:rPr>'
            f'<w:t>{text}</w:t></w:r></w:p>')


def words(word, count):
    return para(" ".join([word] * count))


header = (f'{XML}<w:hdr {W} {R}>' + para("HeadLine") +
          "".join(para(t, HEAD) for t in ("HdrName", "HdrStreet", "HdrTown")) + para("HeadTail") +
          '</w:hdr>')
body = ("".join(para(t, TOP) for t in ("TopName", "TopStreet", "TopTown")) + words("beside", 60) +
        words("beside", 60) + "".join(para(t, SIDE) for t in ("SideName", "SideStreet", "SideTown")) +
        words("around", 80) + words("after", 40))
document = (f'{XML}<w:document {W} {R}><w:body>' + body +
            '<w:sectPr><w:headerReference w:type="default" r:id="rId1"/><w:pgSz w:w="12240" '
            'w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" '
            'w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>')
write_docx(os.path.join(sys.argv[1], "xml_right_frames.docx"), document, parts=[("header", header)])

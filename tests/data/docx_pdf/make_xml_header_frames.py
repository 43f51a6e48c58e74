#!/usr/bin/python3
"""Writes xml_header_frames.docx: hand-written WordprocessingML whose header and footer hold
paragraphs in frames placed from the page, as letterheads and invoices place a logo or an address
block, for the end-to-end test of header and footer frames standing at their position.

Page: Letter (612 x 792 pt), one-inch margins, the header and footer 36 pt from the page's edges;
every line is exactly 14 pt with no space around it.

  Header: "HeadLine", then three paragraphs framed alike ("LogoName", "LogoStreet", "LogoTown"),
  bordered, in a frame 3000 twentieths of a point wide (150 pt) at 7000 across and 600 down from
  the page (350 to 500 pt across, 30 to 72 pt down), text wrapping around it; then "HeadTail".
  The frame takes no room in the header: "HeadTail" stands right below "HeadLine" (36 to 64 pt),
  and the header stays within its room, so the body starts at the top margin (72 pt).
  Footer: "FootLine", then "FootFrame" in a bordered frame 2400 wide (120 pt) at 1440 across and
  15200 down from the page (72 to 192 pt across, 760 to 774 pt down). The footer's flow is
  "FootLine" alone, which ends 36 pt above the page's bottom (742 to 756 pt).
  Body: 70 lines "Body01".."Body70", two pages (46 lines of 14 pt fill the 648 pt body).

Usage: make_xml_header_frames.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
SPACING = '<w:spacing w:before="0" w:after="0" w:line="280" w:lineRule="exact"/>'
BORDERS = ('<w:pBdr>' + ''.join(f'<w:{side} w:val="single" w:sz="8" w:space="1" w:color="000000"/>'
                                 for side in ("top", "left", "bottom", "right")) + '</w:pBdr>')
LOGO = ('<w:framePr w:w="3000" w:x="7000" w:y="600" w:hAnchor="page" w:vAnchor="page" '
        'w:wrap="around"/>' + BORDERS)
FOOT = ('<w:framePr w:w="2400" w:x="1440" w:y="15200" w:hAnchor="page" w:vAnchor="page" '
        'w:wrap="around"/>' + BORDERS)


def para(text, ppr=""):
    return (f'<w:p><w:pPr>{ppr}{SPACING}</w:pPr><w:r><w:rPr><w:sz w:val="22"/></w:rPr>'
            f'<w:t>{text}</w:t></w:r></w:p>')


header = (f'{XML}<w:hdr {W} {R}>' + para("HeadLine") +
          "".join(para(t, LOGO) for t in ("LogoName", "LogoStreet", "LogoTown")) + para("HeadTail") +
          '</w:hdr>')
footer = f'{XML}<w:ftr {W} {R}>' + para("FootLine") + para("FootFrame", FOOT) + '</w:ftr>'
body = "".join(para(f"Body{i:02d}") for i in range(1, 71))
document = (f'{XML}<w:document {W} {R}><w:body>' + body +
            '<w:sectPr><w:headerReference w:type="default" r:id="rId1"/>'
            '<w:footerReference w:type="default" r:id="rId2"/><w:pgSz w:w="12240" w:h="15840"/>'
            '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" '
            'w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>')
write_docx(os.path.join(sys.argv[1], "xml_header_frames.docx"), document,
           parts=[("header", header), ("footer", footer)])

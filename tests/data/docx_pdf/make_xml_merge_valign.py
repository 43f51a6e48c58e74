#!/usr/bin/python3
"""Writes xml_merge_valign.docx: hand-written WordprocessingML for the end-to-end test that a cell
merged down a column (w:vMerge) stands aligned in the whole box it makes, not in its first row.
11 pt Liberation Sans without paragraph spacing, on a Letter page with one-inch margins.

One table of four 1.5-inch columns and three rows. The first column holds a line a row ("RowOne",
"RowTwo", "RowThree"); each other column is one cell merged down the three rows, holding one
line: "Middle" centred (w:vAlign center), "Low" at the bottom (w:vAlign bottom) and "High" with no
alignment of its own (at the top).

Usage: make_xml_merge_valign.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, letter_document, plain_styles, write_docx


def tc(text, tcpr=""):
    body = f'<w:r><w:t>{text}</w:t></w:r>' if text else ""
    return f'<w:tc><w:tcPr><w:tcW w:w="2160" w:type="dxa"/>{tcpr}</w:tcPr><w:p>{body}</w:p></w:tc>'


def merged(text, valign, first):
    align = f'<w:vAlign w:val="{valign}"/>' if valign else ""
    return tc(text if first else "", ('<w:vMerge w:val="restart"/>' if first else "<w:vMerge/>") + align)


rows = []
for i, label in enumerate(["RowOne", "RowTwo", "RowThree"]):
    first = i == 0
    rows.append("<w:tr>" + tc(label) + merged("Middle", "center", first) + merged("Low", "bottom", first)
                + merged("High", "", first) + "</w:tr>")

table = (f'<w:tbl><w:tblPr><w:tblW w:w="8640" w:type="dxa"/>{TABLE_BORDERS}</w:tblPr><w:tblGrid>'
         + '<w:gridCol w:w="2160"/>' * 4 + "</w:tblGrid>" + "".join(rows) + "</w:tbl>")

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_merge_valign.docx"), letter_document([table, "<w:p/>"]),
           parts=[("styles", plain_styles(spacing='w:before="0" w:after="0"'))])

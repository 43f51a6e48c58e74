#!/usr/bin/python3
"""Writes xml_page_placed_tables.docx: hand-written WordprocessingML for the end-to-end tests of
floating tables (w:tblpPr) placed down the page from the page or its margins rather than from the
text about them. A Letter page (612 x 792 pt) with 1-inch margins; each table has one cell whose
row has an exact height and whose text names the case, with no cell margins above or below.

  1. "TopCell": w:vertAnchor="page", w:tblpY 0.5 inch, a row 2 inches high: the table stands from
     36 to 180 pt, over the top of the body, so "AfterTop", the paragraph that follows it, goes
     on below it, 6 pt further (w:bottomFromText 120).
  2. "MiddleCell": w:vertAnchor="margin", w:tblpYSpec="center", a row 1 inch high: centred
     between the margins, from 360 to 432 pt.
  3. "BottomCell": w:vertAnchor="page", w:tblpYSpec="bottom", a row half an inch high: its bottom
     on the page's bottom edge, from 756 to 792 pt.
  4. "Tail": a paragraph after the last two tables, which stand lower down: it goes on right
     after "AfterTop".
  5. Page 2: "FootCell": w:vertAnchor="margin", w:tblpYSpec="bottom", a row 1 inch high, 12 pt
     from the text above it (w:topFromText 240): it stands from 648 to 720 pt, at the body's foot,
     and the paragraph of "filler" words after it stops by 636 pt and goes on on page 3.

Usage: make_xml_page_placed_tables.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx


def p(text):
    return f'<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


def table(text, tblppr, height):
    return (f'<w:tbl><w:tblPr>{tblppr}<w:tblW w:w="2880" w:type="dxa"/><w:tblLayout w:type="fixed"/>'
            '<w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/></w:tblCellMar>'
            '</w:tblPr><w:tblGrid><w:gridCol w:w="2880"/></w:tblGrid>'
            f'<w:tr><w:trPr><w:trHeight w:hRule="exact" w:val="{height}"/></w:trPr>'
            f'<w:tc><w:tcPr><w:tcW w:w="2880" w:type="dxa"/></w:tcPr>{p(text)}</w:tc></w:tr></w:tbl>')


body = [
    table("TopCell", '<w:tblpPr w:bottomFromText="120" w:vertAnchor="page" w:horzAnchor="margin" '
          'w:tblpY="720"/>', 2880),
    p("AfterTop"),
    table("MiddleCell", '<w:tblpPr w:vertAnchor="margin" w:horzAnchor="margin" w:tblpYSpec="center"/>', 1440),
    table("BottomCell", '<w:tblpPr w:vertAnchor="page" w:horzAnchor="margin" w:tblpYSpec="bottom"/>', 720),
    p("Tail"),
    '<w:p><w:r><w:br w:type="page"/></w:r></w:p>',
    table("FootCell", '<w:tblpPr w:topFromText="240" w:vertAnchor="margin" w:horzAnchor="margin" '
          'w:tblpYSpec="bottom"/>', 1440),
    p(" ".join(["filler"] * 1500)),
]

document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body)
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
              'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            + "</w:body></w:document>")

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_page_placed_tables.docx"), document)

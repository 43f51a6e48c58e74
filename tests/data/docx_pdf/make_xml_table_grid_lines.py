#!/usr/bin/python3
"""Writes xml_table_grid_lines.docx: hand-written WordprocessingML for the tests of the grid a DOCX
save writes for a table whose rows put their cells' edges on different grid lines. Letter, one-inch
margins (the text column from x 72 to 540 pt), 11 pt Liberation Sans, thin borders round and
between every cell, an autofit table (w:tblW auto) over a grid of six uneven columns:
500, 1300, 400, 1700, 900 and 1200 twips (25, 65, 20, 85, 45 and 60 pt; lines at 0, 25, 90, 110,
195, 240 and 300 pt from the table's left edge). Each cell's w:tcW is the sum of its columns.

  Row 1: "Alfa" spanning columns 1-3, "Bravo" column 4, then two columns left empty (w:gridAfter
    2, w:wAfter 2100): its cells end on lines 3 and 4.
  Row 2: "Charlie" spanning columns 1-2, "Delta" columns 3-5, "Echo" column 6: lines 2, 5 and 6.
  Row 3: one column left empty first (w:gridBefore 1, w:wBefore 500), "Foxtrot" spanning columns
    2-3, "Golf" columns 4-5, then one column left empty (w:gridAfter 1, w:wAfter 1200): lines 1, 3,
    5 and 6.

Every grid line is some row's cell edge, so the grid follows from the cells' widths alone; no
column but the fourth and the last is sized by a cell of that one column. "Delta" starts 90 pt
into the table, "Foxtrot" 25 pt, "Golf" 110 pt.

Usage: make_xml_table_grid_lines.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, letter_document, plain_styles, write_docx

GRID = [500, 1300, 400, 1700, 900, 1200]


def p(text):
    return f"<w:p><w:r><w:t>{text}</w:t></w:r></w:p>"


def tc(text, first, span):
    width = sum(GRID[first:first + span])
    grid_span = f'<w:gridSpan w:val="{span}"/>' if span > 1 else ""
    return f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/>{grid_span}</w:tcPr>{p(text)}</w:tc>'


def tr(cells, before=0, after=0):
    """cells: (text, first column, span); before and after: the columns left empty."""
    props = ""
    if before:
        props += f'<w:gridBefore w:val="{before}"/>'
    if after:
        props += f'<w:gridAfter w:val="{after}"/>'
    if before:
        props += f'<w:wBefore w:w="{sum(GRID[:before])}" w:type="dxa"/>'
    if after:
        props += f'<w:wAfter w:w="{sum(GRID[len(GRID) - after:])}" w:type="dxa"/>'
    return (f'<w:tr>{"<w:trPr>" + props + "</w:trPr>" if props else ""}'
            + "".join(tc(*c) for c in cells) + "</w:tr>")


table = ('<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/>' + TABLE_BORDERS + '</w:tblPr><w:tblGrid>'
         + "".join(f'<w:gridCol w:w="{w}"/>' for w in GRID) + '</w:tblGrid>'
         + tr([("Alfa", 0, 3), ("Bravo", 3, 1)], after=2)
         + tr([("Charlie", 0, 2), ("Delta", 2, 3), ("Echo", 5, 1)])
         + tr([("Foxtrot", 1, 2), ("Golf", 3, 2)], before=1, after=1)
         + '</w:tbl>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_table_grid_lines.docx"), letter_document([p("BodyLine"), table, p("")]),
           parts=[("styles", plain_styles())])

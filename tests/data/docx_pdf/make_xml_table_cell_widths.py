#!/usr/bin/python3
"""Writes xml_table_cell_widths.docx: hand-written WordprocessingML whose tables keep their real
column widths on the cells (w:tcW) over a grid of placeholders, as HTML converters, report
generators and scripts that set cell widths write them, for the end-to-end test that an autofit
table is laid out from its cells' preferred widths and a fixed one from its grid.

The pages are 400 pt wide with 50 pt margins (text from x 50 to 350), the text 11 pt Liberation
Sans; the last three tables stand on the second page.
Every table has no cell margins and three grid columns, each 1000 twips (50 pt) unless said; its
first row holds "LeftN", "MidN" and a right-aligned "RightN":

    1  cells of 3000/1000/1000 twips (150/50/50 pt) over the even grid: laid out at 150/50/50
    2  the same over a grid of empty columns (w:w 0)
    3  a table of 5000 twips (250 pt) whose cells are 60%/20%/20% of it: 150/50/50
    4  a second row whose cells prefer 1000/1000/3000 ("DownN" in its middle cell): the first
       row's widths stand for both, the columns lined up
    5  the cells of table 1 in a fixed layout (w:tblLayout fixed): the grid's 50/50/50 stand
    6  cells that agree with the grid (1000 each): 50/50/50
    7  a first cell of 4000 twips across two columns and a last one of 1000 over a second row of
       three cells of no width ("DownN" in its middle cell): the two columns share 200 pt alike,
       100/100/50
    8  a first row of 3000/1000/1000 twips over a second of 1000 each: rows that add up to
       different widths are a table part way through an edit, and the grid's 50/50/50 stand
    9  cells of 4500/1500/3000 twips (225/75/150 pt), half as wide again as the text: they shrink
       alike to its 300 pt, 150/50/100
    10 in the first cell (150 pt) of a two-column table, a table whose cells prefer 1500 twips
       each (225 pt in all, half as wide again as the cell): they shrink alike to the cell's
       150 pt, 50/50/50

Usage: make_xml_table_cell_widths.py OUTPUT_DIR
"""
import os
import sys

from docx_package import plain_styles, small_page_document, write_docx


def cell(text, width=None, kind="dxa", align="", span=1):
    props = f'<w:tcW w:w="{width}" w:type="{kind}"/>' if width is not None else ""
    if span > 1:
        props += f'<w:gridSpan w:val="{span}"/>'
    para = f'<w:pPr><w:jc w:val="{align}"/></w:pPr>' if align else ""
    return f'<w:tc><w:tcPr>{props}</w:tcPr><w:p>{para}<w:r><w:t>{text}</w:t></w:r></w:p></w:tc>'


def row(n, widths, kind="dxa"):
    return (f'<w:tr>{cell(f"Left{n}", widths[0], kind)}{cell(f"Mid{n}", widths[1], kind)}'
            f'{cell(f"Right{n}", widths[2], kind, "right")}</w:tr>')


def table(rows, grid=1000, width='<w:tblW w:w="0" w:type="auto"/>', extra="", cols=3):
    return (f'<w:tbl><w:tblPr>{width}{extra}<w:tblCellMar><w:left w:w="0" w:type="dxa"/><w:right w:w="0" '
            'w:type="dxa"/></w:tblCellMar></w:tblPr><w:tblGrid>' + f'<w:gridCol w:w="{grid}"/>' * cols +
            f'</w:tblGrid>{rows}</w:tbl><w:p/>')


UNEVEN = (3000, 1000, 1000)
body = (table(row(1, UNEVEN)) +
        table(row(2, UNEVEN), grid=0) +
        table(row(3, (3000, 1000, 1000), "pct"), width='<w:tblW w:w="5000" w:type="dxa"/>') +
        table(row(4, UNEVEN) + f'<w:tr>{cell("x4", 1000)}{cell("Down4", 1000)}{cell("y4", 3000)}</w:tr>') +
        table(row(5, UNEVEN), extra='<w:tblLayout w:type="fixed"/>') +
        table(row(6, (1000, 1000, 1000))) +
        table(f'<w:tr>{cell("Left7", 4000, span=2)}{cell("Right7", 1000, align="right")}</w:tr>'
              f'<w:tr>{cell("x7")}{cell("Down7")}{cell("y7")}</w:tr>') +
        table(row(8, UNEVEN) + f'<w:tr>{cell("x8", 1000)}{cell("Down8", 1000)}{cell("y8", 1000)}</w:tr>') +
        table(row(9, (4500, 1500, 3000))) +
        table(f'<w:tr><w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{table(row(10, (1500, 1500, 1500)))}'
              f'</w:tc>{cell("Outer10", 3000, align="right")}</w:tr>', grid=3000, cols=2))
out = os.path.join(sys.argv[1], "xml_table_cell_widths.docx")
write_docx(out, small_page_document(body), parts=[("styles", plain_styles())])
print(out)

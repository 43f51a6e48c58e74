#!/usr/bin/python3
"""Writes xml_table_narrow_width.docx: hand-written WordprocessingML whose autofit tables prefer a
width narrower than their column grid, for the end-to-end test that such a table is laid out at the
width it prefers, its columns narrowed alike but never below the longest word they hold.

The page is 400 pt wide with 50 pt margins (300 pt of text, from x 50 to 350), the text 11 pt
Liberation Sans; every grid has three columns of 80 pt (240 pt). Each table has one row of three
cells, "LeftN" (or a long word), "MidN" and a right-aligned "RightN", with no cell margins (but
for the 5 pt right margins of table 4, which keep its words apart):

    1  w:tblW dxa 3000 (150 pt), no layout named: narrowed to 150 pt, 50 pt a column
    2  the same with a fixed layout (w:tblLayout fixed): 150 pt as well
    3  w:tblW pct 2500 (half the text): 150 pt
    4  w:tblW dxa 3000 with a word about 75 pt long in the first cell: that column keeps the
       word and its margin, the other two give up the room, the table stays 150 pt
    5  w:tblW dxa 3000 with cells whose own widths (w:tcW 1600) agree with the grid: 150 pt
    6  w:tblW auto: the grid's widths stand

Usage: make_xml_table_narrow_width.py OUTPUT_DIR
"""
import os
import sys

from docx_package import plain_styles, small_page_document, write_docx


def table(n, width, first=None, cell_props="<w:tcPr/>", extra="", right_margin=0):
    def cell(text, align=""):
        props = f'<w:pPr><w:jc w:val="{align}"/></w:pPr>' if align else ""
        return f'<w:tc>{cell_props}<w:p>{props}<w:r><w:t>{text}</w:t></w:r></w:p></w:tc>'

    return (f'<w:tbl><w:tblPr>{width}{extra}<w:tblCellMar><w:left w:w="0" w:type="dxa"/><w:right w:w="{right_margin}" '
            'w:type="dxa"/></w:tblCellMar></w:tblPr><w:tblGrid>' + '<w:gridCol w:w="1600"/>' * 3 +
            f'</w:tblGrid><w:tr>{cell(first or f"Left{n}")}{cell(f"Mid{n}")}{cell(f"Right{n}", "right")}'
            '</w:tr></w:tbl><w:p/>')


NARROW = '<w:tblW w:w="3000" w:type="dxa"/>'
body = (table(1, NARROW) +
        table(2, NARROW, extra='<w:tblLayout w:type="fixed"/>') +
        table(3, '<w:tblW w:w="2500" w:type="pct"/>') +
        table(4, NARROW, first="Unbrokenwords", right_margin=100) +
        table(5, NARROW, cell_props='<w:tcPr><w:tcW w:w="1600" w:type="dxa"/></w:tcPr>') +
        table(6, '<w:tblW w:w="0" w:type="auto"/>'))
out = os.path.join(sys.argv[1], "xml_table_narrow_width.docx")
write_docx(out, small_page_document(body), parts=[("styles", plain_styles())])
print(out)

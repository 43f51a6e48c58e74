#!/usr/bin/python3
"""Writes xml_table_share_width.docx: hand-written WordprocessingML whose tables keep a column grid
saved for a wider page, for the end-to-end test of tables whose width is a share of the text.

The page is 400 pt wide with 50 pt margins (300 pt of text, from x 50 to 350); every grid has three
columns of 130 pt (390 pt, wider than the text). Each table has one row of three cells, "LeftN",
"MidN" and a right-aligned "RightN", with no cell margins:

    1  w:tblW pct 5000 (the whole text width): narrowed to 300 pt
    2  w:tblW pct 2500 (half of it): 150 pt
    3  w:tblW auto: the grid's widths stand, into the right margin, as the author laid them out
    4  pct 5000 with a fixed layout (w:tblLayout fixed): narrowed to 300 pt as well

Usage: make_xml_table_share_width.py OUTPUT_DIR
"""
import os
import sys

from docx_package import small_page_document, width_row_table, write_docx

CELL = '<w:tcPr><w:tcW w:w="2600" w:type="dxa"/></w:tcPr>'  # each cell as wide as its column
body = (width_row_table(1, '<w:tblW w:w="5000" w:type="pct"/>', 2600, CELL) +
        width_row_table(2, '<w:tblW w:w="2500" w:type="pct"/>', 2600, CELL) +
        width_row_table(3, '<w:tblW w:w="0" w:type="auto"/>', 2600, CELL) +
        width_row_table(4, '<w:tblW w:w="5000" w:type="pct"/>', 2600, CELL, extra='<w:tblLayout w:type="fixed"/>'))
document = small_page_document(body)
out = os.path.join(sys.argv[1], "xml_table_share_width.docx")
write_docx(out, document)
print(out)

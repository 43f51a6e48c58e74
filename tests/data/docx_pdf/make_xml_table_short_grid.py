#!/usr/bin/python3
"""Writes xml_table_short_grid.docx: hand-written WordprocessingML whose tables prefer a width wider
than their column grid, as a converter writes a full-width table over equal columns that do not
fill it, for the end-to-end test that an autofit table widens to the width it prefers.

The page is 400 pt wide with 50 pt margins (300 pt of text, from x 50 to 350); every grid has three
columns of 60 pt (180 pt). Each table has one row of three cells with no width of their own,
"LeftN", "MidN" and a right-aligned "RightN", with no cell margins:

    1  w:tblW pct 5000 (the whole text width), no layout named: widened to 300 pt
    2  w:tblW dxa 4800 (240 pt): widened to 240 pt
    3  pct 5000 with a fixed layout (w:tblLayout fixed): widened to 300 pt as well
    4  w:tblW auto: the grid's widths stand

Usage: make_xml_table_short_grid.py OUTPUT_DIR
"""
import os
import sys

from docx_package import small_page_document, width_row_table, write_docx

body = (width_row_table(1, '<w:tblW w:w="5000" w:type="pct"/>', 1200) +
        width_row_table(2, '<w:tblW w:w="4800" w:type="dxa"/>', 1200) +
        width_row_table(3, '<w:tblW w:w="5000" w:type="pct"/>', 1200, extra='<w:tblLayout w:type="fixed"/>') +
        width_row_table(4, '<w:tblW w:w="0" w:type="auto"/>', 1200))
document = small_page_document(body)
out = os.path.join(sys.argv[1], "xml_table_short_grid.docx")
write_docx(out, document)
print(out)

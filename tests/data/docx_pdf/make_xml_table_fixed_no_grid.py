#!/usr/bin/python3
"""Writes xml_table_fixed_no_grid.docx: hand-written WordprocessingML whose tables have a fixed
layout but no usable column grid and no cell widths, as report generators and scripts write them
(a table width and the cells, nothing else), for the end-to-end test that such a table gets equal
columns over its width.

The page is 400 pt wide with 50 pt margins (300 pt of text, from x 50 to 350). Every table has a
fixed layout (w:tblLayout fixed) and no cell margins; its first row holds three cells, "LeftN",
"MidN" and a right-aligned "RightN":

    1  w:tblW dxa 4800 (240 pt), no w:tblGrid: columns of 80 pt
    2  w:tblW pct 5000 (the whole text), no w:tblGrid: columns of 100 pt
    3  w:tblW dxa 4800 over a grid of three columns of width 0: columns of 80 pt
    4  w:tblW dxa 4800, no grid, the cells' w:tcW "auto" and "nil": columns of 80 pt
    5  no w:tblW and no grid: the text width, columns of 100 pt
    6  w:tblW dxa 4800, no grid; a second row of two cells "Low6" and "Lower6" with w:gridAfter 1:
       its cells stand under the first two columns
    7  w:tblW dxa 4800, no grid; a second row whose first cell "Wide7" spans two columns
       (w:gridSpan 2) and whose second, "Under7", stands under the third column

Usage: make_xml_table_fixed_no_grid.py OUTPUT_DIR
"""
import os
import sys

from docx_package import small_page_document, write_docx


def cell(text, align="", props=""):
    jc = f'<w:pPr><w:jc w:val="{align}"/></w:pPr>' if align else ""
    tcpr = f'<w:tcPr>{props}</w:tcPr>' if props else ""
    return f'<w:tc>{tcpr}<w:p>{jc}<w:r><w:t>{text}</w:t></w:r></w:p></w:tc>'


def three(n, props=("", "", "")):
    return (f'<w:tr>{cell(f"Left{n}", "", props[0])}{cell(f"Mid{n}", "", props[1])}'
            f'{cell(f"Right{n}", "right", props[2])}</w:tr>')


def table(width, rows, grid=""):
    return (f'<w:tbl><w:tblPr>{width}<w:tblLayout w:type="fixed"/><w:tblCellMar><w:left w:w="0" w:type="dxa"/>'
            f'<w:right w:w="0" w:type="dxa"/></w:tblCellMar></w:tblPr>{grid}{rows}</w:tbl><w:p/>')


SPAN2 = '<w:gridSpan w:val="2"/>'
DXA = '<w:tblW w:w="4800" w:type="dxa"/>'
body = (table(DXA, three(1)) +
        table('<w:tblW w:w="5000" w:type="pct"/>', three(2)) +
        table(DXA, three(3), '<w:tblGrid>' + '<w:gridCol w:w="0"/>' * 3 + '</w:tblGrid>') +
        table(DXA, three(4, ('<w:tcW w:w="0" w:type="auto"/>', '<w:tcW w:w="0" w:type="nil"/>',
                             '<w:tcW w:w="0" w:type="auto"/>'))) +
        table("", three(5)) +
        table(DXA, three(6) + f'<w:tr><w:trPr><w:gridAfter w:val="1"/></w:trPr>{cell("Low6")}{cell("Lower6")}</w:tr>') +
        table(DXA, three(7) + f'<w:tr>{cell("Wide7", "", SPAN2)}{cell("Under7")}</w:tr>'))
document = small_page_document(body)
out = os.path.join(sys.argv[1], "xml_table_fixed_no_grid.docx")
write_docx(out, document)
print(out)

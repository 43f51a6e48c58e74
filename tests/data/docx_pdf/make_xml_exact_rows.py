#!/usr/bin/python3
"""Writes xml_exact_rows.docx: hand-written WordprocessingML with table rows of exact height whose
text does not fit, as label and form generators make them, for the end-to-end exact-row test.

One page. A two-column table with borders: its first row is 15 pt high exactly and its left cell
holds a paragraph of seven lines, "first" on the first line and "hidden" on the last; the right
cell holds "right". The second row, 15 pt exactly, starts a vertical merge in its left cell over
the third (at least 15 pt) row: "merged" on its first line and "spans" on its second, which lies
in the third row. The paragraph "After" follows the table. Printed, "first", "right", "merged",
"spans" and "After" show; "hidden" is cut off with the rest of the first cell's lines below its row.

Usage: make_xml_exact_rows.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def para(text):
    return f'<w:p><w:pPr><w:spacing w:after="0"/></w:pPr><w:r><w:t xml:space="preserve">{text}</w:t></w:r></w:p>'


def cell(content, props=""):
    return f'<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/>{props}</w:tcPr>{content}</w:tc>'


def row(height, rule, cells):
    return f'<w:tr><w:trPr><w:trHeight w:val="{height}" w:hRule="{rule}"/></w:trPr>{cells}</w:tr>'


lines = '<w:r><w:br/></w:r>'.join(f'<w:r><w:t>{w}</w:t></w:r>' for w in
                                     ("first", "two", "three", "four", "five", "six", "hidden"))
table = ('<w:tbl><w:tblPr><w:tblW w:w="4000" w:type="dxa"/>' + TABLE_BORDERS +
         '<w:tblLayout w:type="fixed"/></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/>'
         '</w:tblGrid>' +
         row(300, "exact", cell(f'<w:p><w:pPr><w:spacing w:after="0"/></w:pPr>{lines}</w:p>') + cell(para("right"))) +
         row(300, "exact", cell(para("merged") + para("spans"), '<w:vMerge w:val="restart"/>') + cell(para("x"))) +
         row(300, "atLeast", cell('<w:p/>', '<w:vMerge/>') + cell(para("y"))) +
         '</w:tbl>')
document = (f'{XML}<w:document {W}><w:body>' + table + para("After") +
            '<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_exact_rows.docx")
write_docx(out, document)
print(out)

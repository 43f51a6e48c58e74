#!/usr/bin/python3
"""Writes xml_legacy_hmerge.docx: hand-written WordprocessingML with a table whose cells are merged
across in the legacy way (w:hMerge, restart then continue) rather than by a grid span, as older
converters and application code writing that element still do. Page: US Letter, inch margins,
11 pt text without paragraph spacing; four grid columns of 108 pt, thin borders everywhere.

  Row 1: a cell restarting the merge, "This merged heading runs across three columns" (too long for
    one 108 pt column, short enough for three), two cells continuing it, the second holding the
    paragraph "Kept", then "Fourth": the heading runs on one line across 324 pt, "Kept" stands
    below it in the same merged cell, and "Fourth" stands in the last column.
  Row 2: four plain cells "A", "B", "C", "D".
  Row 3: a cell continuing nothing ("Lone", a plain cell), a cell restarting a merge over two
    columns ("Pair"), its empty continuation, and "Last" in the last column.

Usage: make_xml_legacy_hmerge.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, W, letter_document, plain_styles, run, write_docx

COL = 2160  # twips, 108 pt


def cell(paragraphs, merge=None):
    props = f'<w:tcW w:w="{COL}" w:type="dxa"/>'
    if merge == "restart":
        props += '<w:hMerge w:val="restart"/>'
    elif merge == "continue":
        props += "<w:hMerge/>"
    body = "".join(f"<w:p>{run(p)}</w:p>" if p else "<w:p/>" for p in paragraphs)
    return f"<w:tc><w:tcPr>{props}</w:tcPr>{body}</w:tc>"


def main():
    out = sys.argv[1]
    rows = [
        [cell(["This merged heading runs across three columns"], "restart"), cell([""], "continue"),
         cell(["Kept"], "continue"), cell(["Fourth"])],
        [cell([t]) for t in "ABCD"],
        [cell(["Lone"], "continue"), cell(["Pair"], "restart"), cell([""], "continue"), cell(["Last"])],
    ]
    table = (f'<w:tbl><w:tblPr><w:tblW w:w="{4 * COL}" w:type="dxa"/>{TABLE_BORDERS}'
             '<w:tblLayout w:type="fixed"/></w:tblPr><w:tblGrid>' + f'<w:gridCol w:w="{COL}"/>' * 4 +
             "</w:tblGrid>" + "".join(f"<w:tr>{''.join(r)}</w:tr>" for r in rows) + "</w:tbl>")
    write_docx(os.path.join(out, "xml_legacy_hmerge.docx"), letter_document([table, "<w:p/>"]),
               parts=[("styles", plain_styles())])


if __name__ == "__main__":
    main()

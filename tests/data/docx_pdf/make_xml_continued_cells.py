#!/usr/bin/python3
"""Writes xml_continued_cells.docx: hand-written WordprocessingML for the end-to-end test that the
cells continuing a vertical merge (w:vMerge without a value) show nothing of their own: the merged
box shows its first cell's text only, though some producers leave text in the cells below. 11 pt
Liberation Sans without paragraph spacing, on a Letter page with one-inch margins.

Two tables of two 1.5-inch columns and three rows, bordered, each followed by a paragraph. The
first column holds a line a row; the second column is one cell merged down the three rows whose
first cell holds "RootA" (or "RootB").

  Table A: the second row's continuation holds "HiddenOne" and then sixty paragraphs
  ("HiddenMore"), more than the page holds; the third row's a nested table whose cell holds
  "HiddenNested".
  Table B: the same with empty continuations.

Shown alike, the two tables are equally tall, both on the first page, and "AfterA" stands as far
below "FirstA" as "AfterB" below "FirstB".

Tables C and D: the same, with a third column, in tables of no widths at all (no grid), which are
fitted to their content. C's second continuation holds a line far longer than anything shown,
D's continuations are empty; shown alike, "EndC" in the third column stands where "EndD" does.

Usage: make_xml_continued_cells.py OUTPUT_DIR
"""
import os
import sys

from docx_package import TABLE_BORDERS, letter_document, plain_styles, write_docx


def p(text=""):
    return f'<w:p><w:r><w:t>{text}</w:t></w:r></w:p>' if text else "<w:p/>"


def tc(content, tcpr=""):
    return f'<w:tc><w:tcPr><w:tcW w:w="2160" w:type="dxa"/>{tcpr}</w:tcPr>{content}</w:tc>'


def nested(text):
    return (f'<w:tbl><w:tblPr><w:tblW w:w="1800" w:type="dxa"/>{TABLE_BORDERS}</w:tblPr>'
            '<w:tblGrid><w:gridCol w:w="1800"/></w:tblGrid>'
            f'<w:tr><w:tc><w:tcPr><w:tcW w:w="1800" w:type="dxa"/></w:tcPr>{p(text)}</w:tc></w:tr></w:tbl>')


def table(tag, continuations, sized=True):
    cell = tc if sized else (lambda content, tcpr="": f'<w:tc><w:tcPr>{tcpr}</w:tcPr>{content}</w:tc>')
    labels = [f"First{tag}", f"Second{tag}", f"Third{tag}"]
    rows = []
    for i, label in enumerate(labels):
        if i == 0:
            merged = cell(p(f"Root{tag}"), '<w:vMerge w:val="restart"/>')
        else:
            merged = cell(continuations[i - 1], "<w:vMerge/>")
        end = "" if sized else cell(p(f"End{tag}" if i == 0 else ""))
        rows.append("<w:tr>" + cell(p(label)) + merged + end + "</w:tr>")
    if not sized:
        return (f'<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/>{TABLE_BORDERS}</w:tblPr>'
                + "".join(rows) + "</w:tbl>")
    return (f'<w:tbl><w:tblPr><w:tblW w:w="4320" w:type="dxa"/>{TABLE_BORDERS}</w:tblPr><w:tblGrid>'
            + '<w:gridCol w:w="2160"/>' * 2 + "</w:tblGrid>" + "".join(rows) + "</w:tbl>")


body = [
    table("A", [p("HiddenOne") + p("HiddenMore") * 60, nested("HiddenNested") + p()]),
    p("AfterA"),
    p(),
    table("B", [p(), p()]),
    p("AfterB"),
    p(),
    table("C", [p(), p("HiddenLong " * 8)], sized=False),
    p(),
    table("D", [p(), p()], sized=False),
]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_continued_cells.docx"), letter_document(body),
           parts=[("styles", plain_styles())])

#!/usr/bin/python3
"""Writes xml_table_edge_15.docx, xml_table_edge_14.docx and xml_table_edge_none.docx: hand-written
WordprocessingML for the end-to-end tests of where a table's left edge stands. The three carry the
same body and differ only in their settings: compatibility mode 15, compatibility mode 14, and no
settings part at all. Letter, one-inch margins (the text column from x 72 to 540 pt), 11 pt text:

  "BodyLine": a paragraph of the body, at the margin.
  "EdgeZero": a bordered table, no indent, the default 5.4 pt cell margins (w:tblCellMar left 108).
  "EdgeInd": the same with w:tblInd 720 (36 pt).
  "EdgeWide": the same with 14.4 pt cell margins (w:tblCellMar left 288), no indent.
  "CentrePic" over a centred paragraph holding only a black picture 200 x 20 pt, in a table without
    borders whose one cell is 100 pt wide: the picture is twice as wide as the cell.
  "RightPic": the same with a right-aligned paragraph.

A mode 15 document puts the table's border at the margin plus its indent, the cell's text a cell
margin further in; older modes (and a file that names none) put the first cell's text there, its
border standing out into the margin by the cell margin.

Usage: make_xml_table_edge.py OUTPUT_DIR
"""
import os
import sys

from docx_package import (NS, TABLE_BORDERS as BORDERS, black_png, compat_settings, letter_document,
                           picture, plain_styles, write_docx)

EMU = 12700  # a point


def p(text, ppr=""):
    return f'<w:p>{ppr}<w:r><w:t>{text}</w:t></w:r></w:p>'


def table(content, width=4000, tblpr=BORDERS, margin=108):
    return (f'<w:tbl><w:tblPr><w:tblW w:w="{width}" w:type="dxa"/>{tblpr}<w:tblCellMar>'
            f'<w:left w:w="{margin}" w:type="dxa"/><w:right w:w="{margin}" w:type="dxa"/></w:tblCellMar>'
            f'</w:tblPr><w:tblGrid><w:gridCol w:w="{width}"/></w:tblGrid><w:tr><w:tc><w:tcPr>'
            f'<w:tcW w:w="{width}" w:type="dxa"/></w:tcPr>{content}</w:tc></w:tr></w:tbl>')


def picture_table(label, jc):
    return table(p(label) + f'<w:p><w:pPr><w:jc w:val="{jc}"/></w:pPr>{picture(200, 20)}</w:p>',
                 width=2000, tblpr="")


body = [
    p("BodyLine"),
    table(p("EdgeZero")), p(""),
    table(p("EdgeInd"), tblpr=BORDERS + '<w:tblInd w:w="720" w:type="dxa"/>'), p(""),
    table(p("EdgeWide"), margin=288), p(""),
    picture_table("CentrePic", "center"), p(""),
    picture_table("RightPic", "right"), p(""),
]

document = letter_document(body, NS)
styles = plain_styles(NS)


def settings(mode):
    return compat_settings(mode, NS, uri=False)


out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
image = [("rIdImg", "media/black.png", "image/png", black_png())]
for name, parts in (("15", [("styles", styles), ("settings", settings(15))]),
                    ("14", [("styles", styles), ("settings", settings(14))]),
                    ("none", [("styles", styles)])):
    write_docx(os.path.join(out, f"xml_table_edge_{name}.docx"), document, parts=parts, images=image)

#!/usr/bin/python3
"""Writes xml_rtl_table_place_15.docx and xml_rtl_table_place_14.docx: hand-written
WordprocessingML for the end-to-end tests of where a right-to-left table (w:bidiVisual) stands
across the page. The two carry the same body and differ only in their compatibility mode. Letter,
one-inch margins (the text column from x 72 to 540 pt), 11 pt text:

  "BodyLine": a paragraph of the body, at the left margin.
  Five bordered right-to-left tables of one row, two cells of 72 pt each (a fixed layout, the
  default 5.4 pt cell margins); the first cell, which stands at the right, holds "A" plus the
  label, the second "B" plus the label:
  "Zero": no alignment, no indent: the table starts at the right margin.
  "Ind": the same with w:tblInd 720 (36 pt), taken from the right margin.
  "JcRight": w:jc right, mirrored as a right-to-left paragraph's alignment is: at the left margin.
  "JcCentre": w:jc center: centred between the margins.
  "FloatPage": floating (w:tblpPr, vertAnchor text), aligned right from the page's edge: the
    table's right border on the page's right edge.
  "Sides": as "Zero", its table borders a 3 pt left one, a thin right one and none between the
    cells: the left border is the side the row starts at, so it stands at the table's right.
  "Lead": as "Zero", its table's cell margins (w:tblCellMar) 36 pt left and none right: the left
    margin leads the row, so it stands at each cell's right and the text starts at the cell's
    left border.
  "Trail": as "Zero", each cell's own margins (w:tcMar) none left and 36 pt right: the right
    margin trails, so it stands at each cell's left, the text 36 pt in from that border.

A mode 15 document puts the border at the margin less the indent; an older mode puts the first
cell's text there, its border standing out into the margin by the cell margin (the leading one:
"Lead" stands out by 36 pt, "Trail" not at all).

Usage: make_xml_rtl_table_place.py OUTPUT_DIR
"""
import os
import sys

from docx_package import (NS, TABLE_BORDERS, compat_settings, letter_document, plain_styles,
                          write_docx)


def p(text):
    return f"<w:p><w:r><w:t>{text}</w:t></w:r></w:p>"


THICK = 'w:val="single" w:sz="24" w:space="0" w:color="000000"'
THIN = 'w:val="single" w:sz="4" w:space="0" w:color="000000"'
SIDES = (f'<w:tblBorders><w:top {THIN}/><w:left {THICK}/><w:bottom {THIN}/><w:right {THIN}/>'
         '<w:insideV w:val="none" w:sz="0" w:space="0" w:color="auto"/></w:tblBorders>')


def rtl_table(label, floating="", placed="", borders=TABLE_BORDERS, margins="", cell_margins=""):
    """floating: a w:tblpPr; placed: w:jc or w:tblInd (each in the schema's order); margins: the
    table's w:tblCellMar, cell_margins each cell's w:tcMar."""
    cell = '<w:tc><w:tcPr><w:tcW w:w="1440" w:type="dxa"/>' + cell_margins + '</w:tcPr>{}</w:tc>'
    return ('<w:tbl><w:tblPr>' + floating + '<w:bidiVisual/><w:tblW w:w="2880" w:type="dxa"/>'
            + placed + borders + '<w:tblLayout w:type="fixed"/>' + margins + '</w:tblPr>'
            '<w:tblGrid><w:gridCol w:w="1440"/><w:gridCol w:w="1440"/></w:tblGrid><w:tr>'
            + cell.format(p("A" + label)) + cell.format(p("B" + label)) + '</w:tr></w:tbl>')


body = [
    p("BodyLine"),
    rtl_table("Zero"), p(""),
    rtl_table("Ind", placed='<w:tblInd w:w="720" w:type="dxa"/>'), p(""),
    rtl_table("JcRight", placed='<w:jc w:val="right"/>'), p(""),
    rtl_table("JcCentre", placed='<w:jc w:val="center"/>'), p(""),
    rtl_table("FloatPage", floating='<w:tblpPr w:vertAnchor="text" w:horzAnchor="page" w:tblpXSpec="right"/>'),
    p(""),
    rtl_table("Sides", borders=SIDES), p(""),
    rtl_table("Lead", margins='<w:tblCellMar><w:left w:w="720" w:type="dxa"/>'
              '<w:right w:w="0" w:type="dxa"/></w:tblCellMar>'), p(""),
    rtl_table("Trail", cell_margins='<w:tcMar><w:left w:w="0" w:type="dxa"/>'
              '<w:right w:w="720" w:type="dxa"/></w:tcMar>'), p(""),
]

document = letter_document(body, NS)
styles = plain_styles(NS)
out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
for mode in (15, 14):
    write_docx(os.path.join(out, f"xml_rtl_table_place_{mode}.docx"), document,
               parts=[("styles", styles), ("settings", compat_settings(mode, NS, uri=False))])

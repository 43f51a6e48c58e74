#!/usr/bin/python3
"""Writes xml_style_part_lines.docx: hand-written WordprocessingML whose table styles draw lines
from their conditional parts, as a word processor's built-in report styles do, for the
end-to-end test of those lines.

US letter, inch margins, 11 pt Liberation Sans without paragraph spacing, cells of 2400 twips
(two inches) with the style's 108-twip side margins. Both tables have the look firstRow,
firstColumn and banded rows (w:tblLook), four rows of three cells each; the words name their
cells.

  Table 1, style "RuledHead": no table borders. Its first-row part draws a 3 pt black rule under
    the header (bottom, sz 24) and its first-column part a 1 pt black line at the column's right
    (sz 8); the banded rows (band1Horz) are filled mid-grey (A0A0A0) and state no lines of their
    own. Rows: HeadA HeadB HeadC / BandA BandB BandC (band 1, grey) / PlainA PlainB PlainC
    (band 2, white) / LastA LastB LastC (band 1, grey). The rule under HeadB lies over the grey
    of BandB's row, the column's line at BandA's right beside the grey of BandB.
  Table 2, style "QuietBands": 1 pt black lines round and between every cell (w:tblBorders with
    insideH and insideV); both bands (band1Horz, band2Horz) state nil inside lines (tcBorders
    insideH and insideV), so the rows below the header have no lines between them nor between
    their cells; the header row states none and keeps the table's. Rows: TopA TopB TopC / OneA
    OneB OneC / TwoA TwoB TwoC / ThreeA ThreeB ThreeC.
  Table 3, style "PairBands": bands of two rows (w:tblStyleRowBandSize 2) and of two columns
    (w:tblStyleColBandSize 2), the look firstRow and banded rows only; the first band of rows
    (band1Horz) is filled mid-grey (A0A0A0), the second (band2Horz) states nothing. Rows: HdrA
    HdrB HdrC / PairOneA.. (grey) / PairTwoA.. (grey) / PairThreeA.. (white) / PairFourA..
    (white).

Usage: make_xml_style_part_lines.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, plain_styles, write_docx


def p(text):
    return f'<w:p><w:r><w:t>{text}</w:t></w:r></w:p>'


def table(style, rows, first_column=True):
    grid = "<w:tblGrid>" + '<w:gridCol w:w="2400"/>' * 3 + "</w:tblGrid>"
    look = (f'<w:tblLook w:val="{"04A0" if first_column else "0420"}" w:firstRow="1" w:lastRow="0" '
            f'w:firstColumn="{int(first_column)}" w:lastColumn="0" w:noHBand="0" w:noVBand="1"/>')
    body = "".join("<w:tr>" + "".join(f'<w:tc><w:tcPr><w:tcW w:w="2400" w:type="dxa"/></w:tcPr>{p(word)}</w:tc>'
                                      for word in row) + "</w:tr>" for row in rows)
    return f'<w:tbl><w:tblPr><w:tblStyle w:val="{style}"/><w:tblW w:w="0" w:type="auto"/>{look}</w:tblPr>{grid}{body}</w:tbl>'


def line(side, sz=8, val="single"):
    return f'<w:{side} w:val="{val}" w:sz="{sz}" w:space="0" w:color="000000"/>'


MARGINS = ('<w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/>'
           '<w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar>')
NIL_INSIDE = '<w:insideH w:val="nil"/><w:insideV w:val="nil"/>'
STYLES = (
    '<w:style w:type="table" w:styleId="RuledHead"><w:name w:val="Ruled Head"/>'
    f'<w:tblPr><w:tblStyleRowBandSize w:val="1"/>{MARGINS}</w:tblPr>'
    f'<w:tblStylePr w:type="firstRow"><w:tcPr><w:tcBorders>{line("bottom", 24)}</w:tcBorders></w:tcPr></w:tblStylePr>'
    f'<w:tblStylePr w:type="firstCol"><w:tcPr><w:tcBorders>{line("right")}</w:tcBorders></w:tcPr></w:tblStylePr>'
    '<w:tblStylePr w:type="band1Horz"><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="A0A0A0"/></w:tcPr>'
    '</w:tblStylePr></w:style>'
    '<w:style w:type="table" w:styleId="QuietBands"><w:name w:val="Quiet Bands"/>'
    '<w:tblPr><w:tblStyleRowBandSize w:val="1"/><w:tblBorders>'
    + "".join(line(s) for s in ("top", "left", "bottom", "right", "insideH", "insideV")) +
    f'</w:tblBorders>{MARGINS}</w:tblPr>'
    f'<w:tblStylePr w:type="band1Horz"><w:tcPr><w:tcBorders>{NIL_INSIDE}</w:tcBorders></w:tcPr></w:tblStylePr>'
    f'<w:tblStylePr w:type="band2Horz"><w:tcPr><w:tcBorders>{NIL_INSIDE}</w:tcBorders></w:tcPr></w:tblStylePr>'
    '</w:style>'
    '<w:style w:type="table" w:styleId="PairBands"><w:name w:val="Pair Bands"/>'
    f'<w:tblPr><w:tblStyleRowBandSize w:val="2"/><w:tblStyleColBandSize w:val="2"/>{MARGINS}</w:tblPr>'
    '<w:tblStylePr w:type="band1Horz"><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="A0A0A0"/></w:tcPr>'
    '</w:tblStylePr></w:style>')

body = [p("Lines from the parts of table styles."),
        table("RuledHead", [[f"{r}{c}" for c in "ABC"] for r in ("Head", "Band", "Plain", "Last")]),
        p(""),
        table("QuietBands", [[f"{r}{c}" for c in "ABC"] for r in ("Top", "One", "Two", "Three")]),
        p(""),
        table("PairBands", [[f"{r}{c}" for c in "ABC"] for r in ("Hdr", "PairOne", "PairTwo", "PairThree",
                                                                   "PairFour")], first_column=False),
        p("")]
out = os.path.join(sys.argv[1], "xml_style_part_lines.docx")
write_docx(out, letter_document(body), parts=[("styles", plain_styles(more=STYLES))])
print(out)

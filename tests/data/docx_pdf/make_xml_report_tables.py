#!/usr/bin/python3
"""Writes xml_report_tables.docx: hand-written WordprocessingML for the end-to-end test of tables as
statistical report generators write them. 11 pt Liberation Sans without paragraph spacing, on a
Letter page with one-inch margins, in compatibility mode 15; the default table style keeps the
usual 5.4 pt (108 twips) left and right cell margins.

The first table is centred with a fixed layout over a grid of 120, 60 and 60 pt, and no cell widths
of their own. Every cell sets its margins to 0 (w:tcMar) and holds one paragraph indented 5 pt on
both sides (w:ind left and right 100) with 5 pt before and after: "Name1"/"Name2" left-aligned in
the first column, "21.0"/"33.5" and "22.8"/"108.0" right-aligned in the others. A third row's first
cell holds "Mid" centred. Its rows say a height of 50 pt with the rule "auto" (w:hRule="auto"),
which leaves the height to the content.

The second table, at the margin over three 100 pt columns, holds text of the automatic colour in
cells shaded black (a solid pattern of 000000), D9D9D9 and 1F3864 ("Dark", "Light", "Navy"), and
below "Dark" a red run ("Red") and beside it a run asking for black ("Inked"), each in a cell filled
black. A third row of black-filled cells holds list paragraphs: "Numbered" after the label "1." and
"Bulleted" after a bullet, both labels of the automatic colour, and "Marked" after the label "1)",
whose level asks for red. Each label starts inside its cell's 5.4 pt margin, under the text above.

Usage: make_xml_report_tables.py OUTPUT_DIR
"""
import os
import sys

from docx_package import (TABLE_BORDERS, W, compat_settings, letter_document, level, num_props, plain_styles,
                          write_docx)

NORMAL_TABLE = ('<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>'
                '<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/>'
                '<w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/>'
                '</w:tblCellMar></w:tblPr></w:style>')
NO_MARGINS = ('<w:tcMar><w:top w:w="0" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/>'
              '<w:left w:w="0" w:type="dxa"/><w:right w:w="0" w:type="dxa"/></w:tcMar>')


def report_cell(text, jc):
    return (f'<w:tc><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="FFFFFF"/>{NO_MARGINS}'
            f'<w:vAlign w:val="center"/></w:tcPr><w:p><w:pPr><w:jc w:val="{jc}"/>'
            '<w:spacing w:after="100" w:before="100" w:line="240"/>'
            '<w:ind w:firstLine="0" w:left="100" w:right="100"/></w:pPr>'
            f'<w:r><w:t>{text}</w:t></w:r></w:p></w:tc>')


def report_row(cells):
    return ('<w:tr><w:trPr><w:trHeight w:val="1000" w:hRule="auto"/></w:trPr>'
            + "".join(report_cell(t, jc) for t, jc in cells) + "</w:tr>")


report = ('<w:tbl><w:tblPr><w:tblLayout w:type="fixed"/><w:jc w:val="center"/></w:tblPr><w:tblGrid>'
          '<w:gridCol w:w="2400"/><w:gridCol w:w="1200"/><w:gridCol w:w="1200"/></w:tblGrid>'
          + report_row([("Name1", "left"), ("21.0", "right"), ("33.5", "right")])
          + report_row([("Name2", "left"), ("22.8", "right"), ("108.0", "right")])
          + report_row([("Mid", "center"), ("", "right"), ("", "right")])
          + "</w:tbl>")


def shaded_cell(text, shd, rpr="", ppr=""):
    props = f"<w:rPr>{rpr}</w:rPr>" if rpr else ""
    return (f'<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/>{shd}</w:tcPr>'
            f'<w:p><w:pPr>{ppr}</w:pPr><w:r>{props}<w:t>{text}</w:t></w:r></w:p></w:tc>')


BLACK = '<w:shd w:val="clear" w:color="auto" w:fill="000000"/>'


shaded = (f'<w:tbl><w:tblPr><w:tblW w:w="6000" w:type="dxa"/>{TABLE_BORDERS}</w:tblPr><w:tblGrid>'
          + '<w:gridCol w:w="2000"/>' * 3 + "</w:tblGrid><w:tr>"
          + shaded_cell("Dark", '<w:shd w:val="solid" w:color="000000" w:fill="FFFFFF"/>')
          + shaded_cell("Light", '<w:shd w:val="clear" w:color="auto" w:fill="D9D9D9"/>')
          + shaded_cell("Navy", '<w:shd w:val="clear" w:color="auto" w:fill="1F3864"/>')
          + "</w:tr><w:tr>"
          + shaded_cell("Red", '<w:shd w:val="clear" w:color="auto" w:fill="000000"/>', '<w:color w:val="FF0000"/>')
          + shaded_cell("Inked", '<w:shd w:val="clear" w:color="auto" w:fill="000000"/>', '<w:color w:val="000000"/>')
          + shaded_cell("", "")
          + "</w:tr><w:tr>"
          + shaded_cell("Numbered", BLACK, ppr=num_props(1))
          + shaded_cell("Bulleted", BLACK, ppr=num_props(2))
          + shaded_cell("Marked", BLACK, ppr=num_props(3))
          + "</w:tr></w:tbl>")

# One list a label: a number, a bullet and a number whose level asks for red.
BULLET = "\u2022"
RED = '<w:color w:val="FF0000"/>'
numbering = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:numbering {W}>'
             f'<w:abstractNum w:abstractNumId="0">{level(0, "decimal", "%1.", 360)}</w:abstractNum>'
             f'<w:abstractNum w:abstractNumId="1">{level(0, "bullet", BULLET, 360)}</w:abstractNum>'
             f'<w:abstractNum w:abstractNumId="2">{level(0, "decimal", "%1)", 360, rpr=RED)}</w:abstractNum>'
             + "".join(f'<w:num w:numId="{n + 1}"><w:abstractNumId w:val="{n}"/></w:num>' for n in range(3))
             + "</w:numbering>")

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_report_tables.docx"),
           letter_document([report, "<w:p/>", shaded, "<w:p/>"]),
           parts=[("styles", plain_styles(more=NORMAL_TABLE)), ("settings", compat_settings(15)),
                  ("numbering", numbering)])

#!/usr/bin/python3
"""Writes xml_floating_tables.docx: hand-written WordprocessingML for the end-to-end tests of where
floating tables (w:tblpPr) stand across a Letter page with 1-inch margins. Each table has one cell
2 inches wide whose text names the case; empty paragraphs stand between the tables.

  1. "InFlowCell": a table without w:tblpPr, the yardstick (its text at the left margin).
  2. "MarginCell": w:horzAnchor="margin", w:tblpX 1 inch: its text 1 inch right of the margin.
  3. "PageCell": w:horzAnchor="page", w:tblpX 2.5 inches: its text 2.5 inches from the page's
     left edge.
  4. "RightCell": w:horzAnchor="margin", w:tblpXSpec="right": the table's right edge on the
     right margin.

Usage: make_xml_floating_tables.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx


def p(text=""):
    return f'<w:p><w:r><w:t>{text}</w:t></w:r></w:p>' if text else "<w:p/>"


def table(text, tblppr=""):
    return (f'<w:tbl><w:tblPr>{tblppr}<w:tblW w:w="2880" w:type="dxa"/><w:tblLayout w:type="fixed"/>'
            '<w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
            '<w:left w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
            '<w:bottom w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
            '<w:right w:val="single" w:sz="4" w:space="0" w:color="000000"/></w:tblBorders></w:tblPr>'
            '<w:tblGrid><w:gridCol w:w="2880"/></w:tblGrid>'
            f'<w:tr><w:tc><w:tcPr><w:tcW w:w="2880" w:type="dxa"/></w:tcPr>{p(text)}</w:tc></w:tr></w:tbl>')


def floating(attrs):
    return f'<w:tblpPr w:leftFromText="180" w:rightFromText="180" w:vertAnchor="text" {attrs}/>'


body = [
    table("InFlowCell"), p(), p(),
    table("MarginCell", floating('w:horzAnchor="margin" w:tblpX="1440" w:tblpY="1"')), p(), p(),
    table("PageCell", floating('w:horzAnchor="page" w:tblpX="3600" w:tblpY="1"')), p(), p(),
    table("RightCell", floating('w:horzAnchor="margin" w:tblpXSpec="right" w:tblpY="1"')), p(),
]

document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body)
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
              'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            + "</w:body></w:document>")

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_floating_tables.docx"), document)

#!/usr/bin/python3
"""Writes xml_start_end_sides.docx: hand-written WordprocessingML that names the leading and
trailing side "start" and "end" everywhere the later editions allow it, in place of "left" and
"right". The page is 300 x 400 pt with 50 pt margins; every length below is in points.

- "Direct": indented by w:start 60 (its text starts at 110);
- "Trailing": right-aligned (w:jc "end") and indented by w:end 60 (its text ends at 190);
- "Styled": the paragraph style "Sided", indented by w:start 100 and w:end 20;
- "Listed": a list item whose level is indented by w:start 80, hanging 18;
- a table of one row of two 100 pt cells, indented 50 (its text; the table itself stands at the
  margin in this file's compatibility mode): its borders are 3 pt lines at w:start and w:end only
  (thin top and bottom, nothing between the cells), its default cell margins w:start 50 and
  w:end 10; the second cell has a cell margin w:start 30 and a double w:start border of its own.
  The first cell says "Alpha", the second "Beta".

Usage: make_xml_start_end_sides.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

THICK = 'w:val="single" w:sz="24" w:space="0" w:color="000000"'
THIN = 'w:val="single" w:sz="4" w:space="0" w:color="000000"'
NO_SPACE = '<w:spacing w:before="0" w:after="120"/>'


def para(text, ppr=""):
    return f'<w:p><w:pPr>{NO_SPACE}{ppr}</w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'


def cell(text, tcpr=""):
    return (f'<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/>{tcpr}</w:tcPr>'
            f'<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr><w:r><w:t>{text}</w:t></w:r></w:p></w:tc>')


table = ('<w:tbl><w:tblPr><w:tblW w:w="4000" w:type="dxa"/><w:tblInd w:w="1000" w:type="dxa"/>'
         f'<w:tblBorders><w:top {THIN}/><w:start {THICK}/><w:bottom {THIN}/><w:end {THICK}/></w:tblBorders>'
         '<w:tblLayout w:type="fixed"/>'
         '<w:tblCellMar><w:start w:w="1000" w:type="dxa"/><w:end w:w="200" w:type="dxa"/></w:tblCellMar>'
         '</w:tblPr><w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid>'
         '<w:tr><w:trPr><w:trHeight w:val="600"/></w:trPr>'
         + cell("Alpha")
         + cell("Beta", '<w:tcBorders><w:start w:val="double" w:sz="12" w:space="0" w:color="000000"/>'
                '</w:tcBorders><w:tcMar><w:start w:w="600" w:type="dxa"/></w:tcMar>')
         + '</w:tr></w:tbl>')

document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + para("Direct", '<w:ind w:start="1200" w:end="0"/>')
            + para("Trailing", '<w:jc w:val="end"/><w:ind w:end="1200"/>')
            + para("Styled", '<w:pStyle w:val="Sided"/>')
            + para("Listed", '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>')
            + table
            + para("After")
            + '<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}>'
          '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>'
          '<w:sz w:val="22"/></w:rPr></w:rPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="paragraph" w:styleId="Sided"><w:name w:val="Sided"/><w:basedOn w:val="Normal"/>'
          '<w:pPr><w:ind w:start="2000" w:end="400"/></w:pPr></w:style></w:styles>')

numbering = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:numbering {W}>'
             '<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>'
             '<w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:lvlJc w:val="start"/>'
             '<w:pPr><w:ind w:start="1600" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>'
             '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_start_end_sides.docx"), document, parts=[("styles", styles), ("numbering", numbering)])

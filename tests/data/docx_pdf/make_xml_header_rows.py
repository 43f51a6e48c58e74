#!/usr/bin/python3
"""Writes xml_header_rows.docx: hand-written WordprocessingML whose tables run over pages, for the
end-to-end test of header rows (w:tblHeader) shown again at the top of each page.

The page is 300 by 300 pt with 30 pt margins, so each page holds about a dozen 12 pt rows.

    Table 1   two header rows ("HeadA", "HeadB", marked w:tblHeader), then 30 body rows "BodyNN";
              body row 12 is "Tall": 20 lines in one cell, a row that runs over a page bottom.
    "Gap"     a paragraph that starts a new page (a page break before its text)
    Table 2   a row "Lead" without the mark, then a marked row "Late" (a header row must be one of
              the table's first rows, so it repeats nothing), then 30 body rows "LaterNN".
    Tables 3-5, each on a page of its own, in the table style "Headed", whose first-row part marks
              its row as a header row (w:tblStylePr w:type="firstRow" / w:trPr / w:tblHeader); each
              has a first row and 30 body rows "StyledNN":
              3  "StyleHead", the table's look applies the first-row part: it repeats;
              4  "NoLook", the look leaves the first-row part out: it shows once;
              5  "OwnOff", its own w:tblHeader w:val="0" overrides the style: it shows once.

Usage: make_xml_header_rows.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
BORDERS = ('<w:tblBorders>' + "".join(f'<w:{side} w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
                                        for side in ("top", "left", "bottom", "right", "insideH", "insideV"))
           + '</w:tblBorders>')


def cell(lines, width=2400):
    text = '<w:br/>'.join(f'<w:t>{line}</w:t>' for line in lines)
    return (f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/></w:tcPr>'
            f'<w:p><w:pPr><w:spacing w:after="0"/></w:pPr><w:r>{text}</w:r></w:p></w:tc>')


def row(first, second, header=False):
    props = '<w:trPr><w:tblHeader/></w:trPr>' if header is True else header or ''
    return f'<w:tr>{props}{cell(first)}{cell([second])}</w:tr>'


def table(rows, style=''):
    return (f'<w:tbl><w:tblPr>{style}<w:tblW w:w="4800" w:type="dxa"/>{BORDERS}</w:tblPr>'
            '<w:tblGrid><w:gridCol w:w="2400"/><w:gridCol w:w="2400"/></w:tblGrid>' + "".join(rows) + '</w:tbl>')


first = [row(["HeadA"], "Label", True), row(["HeadB"], "Label", True)]
for i in range(1, 31):
    lines = ["Tall"] + [f"Line{n:02d}" for n in range(1, 20)] if i == 12 else [f"Body{i:02d}"]
    first.append(row(lines, "Value"))
second = [row(["Lead"], "Label"), row(["Late"], "Label", True)]
second += [row([f"Later{i:02d}"], "Value") for i in range(1, 31)]

PAGE_BREAK = '<w:p><w:r><w:br w:type="page"/><w:t>Gap</w:t></w:r></w:p>'
STYLES = (f'{XML}<w:styles {W}><w:style w:type="table" w:styleId="Headed"><w:name w:val="Headed"/>'
          '<w:tblStylePr w:type="firstRow"><w:rPr><w:b/></w:rPr><w:trPr><w:tblHeader/></w:trPr>'
          '</w:tblStylePr></w:style></w:styles>')


def styled(head, first_row, row_props=''):
    style = f'<w:tblStyle w:val="Headed"/><w:tblLook w:val="0000" w:firstRow="{first_row}"/>'
    rows = [row([head], "Label", row_props)] + [row([f"Styled{i:02d}"], "Value") for i in range(1, 31)]
    return PAGE_BREAK + table(rows, style)


document = (f'{XML}<w:document {W}><w:body>' + table(first) + PAGE_BREAK + table(second) +
            styled("StyleHead", 1) + styled("NoLook", 0) +
            styled("OwnOff", 1, '<w:trPr><w:tblHeader w:val="0"/></w:trPr>') +
            '<w:p/><w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="600" w:right="600" '
            'w:bottom="600" w:left="600" w:header="300" w:footer="300" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_header_rows.docx")
write_docx(out, document, parts=[("styles", STYLES)])
print(out)

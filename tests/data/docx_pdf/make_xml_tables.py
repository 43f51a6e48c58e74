#!/usr/bin/python3
"""Writes xml_tables_widths_heights_styles.docx: a package of hand-written WordprocessingML whose tables
are laid out the way other producers write them, for the end-to-end table tests.

  1. A table as HTML converters write it: table and cell widths "auto" with w="0", no grid; one
     cell holds an unbreakable word that must stay whole.
  2. A table of percentage widths ("100%" for the table, "30%"/"70%" cells) with a first row kept
     at least an inch tall and a second row exactly half an inch tall, a cell centred vertically.
  3. A centred table of 2 x 1 inch, a row skipping the first grid column (gridBefore), and a
     vertically merged shaded cell.
  4. A table whose style bolds and fills its header row and bands its rows, the look given in
     the hex form.
  5. A table of 60 rows crossing pages, a nested table in its first cell.

Usage: make_xml_tables.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx



def p(text, ppr=""):
    return f'<w:p>{"<w:pPr>" + ppr + "</w:pPr>" if ppr else ""}<w:r><w:t xml:space="preserve">{text}</w:t></w:r></w:p>'


def tc(content, tcpr=""):
    return f'<w:tc>{"<w:tcPr>" + tcpr + "</w:tcPr>" if tcpr else ""}{content}</w:tc>'


def tr(cells, trpr=""):
    return f'<w:tr>{"<w:trPr>" + trpr + "</w:trPr>" if trpr else ""}{cells}</w:tr>'


def tbl(rows, tblpr="", grid=None):
    g = "" if grid is None else "<w:tblGrid>" + "".join(f'<w:gridCol w:w="{w}"/>' for w in grid) + "</w:tblGrid>"
    return f"<w:tbl><w:tblPr>{tblpr}</w:tblPr>{g}{rows}</w:tbl>"


BORDERS = ("<w:tblBorders>" + "".join(
    f'<w:{side} w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
    for side in ("top", "left", "bottom", "right", "insideH", "insideV")) + "</w:tblBorders>")

body = []
body.append(p("Table one: auto widths."))
auto = '<w:tcW w:w="0" w:type="auto"/>'
body.append(tbl(
    tr(tc(p("Name"), auto) + tc(p("Description of the item in a few words"), auto)) +
    tr(tc(p("Pneumonoultramicroscopicsilicovolcanoconiosis"), auto) + tc(p("A long word."), auto)),
    '<w:tblW w:w="0" w:type="auto"/>' + BORDERS))

body.append(p("Table two: percentages and heights."))
body.append(tbl(
    tr(tc(p("Tall row"), '<w:tcW w:w="30%" w:type="pct"/>') +
       tc(p("Centred"), '<w:tcW w:w="70%" w:type="pct"/><w:vAlign w:val="center"/>'),
       '<w:trHeight w:val="1440"/>') +
    tr(tc(p("Exact row"), '<w:tcW w:w="1500" w:type="pct"/>') + tc(p("Half an inch"), '<w:tcW w:w="3500" w:type="pct"/>'),
       '<w:trHeight w:val="720" w:hRule="exact"/>'),
    '<w:tblW w:w="100%" w:type="pct"/>' + BORDERS))

body.append(p("Table three: centred, skipped column, merged shading."))
shade = '<w:shd w:val="clear" w:color="auto" w:fill="FFC000"/>'
body.append(tbl(
    tr(tc(p("Merged"), '<w:tcW w:w="1440" w:type="dxa"/><w:vMerge w:val="restart"/>' + shade) +
       tc(p("Right"), '<w:tcW w:w="1440" w:type="dxa"/>')) +
    tr(tc(p(""), '<w:tcW w:w="1440" w:type="dxa"/><w:vMerge/>' + shade) + tc(p("Below"), '<w:tcW w:w="1440" w:type="dxa"/>')) +
    tr(tc(p("Skipped"), '<w:tcW w:w="1440" w:type="dxa"/>'), '<w:gridBefore w:val="1"/>'),
    '<w:tblW w:w="2880" w:type="dxa"/><w:jc w:val="center"/><w:tblLayout w:type="fixed"/>' + BORDERS,
    grid=[1440, 1440]))

body.append(p("Table four: a style with a header row and bands."))
rows4 = tr(tc(p("Header one")) + tc(p("Header two")))
for i in range(4):
    rows4 += tr(tc(p(f"Band {i + 1}")) + tc(p("value")))
body.append(tbl(rows4, '<w:tblStyle w:val="Banded"/><w:tblW w:w="5000" w:type="pct"/><w:tblLook w:val="04A0"/>',
                grid=[4680, 4680]))

body.append(p("Table five: sixty rows over pages."))
nested = tbl(tr(tc(p("inner a")) + tc(p("inner b"))), BORDERS, grid=[1000, 1000])
rows5 = ""
for i in range(60):
    first = p(f"Row {i + 1}") + (nested + p("") if i == 0 else "")
    rows5 += tr(tc(first) + tc(p("cell text")))
body.append(tbl(rows5, BORDERS, grid=[3000, 3000]))
body.append(p("The end."))

sect = ('<w:sectPr><w:pgSz w:w="12240" w:h="15840"/>'
        '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>'
        "</w:sectPr>")
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body) + sect + "</w:body></w:document>")

styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
<w:style w:type="table" w:styleId="Banded"><w:name w:val="Banded"/>
<w:tblPr><w:tblBorders><w:top w:val="single" w:sz="8" w:space="0" w:color="1F4E79"/>
<w:bottom w:val="single" w:sz="8" w:space="0" w:color="1F4E79"/></w:tblBorders></w:tblPr>
<w:tblStylePr w:type="firstRow"><w:rPr><w:b/><w:color w:val="FFFFFF"/></w:rPr>
<w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="1F4E79"/></w:tcPr></w:tblStylePr>
<w:tblStylePr w:type="band1Horz"><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="DDEBF7"/></w:tcPr></w:tblStylePr>
</w:style>
</w:styles>"""

write_docx(os.path.join(sys.argv[1], "xml_tables_widths_heights_styles.docx"), document,
           parts=[("styles", styles)])

#!/usr/bin/python3
"""Writes xml_table_border_room.docx: hand-written WordprocessingML for the end-to-end tests of
the room table rows keep for the borders between them. Three one-line paragraphs "Body1".."Body3"
(the pitch of a line), then four tables of four one-line rows, each cell's text naming its table
and row; the cells keep the default top and bottom margins of none:

  1. "Bare0".."Bare3": a table without borders anywhere: its rows follow each other a body line
     apart, as nothing stands between them.
  2. "Outer0".."Outer3": a table whose style "OuterRules" draws only a 1.5 pt top and bottom
     border around the table (no inside borders): the rows inside keep no room for those.
  3. "Ruled0".."Ruled3": a table without borders whose first row's cell has a 3 pt bottom
     border of its own (a header rule): the row below keeps room for it.
  4. "None0".."None3": a table whose borders are all named and "none": its rows stand as those
     of the table without any.

Then, for bottom borders of 0.5, 1.5, 3 and 6 pt (NN = 05, 15, 30, 60), two tables of two rows,
each followed by a paragraph "AfterTNN" / "AfterCNN":

  5. "TNNr0", "TNNr1": the table's own bottom border (tblBorders) under its last row only.
  6. "CNNr0", "CNNr1": every cell's bottom border (tcBorders), under both rows: the second row
     keeps room for the rule over it, and the paragraph after the table for the rule under it.

Then, after a page break and an empty paragraph 4.5 pt down, "Brk0".."Brk39": forty one-line rows
whose cells have a 6 pt bottom border, running over the second page's foot. Without room for the
rule under the row that ends the page, the text of the last row there would end about a point
above the body's foot and its rule run into the bottom margin.

Then, on a page of their own, three tables of three rows 36 pt tall (w:trHeight 720), each cell's text
at its top: "Least0".."Least2" with 0.5 pt borders all round and between the rows, "Exact0"..
"Exact2" the same with the height exact, and "Open0".."Open2" without borders. A row's height is
its whole height, the room above its text for the border over it included: the rows of each
table stand 36 pt apart, not 36.5.

Usage: make_xml_table_border_room.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx


def p(text):
    return f'<w:p><w:r><w:t>{text}</w:t></w:r></w:p>'


def table(name, tblpr="", header_tcpr="", rows=4, tcpr="", trpr=""):
    rows = "".join(
        f'<w:tr>{trpr}<w:tc><w:tcPr><w:tcW w:w="4000" w:type="dxa"/>{header_tcpr if i == 0 else ""}{tcpr}</w:tcPr>'
        f'{p(name + str(i))}</w:tc></w:tr>' for i in range(rows))
    return (f'<w:tbl><w:tblPr>{tblpr}<w:tblW w:w="4000" w:type="dxa"/></w:tblPr>'
            f'<w:tblGrid><w:gridCol w:w="4000"/></w:tblGrid>{rows}</w:tbl>')


none = "".join(f'<w:{side} w:val="none" w:sz="0" w:space="0" w:color="auto"/>'
               for side in ("top", "left", "bottom", "right", "insideH", "insideV"))

body = [
    p("Body1"), p("Body2"), p("Body3"),
    table("Bare"), p(""),
    table("Outer", '<w:tblStyle w:val="OuterRules"/>'), p(""),
    table("Ruled", "", '<w:tcBorders><w:bottom w:val="single" w:sz="24" w:space="0" w:color="000000"/>'
                       '</w:tcBorders>'), p(""),
    table("None", f"<w:tblBorders>{none}</w:tblBorders>"),
]
for eighths in (4, 12, 24, 48):
    nn = f"{eighths * 10 // 8:02d}"
    under = f'<w:bottom w:val="single" w:sz="{eighths}" w:space="0" w:color="000000"/>'
    body += [table(f"T{nn}r", f"<w:tblBorders>{under}</w:tblBorders>", rows=2), p(f"AfterT{nn}"),
             table(f"C{nn}r", "", rows=2, tcpr=f"<w:tcBorders>{under}</w:tcBorders>"), p(f"AfterC{nn}")]
thick = '<w:bottom w:val="single" w:sz="48" w:space="0" w:color="000000"/>'
body += ['<w:p><w:r><w:br w:type="page"/></w:r></w:p>',
         '<w:p><w:pPr><w:spacing w:before="90"/></w:pPr></w:p>',
         table("Brk", "", rows=40, tcpr=f"<w:tcBorders>{thick}</w:tcBorders>")]
half = "".join(f'<w:{side} w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
               for side in ("top", "left", "bottom", "right", "insideH", "insideV"))
body += ['<w:p><w:r><w:br w:type="page"/></w:r></w:p>',
         table("Least", f"<w:tblBorders>{half}</w:tblBorders>", rows=3,
               trpr='<w:trPr><w:trHeight w:val="720"/></w:trPr>'), p(""),
         table("Exact", f"<w:tblBorders>{half}</w:tblBorders>", rows=3,
               trpr='<w:trPr><w:trHeight w:val="720" w:hRule="exact"/></w:trPr>'), p(""),
         table("Open", "", rows=3, trpr='<w:trPr><w:trHeight w:val="720" w:hRule="atLeast"/></w:trPr>')]

document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body)
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
              'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            + "</w:body></w:document>")

rule = 'w:val="single" w:sz="12" w:space="0" w:color="000000"'
styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}>'
          '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>'
          '<w:sz w:val="22"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>'
          '<w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
          '</w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="table" w:styleId="OuterRules"><w:name w:val="Outer Rules"/>'
          '<w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr>'
          f'<w:tblPr><w:tblBorders><w:top {rule}/><w:bottom {rule}/></w:tblBorders></w:tblPr></w:style>'
          '</w:styles>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_table_border_room.docx"), document, parts=[("styles", styles)])

#!/usr/bin/python3
"""Writes xml_merges_labels_borders.docx: hand-written WordprocessingML for the end-to-end layout
tests of vertically merged cells in rows that span differently, list labels wider than their
hanging indent, and doubled borders. Each paragraph's text names what it shows.

  1. A table on a grid of four 1.25-inch columns whose third column is one cell merged down four
     rows (w:vMerge): the first row's cells span 2+1+1 columns, the second's 1+1+1+1, the third
     skips two columns (w:gridBefore 2) and the fourth spans 2+1+1 again. The merged cell holds
     five lines ("BravoOne" .. "BravoFive"); every other cell one line.
  2. Lists in a document whose default tab stop is 50 pt (w:defaultTabStop 1000):
     "LongLabel": the label "Article 1 -" starts 18 pt into the text and runs past the 36 pt
     indent, so the text goes to the next default tab stop, 100 pt;
     "CustomTab": the same label, the paragraph having its own tab stop at 130 pt;
     "ShortLabel": a label "1." that fits: the text stands at the 36 pt indent;
     "SpaceSuffix": a level with w:suff space: the text follows the label "Step 1" after a space;
     "NothingSuffix": a level with w:suff nothing: the text follows the label "Step 1" at once.
  3. A one-cell table whose borders are double, 1.5 pt lines (w:sz 12), the cell's top margin 0;
     a paragraph with a double 1.5 pt top border (w:space 0) under a plain paragraph.

Usage: make_xml_merges_labels_borders.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def p(text, ppr=""):
    return f'<w:p>{"<w:pPr>" + ppr + "</w:pPr>" if ppr else ""}{run(text) if text else ""}</w:p>'


def num(num_id, extra=""):
    return f'<w:numPr><w:ilvl w:val="0"/><w:numId w:val="{num_id}"/></w:numPr>{extra}'


def tc(content, tcpr=""):
    return f"<w:tc>{'<w:tcPr>' + tcpr + '</w:tcPr>' if tcpr else ''}{content}</w:tc>"


def tr(cells, trpr=""):
    return f'<w:tr>{"<w:trPr>" + trpr + "</w:trPr>" if trpr else ""}{cells}</w:tr>'


COL = 1800
SPAN2 = '<w:gridSpan w:val="2"/>'
RESTART = '<w:vMerge w:val="restart"/>'
CONTINUE = "<w:vMerge/>"
single = ("<w:tblBorders>" + "".join(
    f'<w:{s} w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
    for s in ("top", "left", "bottom", "right", "insideH", "insideV")) + "</w:tblBorders>")

merged = ("<w:tbl><w:tblPr>" + single + '<w:tblLayout w:type="fixed"/></w:tblPr><w:tblGrid>'
          + f'<w:gridCol w:w="{COL}"/>' * 4 + "</w:tblGrid>"
          + tr(tc(p("Alpha"), SPAN2) + tc("".join(p(w) for w in ("BravoOne", "BravoTwo", "BravoThree",
                                                                 "BravoFour", "BravoFive")), RESTART)
               + tc(p("Charlie")))
          + tr(tc(p("Delta")) + tc(p("Echo")) + tc(p(""), CONTINUE) + tc(p("Golf")))
          + tr(tc(p(""), CONTINUE) + tc(p("Hotel")),
               f'<w:gridBefore w:val="2"/><w:wBefore w:w="{2 * COL}" w:type="dxa"/>')
          + tr(tc(p("India"), SPAN2) + tc(p(""), CONTINUE) + tc(p("Juliet")))
          + "</w:tbl>")


def lvl(fmt, text, left, hanging, suff=""):
    suff_xml = f'<w:suff w:val="{suff}"/>' if suff else ""
    return (f'<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="{fmt}"/>{suff_xml}'
            f'<w:lvlText w:val="{text}"/><w:lvlJc w:val="left"/>'
            f'<w:pPr><w:ind w:left="{left}" w:hanging="{hanging}"/></w:pPr></w:lvl>')


numbering = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering {W}>
<w:abstractNum w:abstractNumId="20">{lvl("decimal", "Article %1 -", 720, 360)}</w:abstractNum>
<w:abstractNum w:abstractNumId="21">{lvl("decimal", "%1.", 720, 360)}</w:abstractNum>
<w:abstractNum w:abstractNumId="22">{lvl("decimal", "Step %1", 0, 0, "space")}</w:abstractNum>
<w:abstractNum w:abstractNumId="23">{lvl("decimal", "Step %1", 0, 0, "nothing")}</w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="20"/></w:num>
<w:num w:numId="2"><w:abstractNumId w:val="20"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride></w:num>
<w:num w:numId="3"><w:abstractNumId w:val="21"/></w:num>
<w:num w:numId="4"><w:abstractNumId w:val="22"/></w:num>
<w:num w:numId="5"><w:abstractNumId w:val="23"/></w:num>
</w:numbering>"""

double = "".join(f'<w:{s} w:val="double" w:sz="12" w:space="0" w:color="000000"/>'
                 for s in ("top", "left", "bottom", "right"))
boxed = ("<w:tbl><w:tblPr><w:tblBorders>" + double + "</w:tblBorders>"
         '<w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/></w:tblCellMar>'
         f'</w:tblPr><w:tblGrid><w:gridCol w:w="{2 * COL}"/></w:tblGrid>'
         + tr(tc(p("DoubleCellText"))) + "</w:tbl>")

body = [
    p("Merged cells across rows that span differently."),
    merged,
    p(""),
    p("LongLabel", num(1)),
    p("CustomTab", num(2, '<w:tabs><w:tab w:val="left" w:pos="2600"/></w:tabs>')),
    p("ShortLabel", num(3)),
    p("SpaceSuffix", num(4)),
    p("NothingSuffix", num(5)),
    p(""),
    boxed,
    p("PlainAbove"),
    p("DoubleParaText", f'<w:pBdr><w:top w:val="double" w:sz="12" w:space="0" w:color="000000"/></w:pBdr>'),
]

document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body)
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
              'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            + "</w:body></w:document>")

styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
</w:styles>"""

settings = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:settings {W}><w:defaultTabStop w:val="1000"/></w:settings>"""

write_docx(os.path.join(sys.argv[1], "xml_merges_labels_borders.docx"), document,
           parts=[("styles", styles), ("numbering", numbering), ("settings", settings)])

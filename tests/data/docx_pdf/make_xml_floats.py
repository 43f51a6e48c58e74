#!/usr/bin/python3
"""Writes xml_floats_in_cells.docx: hand-written WordprocessingML with text boxes floating beside
the text (square wrapping), for the end-to-end float tests. Page: Letter, one-inch margins.

  1. A table of two columns of 1.5 inches. The first cell anchors a box three inches wide and one
     inch tall at its left, wider than the cell: the cell's text ("Below") goes under the box and
     the row grows to hold it. The second cell holds "Neighbour".
  2. A table of one column of 4 inches whose cell anchors a box one inch wide at its right: the box
     stands at the cell's right edge, the cell's text ("Beside") at its left, beside the box.
  3. A body paragraph ("Body") anchoring a box one inch square at the right: the text stays at the
     margin, beside the box; the box reaches into the next paragraph ("flowing" 150 times),
     whose lines beside it stop short of it and whose lines below it take the whole width.

Usage: make_xml_floats.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word"')
_ids = [0]


def box(text, align, width_pt, height_pt):
    # A VML text box, as word processors write it for readers of the first edition of the format.
    _ids[0] += 1
    style = (f"position:absolute;margin-left:0;margin-top:0;width:{width_pt}pt;height:{height_pt}pt;"
             f"z-index:{_ids[0]};mso-wrap-style:square;mso-position-horizontal:{align};"
             "mso-position-horizontal-relative:text;mso-position-vertical:absolute;"
             "mso-position-vertical-relative:text")
    return (f'<w:r><w:pict><v:shape id="box{_ids[0]}" type="#_x0000_t202" style="{style}" '
            f'strokecolor="black"><v:textbox><w:txbxContent><w:p><w:r><w:t>{text}</w:t></w:r></w:p>'
            f'</w:txbxContent></v:textbox><w10:wrap type="square"/></v:shape></w:pict></w:r>')


def p(content):
    return f'<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>{content}</w:p>'


def t(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


BORDERS = ("<w:tblBorders>" + "".join(
    f'<w:{side} w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
    for side in ("top", "left", "bottom", "right", "insideH", "insideV")) + "</w:tblBorders>")


def tbl(cells, widths):
    grid = "".join(f'<w:gridCol w:w="{w}"/>' for w in widths)
    tcs = "".join(f'<w:tc><w:tcPr><w:tcW w:w="{w}" w:type="dxa"/></w:tcPr>{c}</w:tc>'
                  for c, w in zip(cells, widths))
    return (f'<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblLayout w:type="fixed"/>{BORDERS}'
            f'</w:tblPr><w:tblGrid>{grid}</w:tblGrid><w:tr>{tcs}</w:tr></w:tbl>')


body = [
    p(t("Table one: a box wider than its cell.")),
    tbl([p(box("Wide", "left", 216, 72) + t("Below")), p(t("Neighbour"))], [2160, 2160]),
    p(t("Table two: a box at the right of a cell.")),
    tbl([p(box("Narrow", "right", 72, 36) + t("Beside the box"))], [5760]),
    p(t("Then a paragraph:")),
    p(box("Aside", "right", 72, 72) + t("Body text beside a box at the right.")),
    p(t(" ".join(["flowing"] * 150))),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_floats_in_cells.docx")
write_docx(out, document)
print(out)

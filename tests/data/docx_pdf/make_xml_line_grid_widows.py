#!/usr/bin/python3
"""Writes xml_line_grid_widows.docx: hand-written WordprocessingML for the end-to-end tests of a
section's line grid and of widow control turned off. Pages are 300 x 300 pt with 50 pt margins
(a body 200 x 200 pt); the document defaults give 10 pt text, single spacing and no space around
paragraphs.

  Section 1 has a line grid of 18 pt (w:docGrid w:type="lines" w:linePitch="360"):
    "GridA", "GridB", "GridC": one paragraph of three lines (line breaks), 18 pt apart;
    "FreeA", "FreeB": a paragraph with w:snapToGrid off, its lines as tall as its text (about
      11.5 pt apart);
    "DoubleA", "DoubleB": double spacing, two pitches (36 pt) apart;
    "ExactA", "ExactB": exact 14 pt lines, 14 pt apart.
  Section 2, on a new page, has no grid: seven one-line paragraphs of exact 20 pt lines ("One" to
  "Seven"), then a paragraph of four such lines ("ParaA" to "ParaD") with w:widowControl off:
  three of its lines fit on the page and only "ParaD" goes over to the next.

Usage: make_xml_line_grid_widows.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

PAGE = ('<w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
        'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/>')
EXACT20 = '<w:spacing w:line="400" w:lineRule="exact"/>'


def para(ppr, *lines):
    runs = '<w:r><w:br/></w:r>'.join(f'<w:r><w:t>{t}</w:t></w:r>' for t in lines)
    return f'<w:p>{"<w:pPr>" + ppr + "</w:pPr>" if ppr else ""}{runs}</w:p>'


styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}><w:docDefaults>'
          '<w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>'
          '<w:sz w:val="20"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>'
          '<w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
          '</w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
          '<w:name w:val="Normal"/></w:style></w:styles>')

body = [
    para("", "GridA", "GridB", "GridC"),
    para('<w:snapToGrid w:val="0"/>', "FreeA", "FreeB"),
    para('<w:spacing w:line="480" w:lineRule="auto"/>', "DoubleA", "DoubleB"),
    para('<w:spacing w:line="280" w:lineRule="exact"/>', "ExactA", "ExactB"),
    f'<w:p><w:pPr><w:sectPr>{PAGE}<w:docGrid w:type="lines" w:linePitch="360"/></w:sectPr></w:pPr></w:p>',
]
body += [para(EXACT20, n) for n in ["One", "Two", "Three", "Four", "Five", "Six", "Seven"]]
body.append(para(EXACT20 + '<w:widowControl w:val="0"/>', "ParaA", "ParaB", "ParaC", "ParaD"))

document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body) + f'<w:sectPr>{PAGE}</w:sectPr></w:body></w:document>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_line_grid_widows.docx"), document, parts=[("styles", styles)])

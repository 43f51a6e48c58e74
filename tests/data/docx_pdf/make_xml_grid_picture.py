#!/usr/bin/python3
"""Writes xml_grid_picture.docx: hand-written WordprocessingML for the end-to-end test of a picture
in line on a section's line grid. The page is 300 x 300 pt with 50 pt margins and a line grid of
18 pt (w:docGrid w:type="lines" w:linePitch="360"); the document defaults give 10 pt text, single
spacing and no space around paragraphs.

  "PicAbove": one line, a pitch tall;
  "PicLine" and a black picture 20 x 40 pt in line: the line is taller than its text (40 pt and
    the text's descent), so it takes three whole pitches (54 pt), the room below the picture;
  "PicBelow": back on the grid, 18 + 54 = 72 pt below "PicAbove".

A second section, on a new page, has a bottom margin of 40 pt (a body 210 pt tall, room for 11
pitches and 12 pt more) and the same grid. It holds two cases, each from the top of a page: a
paragraph of eight lines ("LeastA1" to "LeastA8", or "AutoA1" to "AutoA8"), a heading kept with
the next paragraph ("LeastHead", "AutoHead"), then a paragraph of one line holding a word
("LeastPic", "AutoPic") and a black picture 20 x 40 pt in line. That line is 40 pt and the
text's descent, which fits in the 48 pt left below the heading; on the grid it takes three
pitches (54 pt), which do not, so heading and picture go to the next page together. The first
case's paragraph has at-least 18 pt line spacing (a floor the picture's line is taller than),
the second's automatic spacing.

Usage: make_xml_grid_picture.py OUTPUT_DIR
"""
import os
import sys

from docx_package import black_png, picture, write_docx, NS

EMU = 12700  # a point


def text(t):
    return f'<w:r><w:t xml:space="preserve">{t}</w:t></w:r>'


styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {NS}><w:docDefaults>'
          '<w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>'
          '<w:sz w:val="20"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>'
          '<w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
          '</w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
          '<w:name w:val="Normal"/></w:style></w:styles>')

def section(bottom):
    return (f'<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" '
            f'w:bottom="{bottom}" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/>'
            '<w:docGrid w:type="lines" w:linePitch="360"/></w:sectPr>')


def foot_case(name, spacing, first):
    lines = '<w:r><w:br/></w:r>'.join(text(f"{name}A{i}") for i in range(1, 9))
    before = "" if first else '<w:pageBreakBefore/>'
    return (f'<w:p><w:pPr>{before}</w:pPr>{lines}</w:p>'
            f'<w:p><w:pPr><w:keepNext/></w:pPr>{text(name + "Head")}</w:p>'
            f'<w:p><w:pPr>{spacing}</w:pPr>{text(name + "Pic ")}{picture(20, 40)}</w:p>')


body = (f'<w:p>{text("PicAbove")}</w:p><w:p>{text("PicLine ")}{picture(20, 40)}</w:p>'
        f'<w:p><w:pPr>{section(1000)}</w:pPr>{text("PicBelow")}</w:p>'
        + foot_case("Least", '<w:spacing w:line="360" w:lineRule="atLeast"/>', True)
        + foot_case("Auto", "", False))
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {NS}><w:body>{body}'
            f'{section(800)}</w:body></w:document>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_grid_picture.docx"), document, parts=[("styles", styles)],
           images=[("rIdImg", "media/black.png", "image/png", black_png())])

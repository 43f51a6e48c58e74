#!/usr/bin/python3
"""Writes xml_mark_highlight.docx: hand-written WordprocessingML for the end-to-end test of
highlighted and shaded paragraphs that hold no text. The page is 300 x 300 pt with 50 pt
margins; every line is exactly 20 pt.

  1. "Above", plain.
  2. An empty paragraph whose mark is highlighted (w:highlight in the paragraph's w:rPr).
  3. An empty paragraph whose mark is shaded (w:shd in the paragraph's w:rPr).
  4. A paragraph of one highlighted run with no text.
  5. "Marked", a highlighted word: its highlight shows.
  6. A paragraph of one highlighted and shaded run of eight blanks.
  7. "Ends" and twenty blanks, one highlighted run.

Nothing but the word of 5 may be painted between "Above" and "Marked": a mark is no text and
paints no highlight or shading. The blanks that end a row are no text of it either: 6 paints
nothing, 7's highlight stops after "Ends".

Usage: make_xml_mark_highlight.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

HIGHLIGHT = '<w:highlight w:val="yellow"/>'
SHADE = '<w:shd w:val="clear" w:color="auto" w:fill="808080"/>'
LINE = '<w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/>'


def p(mark_rpr="", runs=""):
    return f'<w:p><w:pPr>{LINE}<w:rPr>{mark_rpr}</w:rPr></w:pPr>{runs}</w:p>'


def run(text, rpr=""):
    return f'<w:r><w:rPr>{rpr}</w:rPr><w:t xml:space="preserve">{text}</w:t></w:r>'


body = (p(runs=run("Above"))
        + p(HIGHLIGHT)
        + p(SHADE)
        + p(HIGHLIGHT, run("", HIGHLIGHT))
        + p(runs=run("Marked", HIGHLIGHT))
        + p(runs=run(" " * 8, HIGHLIGHT + SHADE))
        + p(runs=run("Ends" + " " * 20, HIGHLIGHT)))
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_mark_highlight.docx"), document)

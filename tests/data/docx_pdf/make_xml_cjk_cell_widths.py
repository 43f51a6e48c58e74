#!/usr/bin/python3
"""Writes xml_cjk_cell_widths.docx: hand-written WordprocessingML of autofit tables whose cells
state no width of their own, over a grid of 1000, 6000 and 2000 twips (50, 300 and 100 pt), as a
converter writes them, with a width of 100% of the text (468 pt on a Letter page with inch
margins, so the grid widens alike to 52, 312 and 104 pt) and no cell margins. The middle cell
holds "Mid" and then Chinese text without spaces (10 pt WenQuanYi Zen Hei), which breaks between
any two characters: it wraps in its column and asks no other column for room.

  Short   "Mid" and 60 characters (600 pt): "LabelA" stands at x 72, "MidA" at 124, "TailA" at 436.
  Long    "Mid" and 300 characters, more than a line cut is measured whole: the same columns
          ("LabelB" at 72, "MidB" at 124, "TailB" at 436).

Usage: make_xml_cjk_cell_widths.py OUTPUT_DIR
"""
import os
import sys

from docx_package import letter_document, plain_styles, run, write_docx

FONT = ('<w:rFonts w:ascii="WenQuanYi Zen Hei" w:hAnsi="WenQuanYi Zen Hei" w:eastAsia="WenQuanYi Zen Hei"/>'
        '<w:sz w:val="20"/><w:szCs w:val="20"/>')


def table(tag, count):
    def cell(paragraphs):
        return "<w:tc><w:tcPr/>" + "".join(f"<w:p>{p}</w:p>" for p in paragraphs) + "</w:tc>"

    return ('<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/><w:tblCellMar><w:left w:w="0" w:type="dxa"/>'
            '<w:right w:w="0" w:type="dxa"/></w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w="1000"/>'
            '<w:gridCol w:w="6000"/><w:gridCol w:w="2000"/></w:tblGrid><w:tr>'
            + cell([run(f"Label{tag}")]) + cell([run(f"Mid{tag}"), run("中" * count, FONT)])
            + cell([run(f"Tail{tag}")]) + '</w:tr></w:tbl><w:p/>')


out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_cjk_cell_widths.docx"), letter_document([table("A", 60), table("B", 300)]),
           parts=[("styles", plain_styles())])

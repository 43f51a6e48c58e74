#!/usr/bin/env python3
"""Writes script_fonts.docx with python-docx: document defaults naming a Latin face and an East
Asian one, a paragraph of Latin text, one of Japanese text, and a paragraph style with faces of its
own holding Latin text. The editor's font box must show, at each caret, the face that text is
drawn in for its script.

Run: /usr/bin/python3 tests/data/ui/make_script_fonts_docx.py tests/data/ui/script_fonts.docx
"""
import sys

from docx import Document
from docx.enum.style import WD_STYLE_TYPE
from docx.oxml.ns import qn


def set_fonts(rpr, ascii_face, east_asian_face):
    fonts = rpr.find(qn("w:rFonts"))
    if fonts is None:
        fonts = rpr.makeelement(qn("w:rFonts"), {})
        rpr.insert(0, fonts)
    for key in list(fonts.attrib):
        del fonts.attrib[key]
    fonts.set(qn("w:ascii"), ascii_face)
    fonts.set(qn("w:hAnsi"), ascii_face)
    fonts.set(qn("w:eastAsia"), east_asian_face)


def main(path):
    doc = Document()
    defaults = doc.styles.element.find(qn("w:docDefaults")).find(qn("w:rPrDefault")).find(qn("w:rPr"))
    set_fonts(defaults, "DejaVu Serif", "Noto Serif CJK JP")
    doc.add_paragraph("Latin text here")
    doc.add_paragraph("\u65e5\u672c\u8a9e\u306e\u6587\u7ae0")
    code = doc.styles.add_style("Code", WD_STYLE_TYPE.PARAGRAPH)
    code.base_style = doc.styles["Normal"]
    set_fonts(code.element.get_or_add_rPr(), "DejaVu Sans Mono", "Noto Sans CJK JP")
    doc.add_paragraph("code line", style="Code")
    doc.save(path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "script_fonts.docx")

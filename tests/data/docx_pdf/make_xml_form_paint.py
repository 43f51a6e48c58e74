#!/usr/bin/python3
"""Writes xml_form_paint.docx: hand-written WordprocessingML for the end-to-end tests of what
printed pages show of legacy drop-down form fields and of a shaded box's top edge. Every
paragraph has 12 pt after it and none before; the page is US letter with inch margins.

  1. "EmptyList" then a drop-down form field without entries, then "EndEmpty": the field shows
     nothing on paper, no button of the editor beside it.
  2. "ChosenList" then a drop-down field of the entries "Alpha", "Beta", "Gamma" whose default is
     the second, then "EndChosen": the page shows "Beta" and no button.
  3. "Box0".."Box3" and "BoxWide", each after a plain paragraph: paragraphs shaded light grey
     (0xC0) inside a box of single lines, hairlines (1/4 pt) 0 to 3 pt from the text and a 1 pt
     line 4 pt from it. The grey stays inside the box: none of it shows above the top line,
     whichever fraction of a pixel the line's edge falls on.

Usage: make_xml_form_paint.py OUTPUT_DIR
"""
import os
import sys

from docx_package import letter_document, plain_styles, run, spaced_paragraph as p, write_docx


def dropdown(name, entries=(), default=None):
    items = "".join(f'<w:listEntry w:val="{e}"/>' for e in entries)
    chosen = f'<w:default w:val="{default}"/>' if default is not None else ""
    return (f'<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="{name}"/><w:enabled/>'
            f'<w:calcOnExit w:val="0"/><w:ddList>{chosen}{items}</w:ddList></w:ffData></w:fldChar></w:r>'
            '<w:r><w:instrText xml:space="preserve"> FORMDROPDOWN </w:instrText></w:r>'
            '<w:r><w:fldChar w:fldCharType="end"/></w:r>')


def box(size=8, space=4):
    side = f'w:val="single" w:sz="{size}" w:space="{space}" w:color="000000"'
    return f'<w:pBdr><w:top {side}/><w:left {side}/><w:bottom {side}/><w:right {side}/></w:pBdr>'


SHADE = '<w:shd w:val="clear" w:color="auto" w:fill="C0C0C0"/>'

body = [
    p(run("EmptyList ") + dropdown("List1") + run("          EndEmpty")),
    p(run("ChosenList ") + dropdown("List2", ("Alpha", "Beta", "Gamma"), 1) + run("          EndChosen")),
    p(run("PlainA")),
    p(run("Box0"), box(2, 0) + SHADE),
    p(run("PlainB")),
    p(run("Box1"), box(2, 1) + SHADE),
    p(run("PlainC")),
    p(run("Box2"), box(2, 2) + SHADE),
    p(run("PlainD")),
    p(run("Box3"), box(2, 3) + SHADE),
    p(run("PlainE")),
    p(run("BoxWide"), box(8, 4) + SHADE),
]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_form_paint.docx"), letter_document(body),
           parts=[("styles", plain_styles(spacing=None))])

#!/usr/bin/python3
"""Writes xml_border_groups.docx: hand-written WordprocessingML for the end-to-end tests of
paragraph borders shared by neighbouring paragraphs. Each paragraph's text names what it shows;
every paragraph has 12 pt after it and none before.

  1. "PlainA", "PlainB": two paragraphs without borders, the gap they leave is the yardstick.
  2. "BoxOne", "BoxTwo", "BoxThree": three paragraphs with the same box (single 1 pt lines, 4 pt
     from the text on every side, directly on each paragraph): one box around the three, no
     lines between them and no border room between them.
  3. "StyleOne", "StyleTwo": two paragraphs whose box comes from their style "Boxed" (double
     lines): one box as well.
  4. "RedBox", "BlueBox": neighbours whose boxes differ in colour: two boxes, each closed.
  5. "IndentedBox" follows "BlueBox" with BlueBox's borders but a 1-inch left indent: a box of its
     own.
  6. "ShadeOne", "ShadeTwo", "ShadeThree": one box whose paragraphs are shaded light grey as well:
     the shading fills the box whole, the gaps between its paragraphs too.

Usage: make_xml_border_groups.py OUTPUT_DIR
"""
import os
import sys

from docx_package import letter_document, plain_styles, run, spaced_paragraph, write_docx


def p(text, ppr=""):
    return spaced_paragraph(run(text), ppr)


def box(style="single", size=8, colour="000000"):
    side = f'w:val="{style}" w:sz="{size}" w:space="4" w:color="{colour}"'
    return (f'<w:pBdr><w:top {side}/><w:left {side}/><w:bottom {side}/><w:right {side}/></w:pBdr>')


SHADE = '<w:shd w:val="clear" w:color="auto" w:fill="C0C0C0"/>'

body = [
    p("PlainA"),
    p("PlainB"),
    p("BoxOne", box()),
    p("BoxTwo", box()),
    p("BoxThree", box()),
    p("PlainC"),
    p("StyleOne", '<w:pStyle w:val="Boxed"/>'),
    p("StyleTwo", '<w:pStyle w:val="Boxed"/>'),
    p("PlainD"),
    p("RedBox", box(colour="FF0000")),
    p("BlueBox", box(colour="0000FF")),
    p("IndentedBox", box(colour="0000FF") + '<w:ind w:left="1440"/>'),
    p("PlainE"),
    p("ShadeOne", box() + SHADE),
    p("ShadeTwo", box() + SHADE),
    p("ShadeThree", box() + SHADE),
]

boxed = ('<w:style w:type="paragraph" w:styleId="Boxed"><w:name w:val="Boxed"/><w:basedOn w:val="Normal"/>'
         f'<w:pPr>{box(style="double", size=4)}</w:pPr></w:style>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_border_groups.docx"), letter_document(body),
           parts=[("styles", plain_styles(spacing=None, more=boxed))])

#!/usr/bin/python3
"""Writes xml_converter_markup.docx: hand-written WordprocessingML as document converters write
it, for the end-to-end converter-markup test. Page 400 x 500 pt, margins 50 pt, 11 pt Liberation
Sans, 12 pt after each paragraph.

  - "Alpha", a line feed, "Beta" in one w:t (a multi-line string written as it is), then a
    space and "Omega": the line feed parts two words as a space does.
  - "Gamma", a carriage return and a line feed (written as character references, which keep the
    return), "Delta": one line end, one space.
  - An inline v:shape with neither type nor path, 150 x 40 pt, holding a text box whose paragraph
    says "Plain": the shape only gives the text box its room, no frame is drawn round it.
  - The same shape stating a stroke, strokecolor="#0000FF" strokeweight="2pt", holding "Framed":
    its blue frame is drawn.
  - "Title:", a simple field TITLE whose result is a run of empty text (a converter's unknown
    result), " Page ", a simple field PAGE whose result is the same: the title shows nothing (not
    its instruction), the page number is computed ("1").

Usage: make_xml_converter_markup.py OUTPUT_DIR
"""
import os
import sys

from docx_package import plain_styles, run, spaced_paragraph, write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office"')


def untyped_box(text, stroke=""):
    return (f'<w:r><w:pict><v:shape style="width:150pt;height:40pt"{stroke}><v:textbox><w:txbxContent>'
            f'<w:p>{run(text)}</w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r>')


def empty_simple_field(instr):
    return f'<w:fldSimple w:instr="{instr}"><w:r><w:t></w:t></w:r></w:fldSimple>'


body = (spaced_paragraph(run("Alpha\nBeta Omega")) +
        spaced_paragraph(run("Gamma&#13;&#10;Delta")) +
        spaced_paragraph(untyped_box("Plain")) +
        spaced_paragraph(untyped_box("Framed", ' strokecolor="#0000FF" strokeweight="2pt"')) +
        spaced_paragraph(run("Title:") + empty_simple_field("TITLE \\* MERGEFORMAT") + run(" Page ") +
                         empty_simple_field("PAGE \\* MERGEFORMAT")))
document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            f'<w:document {NS}><w:body>{body}<w:sectPr><w:pgSz w:w="8000" w:h="10000"/><w:pgMar w:top="1000" '
            'w:right="1000" w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/>'
            '</w:sectPr></w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_converter_markup.docx")
write_docx(out, document, parts=[("styles", plain_styles())])
print(out)

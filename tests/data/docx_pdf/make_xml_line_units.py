#!/usr/bin/python3
"""Writes xml_line_units.docx and xml_line_units_grid.docx: hand-written WordprocessingML whose
paragraph spacing is given in lines (w:beforeLines, w:afterLines: hundredths of a line) and whose
indents are given in characters (w:leftChars, w:firstLineChars: hundredths of a character), as East
Asian documents state them. The line forms win over the lengths beside them. Page: US Letter, inch
margins, 11 pt Liberation Sans without paragraph spacing.

xml_line_units.docx (no line grid: a line is 12 pt; a character is the default text's 11 pt):
  "First"
  "Lines"      beforeLines 200 and no w:before: 24 pt above it
  "Both"       before 120 (6 pt) and beforeLines 100: 12 pt above it
  "After"      afterLines 150: 18 pt below it
  "Next"
  "Chars"      leftChars 200 (22 pt) beside left 1440 (72 pt): 22 pt in from the margin
  "Opening"    firstLineChars 300: its first line 33 pt in

xml_line_units_grid.docx (a line grid of 18 pt, w:docGrid type lines, linePitch 360):
  "Top", then "Spaced" with beforeLines 100: one grid line (18 pt) above it
  "Styled"     of the style "Lined", whose spacing is beforeLines 100: one grid line above it too

Usage: make_xml_line_units.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, plain_styles, run, write_docx


def para(text, ppr=""):
    return f"<w:p><w:pPr>{ppr}</w:pPr>{run(text)}</w:p>" if ppr else f"<w:p>{run(text)}</w:p>"


def main():
    out = sys.argv[1]
    body = [para("First"),
            para("Lines", '<w:spacing w:beforeLines="200"/>'),
            para("Both", '<w:spacing w:before="120" w:beforeLines="100"/>'),
            para("After", '<w:spacing w:afterLines="150"/>'),
            para("Next"),
            para("Chars", '<w:ind w:left="1440" w:leftChars="200"/>'),
            para("Opening", '<w:ind w:firstLineChars="300"/>')]
    write_docx(os.path.join(out, "xml_line_units.docx"), letter_document(body),
               parts=[("styles", plain_styles())])
    grid = letter_document([para("Top"), para("Spaced", '<w:spacing w:beforeLines="100"/>'),
                            para("Styled", '<w:pStyle w:val="Lined"/>')]).replace(
        '</w:sectPr>', '<w:docGrid w:type="lines" w:linePitch="360"/></w:sectPr>')
    lined = ('<w:style w:type="paragraph" w:styleId="Lined"><w:name w:val="Lined"/><w:basedOn w:val="Normal"/>'
             '<w:pPr><w:spacing w:beforeLines="100"/></w:pPr></w:style>')
    write_docx(os.path.join(out, "xml_line_units_grid.docx"), grid, parts=[("styles", plain_styles(more=lined))])


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes xml_zero_start.docx: hand-written WordprocessingML with lists that count from 0, as
code listings and zero-based outlines are numbered. Page: US Letter, inch margins, 11 pt text
without paragraph spacing; each label is followed by a tab.

  1. A decimal list whose level starts at 0 (w:start 0): "0." Zero, "1." One, "2." Two.
  2. A list over a definition that starts at 5, its num overriding the start to 0
     (w:startOverride 0): "0." Alpha, "1." Beta.
  3. A two-level outline whose second level starts at 0 and whose first starts at 1:
     "1." Top, "1.0" Sub, "1.1" Next, "2." Second, "2.0" Again.
  4. A list whose level writes no start at all: "1." Plain (it counts from 1).

Usage: make_xml_zero_start.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, num_props, plain_styles, run, write_docx


def lvl(ilvl, start, text):
    begin = f'<w:start w:val="{start}"/>' if start is not None else ""
    return (f'<w:lvl w:ilvl="{ilvl}">{begin}<w:numFmt w:val="decimal"/><w:lvlText w:val="{text}"/>'
            f'<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="{720 * (ilvl + 1)}" w:hanging="720"/></w:pPr></w:lvl>')


def abstract(n, levels):
    return f'<w:abstractNum w:abstractNumId="{n}"><w:multiLevelType w:val="multilevel"/>{levels}</w:abstractNum>'


NUMBERING = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:numbering {W}>'
             + abstract(1, lvl(0, 0, "%1."))
             + abstract(2, lvl(0, 5, "%1."))
             + abstract(3, lvl(0, 1, "%1.") + lvl(1, 0, "%1.%2"))
             + abstract(4, lvl(0, None, "%1."))
             + '<w:num w:numId="1"><w:abstractNumId w:val="1"/></w:num>'
             + '<w:num w:numId="2"><w:abstractNumId w:val="2"/><w:lvlOverride w:ilvl="0">'
               '<w:startOverride w:val="0"/></w:lvlOverride></w:num>'
             + '<w:num w:numId="3"><w:abstractNumId w:val="3"/></w:num>'
             + '<w:num w:numId="4"><w:abstractNumId w:val="4"/></w:num>'
             + "</w:numbering>")


def item(num, text, ilvl=0):
    return f"<w:p><w:pPr>{num_props(num, ilvl)}</w:pPr>{run(text)}</w:p>"


def main():
    out = sys.argv[1]
    body = ([item(1, t) for t in ("Zero", "One", "Two")] + [item(2, t) for t in ("Alpha", "Beta")] +
            [item(3, t, i) for t, i in (("Top", 0), ("Sub", 1), ("Next", 1), ("Second", 0), ("Again", 1))] +
            [item(4, "Plain")])
    write_docx(os.path.join(out, "xml_zero_start.docx"), letter_document(body),
               parts=[("styles", plain_styles()), ("numbering", NUMBERING)])


if __name__ == "__main__":
    main()

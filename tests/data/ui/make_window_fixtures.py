#!/usr/bin/env python3
"""Writes two small documents with python-docx for the editor window's tests.

header_click.docx: a one-line header ("Header line") over twelve body paragraphs ("body paragraph
one" ... "body paragraph twelve"): a click on a body paragraph must put the caret there, not in
the header that shows on the same page.

resolved_format.docx: a "Heading 1" paragraph whose runs carry no formatting of their own (the
style makes it bold and 14 pt), then a Normal paragraph with one double-underlined run: the
ribbon must show the format the text is drawn with, style and direct formatting together.

Run: /usr/bin/python3 tests/data/ui/make_window_fixtures.py tests/data/ui
"""
import os
import sys

from docx import Document
from docx.enum.text import WD_UNDERLINE

WORDS = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
         "twelve"]


def header_click(path):
    doc = Document()
    doc.sections[0].header.paragraphs[0].text = "Header line"
    for word in WORDS:
        doc.add_paragraph("body paragraph " + word)
    doc.save(path)


def resolved_format(path):
    doc = Document()
    doc.add_paragraph("Styled heading", style="Heading 1")
    para = doc.add_paragraph("plain ")
    para.add_run("doubled").underline = WD_UNDERLINE.DOUBLE
    doc.save(path)


def main(folder):
    header_click(os.path.join(folder, "header_click.docx"))
    resolved_format(os.path.join(folder, "resolved_format.docx"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))

#!/usr/bin/env python3
"""Writes three_sections.docx with python-docx for the page set-up tests of the editor window.

Three sections on Letter pages in portrait with 1-inch margins, each starting on a new page and
holding two paragraphs ("Section N" and "Body of section N"): a margin or size set with the caret
in one section must change that section only, read back from the saved file.

Run: /usr/bin/python3 tests/data/ui/make_three_sections.py tests/data/ui
"""
import os
import sys

from docx import Document
from docx.enum.section import WD_SECTION
from docx.shared import Inches


def main(folder):
    doc = Document()
    for n in range(1, 4):
        if n > 1:
            doc.add_section(WD_SECTION.NEW_PAGE)
        s = doc.sections[-1]
        s.page_width, s.page_height = Inches(8.5), Inches(11)
        s.left_margin = s.right_margin = s.top_margin = s.bottom_margin = Inches(1)
        doc.add_paragraph(f"Section {n}")
        doc.add_paragraph(f"Body of section {n}")
    doc.save(os.path.join(folder, "three_sections.docx"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))

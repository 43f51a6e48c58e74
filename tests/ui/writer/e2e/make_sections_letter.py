#!/usr/bin/python3
# Writes sections_letter.docx for edit_work_smoke.sh: four sections on Letter pages in portrait
# (1-inch margins), each of two paragraphs, the first naming its section (by python-docx).
import os

import docx
from docx.enum.section import WD_SECTION
from docx.shared import Inches

d = docx.Document()
for n in range(1, 5):
    if n > 1:
        d.add_section(WD_SECTION.NEW_PAGE)
    s = d.sections[-1]
    s.page_width, s.page_height = Inches(8.5), Inches(11)
    s.left_margin = s.right_margin = s.top_margin = s.bottom_margin = Inches(1)
    d.add_paragraph(f"Section {n}")
    d.add_paragraph(f"Body of section {n}")
d.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sections_letter.docx"))

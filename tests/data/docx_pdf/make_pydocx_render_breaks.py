#!/usr/bin/python3
"""Writes pydocx_render_breaks.docx with python-docx: a header and a footer, then three sections of
text each with a numbered list and a four-column grid table of 100 rows (the rows' heights are not
whole pixels at most resolutions), about fifteen pages. Pages drawn as pictures must break where
the PDF's pages break, at any resolution.

Usage: make_pydocx_render_breaks.py OUTPUT_DIR
"""
import os
import sys

from docx import Document

WORDS = ("north south east west amount quantity region item total review quarter budget forecast "
         "margin revenue cost").split()


def words(i, n):
    return " ".join(WORDS[(i * 7 + k * 3) % len(WORDS)] for k in range(n))


doc = Document()
section = doc.sections[0]
section.header.paragraphs[0].text = "Render breaks"
section.footer.paragraphs[0].text = "Footer"
for part in range(3):
    doc.add_heading(f"Section {part + 1}", level=1)
    for p in range(4):
        doc.add_paragraph(words(part * 10 + p, 60))
    for p in range(5):
        doc.add_paragraph(words(p, 8), style="List Number")
    table = doc.add_table(rows=1, cols=4)
    table.style = doc.styles["Table Grid"]
    for cell, text in zip(table.rows[0].cells, ("Item", "Region", "Quantity", "Amount")):
        cell.text = text
    for r in range(100):
        cells = table.add_row().cells
        cells[0].text = f"{part + 1}.{r + 1}"
        cells[1].text = words(r, 1 + r % 3)
        cells[2].text = str((r * 37) % 999 + 1)
        cells[3].text = f"{(r * 7919) % 99999 / 7:,.2f}"
    doc.add_paragraph(words(part, 30))
doc.save(os.path.join(sys.argv[1], "pydocx_render_breaks.docx"))

#!/usr/bin/python3
"""Writes two documents with python-docx.

pydocx_section_carriers.docx: "One", then a continuous section break, then "Two". python-docx writes
a break the way the format requires, as a new empty paragraph holding nothing but the section's
properties; its author asked for no empty line. A second break follows "Three" in a paragraph that
states a style of its own ("Heading 1"), which stays a line of the page; "Four" follows it.

pydocx_table_page_breaks.docx: "Intro", then a table whose first cell's paragraph asks for a new page
(page break before), "Middle", then a table whose first cell opens with a page break character, and
"End". Each table starts a page whole, its other cell beside the first.

pydocx_table_sections.docx: "One", a continuous section break, then a section that opens with a
table ("Cell") and holds "Before", a second continuous break, and "Next". The first break, in a
section of text, takes no line; the second, ending a section that opens with a table, is a line of
its own between "Before" and "Next".

Usage: make_pydocx_section_breaks.py OUTPUT_DIR
"""
import os
import sys

from docx import Document
from docx.enum.section import WD_SECTION
from docx.enum.text import WD_BREAK
from docx.shared import Pt


def plain(doc, text):
    fmt = doc.add_paragraph(text).paragraph_format
    fmt.space_before = fmt.space_after = Pt(0)


doc = Document()
plain(doc, "One")
doc.add_section(WD_SECTION.CONTINUOUS)
plain(doc, "Two")
plain(doc, "Three")
doc.add_section(WD_SECTION.CONTINUOUS)
# python-docx puts the new break in the document's last paragraph: the one holding the properties
# of the section just ended.
carrier = doc.paragraphs[-1]
carrier.style = doc.styles["Heading 1"]
plain(doc, "Four")
doc.save(os.path.join(sys.argv[1], "pydocx_section_carriers.docx"))

doc = Document()
plain(doc, "Intro")
first = doc.add_table(rows=1, cols=2)
first.cell(0, 0).paragraphs[0].add_run("Asks")
first.cell(0, 0).paragraphs[0].paragraph_format.page_break_before = True
first.cell(0, 1).paragraphs[0].add_run("Beside")
plain(doc, "Middle")
second = doc.add_table(rows=1, cols=2)
opening = second.cell(0, 0).paragraphs[0]
opening.add_run().add_break(WD_BREAK.PAGE)
opening.add_run("Broken")
second.cell(0, 1).paragraphs[0].add_run("Next")
plain(doc, "End")
doc.save(os.path.join(sys.argv[1], "pydocx_table_page_breaks.docx"))

doc = Document()
plain(doc, "One")
doc.add_section(WD_SECTION.CONTINUOUS)
table = doc.add_table(rows=1, cols=1)
table.cell(0, 0).paragraphs[0].add_run("Cell")
table.cell(0, 0).paragraphs[0].paragraph_format.space_after = Pt(0)
plain(doc, "Before")
doc.add_section(WD_SECTION.CONTINUOUS)
plain(doc, "Next")
doc.save(os.path.join(sys.argv[1], "pydocx_table_sections.docx"))

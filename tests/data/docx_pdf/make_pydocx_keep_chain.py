#!/usr/bin/python3
"""Writes pydocx_keep_with_next_chain.docx with python-docx: 150 one-line paragraphs, "Line 1" to
"Line 150" without space between them, each kept with the next (as a list of headings or a generated outline sets them), then
one ordinary closing paragraph. A chain that long cannot stand on one page, so a word processor
breaks it where each page fills: the pages are as full as without the setting.

Usage: make_pydocx_keep_chain.py OUTPUT_DIR
"""
import os
import sys

from docx import Document
from docx.shared import Pt

doc = Document()
for i in range(1, 151):
    fmt = doc.add_paragraph(f"Line {i}").paragraph_format
    fmt.keep_with_next = True
    fmt.space_before = fmt.space_after = Pt(0)
doc.add_paragraph("Closing paragraph.")
doc.save(os.path.join(sys.argv[1], "pydocx_keep_with_next_chain.docx"))

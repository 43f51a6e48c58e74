#!/usr/bin/env python3
"""Writes pydocx_cover_section.docx with python-docx: a one-paragraph cover section with a header
of its own, then the body's section, many paragraphs long, with another header.

Usage: python3 make_pydocx_cover_section.py OUT_DIR
"""
import datetime
import sys

import docx
from docx.enum.section import WD_SECTION


def cover_section(path):
    d = docx.Document()
    d.sections[0].header.paragraphs[0].text = "Cover header"
    d.add_paragraph("Annual report")
    body = d.add_section(WD_SECTION.NEW_PAGE)
    body.header.is_linked_to_previous = False
    body.header.paragraphs[0].text = "Body header"
    for i in range(60):
        d.add_paragraph("Body paragraph %d of the report, long enough to fill a line or two of the page." % i)
    d.core_properties.title = "Cover section fixture"
    d.core_properties.created = datetime.datetime(2020, 1, 2, 3, 4, 5)
    d.core_properties.modified = datetime.datetime(2020, 1, 2, 3, 4, 6)
    d.save(path)


if __name__ == "__main__":
    cover_section(sys.argv[1] + "/pydocx_cover_section.docx")

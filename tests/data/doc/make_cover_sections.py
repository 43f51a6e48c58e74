#!/usr/bin/env python3
"""Writes cover_sections.doc here: a DOCX made with python-docx, turned into Word 97-2003 by
LibreOffice as the independent producer. Three sections: a one-paragraph cover with a header of
its own and no footer, the report's body, many paragraphs long, with its own header and a footer,
and a short appendix with a header of its own that keeps the body's footer.

Needs python-docx (python3-docx) and soffice (libreoffice-writer-nogui).
Usage: /usr/bin/python3 make_cover_sections.py
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import docx
from docx.enum.section import WD_SECTION


def cover_sections(path):
    d = docx.Document()
    d.sections[0].header.paragraphs[0].text = "Cover header"
    d.add_paragraph("Annual report")
    body = d.add_section(WD_SECTION.NEW_PAGE)
    body.header.is_linked_to_previous = False
    body.header.paragraphs[0].text = "Body header"
    body.footer.is_linked_to_previous = False
    body.footer.paragraphs[0].text = "Body footer"
    for i in range(60):
        d.add_paragraph("Body paragraph %d of the report, long enough to fill a line or two of the page." % i)
    appendix = d.add_section(WD_SECTION.NEW_PAGE)
    appendix.header.is_linked_to_previous = False
    appendix.header.paragraphs[0].text = "Appendix header"
    d.add_paragraph("Appendix")
    d.core_properties.title = "Cover sections fixture"
    d.core_properties.created = datetime.datetime(2020, 1, 2, 3, 4, 5)
    d.core_properties.modified = datetime.datetime(2020, 1, 2, 3, 4, 6)
    d.save(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    tmp = tempfile.mkdtemp()
    try:
        source = os.path.join(tmp, "cover_sections.docx")
        cover_sections(source)
        # A profile of its own, so a LibreOffice already running elsewhere does not take the job.
        subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                        "--convert-to", "doc:MS Word 97", "--outdir", tmp, source], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, "cover_sections.doc"), os.path.join(here, "cover_sections.doc"))
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""A long document with "Page X of Y" in its footer, written with python-docx, for timing how
page numbers are drawn on many pages.

    /usr/bin/python3 bench/page_numbers_doc.py OUT.docx [PAGES]

PAGES (3,000 by default) pages, each a short paragraph followed by a page break, so the page count
does not depend on how the text is broken into lines. The footer's numbers are complex fields
saved without a result, as templating tools write them: begin, instruction, end.
"""
import sys

import docx
from docx.enum.text import WD_BREAK
from docx.oxml import OxmlElement
from docx.oxml.ns import qn


def add_field(paragraph, instruction):
    for kind, text in (("begin", None), (None, instruction), ("end", None)):
        r = OxmlElement("w:r")
        if kind:
            c = OxmlElement("w:fldChar")
            c.set(qn("w:fldCharType"), kind)
        else:
            c = OxmlElement("w:instrText")
            c.set(qn("xml:space"), "preserve")
            c.text = text
        r.append(c)
        paragraph._p.append(r)


def main():
    out = sys.argv[1]
    pages = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    d = docx.Document()
    footer = d.sections[0].footer.paragraphs[0]
    footer.add_run("Page ")
    add_field(footer, " PAGE ")
    footer.add_run(" of ")
    add_field(footer, " NUMPAGES ")
    for i in range(pages):
        p = d.add_paragraph(f"Section text of page {i + 1}.")
        if i + 1 < pages:
            p.add_run().add_break(WD_BREAK.PAGE)
    d.save(out)


if __name__ == "__main__":
    main()

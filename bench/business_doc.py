#!/usr/bin/python3
"""The business document of bench/main_job.sh, written with python-docx.

    /usr/bin/python3 bench/business_doc.py OUT.docx [CHAPTERS]

Each chapter (65 by default, about 300 pages) has a heading, paragraphs of lorem words, a
numbered and a bulleted list, a 100-row table that runs across pages and a picture; every page
has a header and a footer with its page number (a PAGE field). Seeded, so every run writes the
same document.
"""
import io
import random
import struct
import sys
import zlib

import docx
from docx.enum.style import WD_STYLE_TYPE
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Cm

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut "
         "labore et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco laboris "
         "nisi aliquip ex ea commodo consequat duis aute irure in reprehenderit voluptate").split()


def png(width, height, seed):
    """An RGB gradient, made here so the bench needs no picture files."""
    rows = b"".join(
        b"\0" + bytes(((x * 255 // width + seed * 37) % 256, (y * 255 // height) % 256, (x + y + seed) % 256)[c]
                      for x in range(width) for c in range(3))
        for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def page_field(paragraph):
    run = paragraph.add_run()
    for kind, text in (("begin", None), (None, " PAGE "), ("separate", None), (None, "1"), ("end", None)):
        if kind:
            el = OxmlElement("w:fldChar")
            el.set(qn("w:fldCharType"), kind)
        else:
            el = OxmlElement("w:instrText" if text == " PAGE " else "w:t")
            el.set(qn("xml:space"), "preserve")
            el.text = text
        run._r.append(el)


def main():
    out = sys.argv[1]
    chapters = int(sys.argv[2]) if len(sys.argv) > 2 else 65
    rnd = random.Random(1)
    words = lambda lo, hi: " ".join(rnd.choice(WORDS) for _ in range(rnd.randint(lo, hi)))
    d = docx.Document()
    section = d.sections[0]
    section.header.paragraphs[0].text = "Quarterly business review"
    footer = section.footer.paragraphs[0]
    footer.add_run("Page ")
    page_field(footer)
    pictures = [png(160, 90, i) for i in range(4)]
    for ch in range(chapters):
        d.add_heading(f"Chapter {ch + 1}: {words(2, 5)}", level=1)
        for _ in range(6):
            d.add_paragraph(words(40, 90))
        d.add_heading(f"Findings {ch + 1}", level=2)
        for _ in range(5):
            d.add_paragraph(words(6, 14), style="List Number")
        for _ in range(5):
            d.add_paragraph(words(6, 14), style="List Bullet")
        table = d.add_table(rows=1, cols=4)
        table.style = d.styles["Table Grid"]
        for cell, text in zip(table.rows[0].cells, ("Item", "Region", "Quantity", "Amount")):
            cell.text = text
        for r in range(100):
            cells = table.add_row().cells
            cells[0].text = f"{ch + 1}.{r + 1}"
            cells[1].text = words(1, 3)
            cells[2].text = str(rnd.randint(1, 999))
            cells[3].text = f"{rnd.uniform(10, 99999):,.2f}"
        d.add_paragraph(words(20, 40))
        d.add_picture(io.BytesIO(pictures[ch % len(pictures)]), width=Cm(12))
        for _ in range(4):
            d.add_paragraph(words(40, 90))
    d.save(out)


if __name__ == "__main__":
    main()

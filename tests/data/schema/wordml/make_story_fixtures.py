#!/usr/bin/python3
"""Writes the story fixtures of the schema tests from a document made by python3-docx.

Run with Debian's python3 (it needs python3-docx): /usr/bin/python3 make_story_fixtures.py

The document holds formatted runs (bold, italic, underlined, coloured, sized, with a tab and a
leading blank), a table of three rows and three columns with a merged cell and a cell of two
paragraphs, a page break, an inline picture (a 2x2 PNG made here), a header and a footer.
Keeps from the package python3-docx saves:
  story_document.xml  word/document.xml as written;
  story_header.xml    the header part;
  story_footer.xml    the footer part;
and lists in story_counts.tsv what Python's own XML parser counts in each part (paragraphs,
runs, texts, tables, rows, cells, drawings, breaks, tabs). Nothing of ours is involved.
"""

import io
import os
import struct
import zipfile
import zlib
import xml.etree.ElementTree as ET

import docx
from docx.enum.text import WD_BREAK
from docx.shared import Pt, RGBColor, Inches

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
HERE = os.path.dirname(os.path.abspath(__file__))
COUNTED = ["p", "r", "t", "tbl", "tr", "tc", "drawing", "br", "tab"]


def tiny_png():
    raw = b"".join(b"\x00" + b"\xff\x00\x00" * 2 for _ in range(2))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def make_package():
    d = docx.Document()
    sec = d.sections[0]
    sec.header.paragraphs[0].text = "Header text"
    sec.footer.paragraphs[0].add_run("Footer ").bold = True
    sec.footer.paragraphs[0].add_run("text")
    d.add_heading("Story fixture", level=1)
    p = d.add_paragraph()
    p.add_run(" leading blank")
    r = p.add_run("bold")
    r.bold = True
    r = p.add_run("italic red")
    r.italic = True
    r.font.color.rgb = RGBColor(0xC0, 0x10, 0x20)
    r = p.add_run("big underlined\tafter tab")
    r.underline = True
    r.font.size = Pt(16)
    t = d.add_table(rows=3, cols=3)
    t.style = "Table Grid"
    for i, row in enumerate(t.rows):
        for j, cell in enumerate(row.cells):
            cell.text = f"r{i}c{j}"
    t.cell(0, 0).merge(t.cell(0, 1))
    t.cell(2, 2).add_paragraph("second paragraph")
    p = d.add_paragraph("before break")
    p.add_run().add_break(WD_BREAK.PAGE)
    p.add_run("after break")
    d.add_picture(io.BytesIO(tiny_png()), width=Inches(0.5))
    b = io.BytesIO()
    d.save(b)
    return zipfile.ZipFile(b)


def part_name(z, kind):
    for n in z.namelist():
        if n.startswith(f"word/{kind}") and n.endswith(".xml"):
            return n
    raise SystemExit(f"no {kind} part")


def main():
    z = make_package()
    parts = {
        "story_document.xml": "word/document.xml",
        "story_header.xml": part_name(z, "header"),
        "story_footer.xml": part_name(z, "footer"),
    }
    counts = []
    for out, name in parts.items():
        data = z.read(name)
        with open(os.path.join(HERE, out), "wb") as f:
            f.write(data)
        root = ET.fromstring(data)
        for tag in COUNTED:
            counts.append((out, tag, len(root.findall(f".//{{{W}}}{tag}"))))
    with open(os.path.join(HERE, "story_counts.tsv"), "w") as f:
        f.write("# part\telement\tcount (found by Python's XML parser)\n")
        for out, tag, n in counts:
            f.write(f"{out}\t{tag}\t{n}\n")


if __name__ == "__main__":
    main()

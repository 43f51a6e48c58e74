#!/usr/bin/python3
"""Small DOCX files written by python-docx, an independent producer of WordprocessingML.

Usage: make_pydocx_fixtures.py OUTDIR
"""
import datetime
import io
import struct
import sys
import zlib

import docx
from docx.enum.section import WD_ORIENT
from docx.enum.style import WD_STYLE_TYPE
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_BREAK
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Pt, RGBColor, Inches


def add_hyperlink(paragraph, url, text):
    # python-docx has no hyperlink API: a relationship and a w:hyperlink holding one run.
    rid = paragraph.part.relate_to(url, docx.opc.constants.RELATIONSHIP_TYPE.HYPERLINK, is_external=True)
    link = OxmlElement("w:hyperlink")
    link.set(qn("r:id"), rid)
    run = OxmlElement("w:r")
    rpr = OxmlElement("w:rPr")
    style = OxmlElement("w:rStyle")
    style.set(qn("w:val"), "Hyperlink")
    rpr.append(style)
    run.append(rpr)
    t = OxmlElement("w:t")
    t.text = text
    run.append(t)
    link.append(run)
    paragraph._p.append(link)


def styles_runs_hyperlink(path):
    d = docx.Document()
    styles = d.styles
    quote = styles.add_style("Quote Block", WD_STYLE_TYPE.PARAGRAPH)
    quote.base_style = styles["Normal"]
    quote.font.size = Pt(13)
    quote.font.italic = True
    quote.font.name = "Liberation Serif"
    quote.font.color.rgb = RGBColor(0x33, 0x66, 0x99)
    quote.paragraph_format.left_indent = Pt(36)
    quote.paragraph_format.right_indent = Pt(18)
    quote.paragraph_format.space_before = Pt(6)
    quote.paragraph_format.space_after = Pt(72)  # 1440 twips: beyond the old 1000-twip cut
    quote.paragraph_format.alignment = WD_ALIGN_PARAGRAPH.JUSTIFY
    quote.paragraph_format.keep_with_next = True
    flush = styles.add_style("Flush Quote", WD_STYLE_TYPE.PARAGRAPH)
    flush.base_style = quote
    flush.paragraph_format.left_indent = Pt(0)  # an explicit zero against the base's 36 pt
    flush.font.bold = True
    accent = styles.add_style("Accent Run", WD_STYLE_TYPE.CHARACTER)
    accent.font.bold = True
    accent.font.underline = True
    accent.font.color.rgb = RGBColor(0xC0, 0x00, 0x00)
    accent.font.size = Pt(10.5)

    d.add_heading("Styles and runs", level=1)
    p = d.add_paragraph("Plain, ")
    p.add_run("bold").bold = True
    p.add_run(", ")
    p.add_run("italic").italic = True
    p.add_run(", ")
    r = p.add_run("large red")
    r.font.size = Pt(20)
    r.font.color.rgb = RGBColor(0xFF, 0x00, 0x00)
    p.add_run(" and ")
    p.add_run("accented", style="Accent Run")
    p.add_run(".")
    d.add_paragraph("A quoted block of text.", style="Quote Block")
    d.add_paragraph("A flush quote.", style="Flush Quote")
    link = d.add_paragraph("See ")
    add_hyperlink(link, "https://example.org/docs", "the example site")
    brk = d.add_paragraph("Before the break.")
    brk.add_run().add_break(WD_BREAK.PAGE)
    d.add_paragraph("After the break.")
    d.core_properties.title = "Styles fixture"
    d.core_properties.author = "Fixture Script"
    d.core_properties.created = datetime.datetime(2021, 3, 4, 5, 6, 7)
    d.core_properties.modified = datetime.datetime(2022, 8, 9, 10, 11, 12)
    d.save(path)


def sections_headers_table(path):
    d = docx.Document()
    first = d.sections[0]
    first.page_width = Inches(8.5)
    first.page_height = Inches(11)
    first.left_margin = Inches(1)
    first.right_margin = Inches(1.25)
    first.top_margin = Inches(0.75)
    first.bottom_margin = Inches(0.5)
    first.header.paragraphs[0].text = "Portrait header"
    first.footer.paragraphs[0].text = "Portrait footer"
    d.add_paragraph("First section, portrait.")
    table = d.add_table(rows=3, cols=3)
    table.style = d.styles["Table Grid"]
    for r in range(3):
        for c in range(3):
            table.cell(r, c).text = "r%dc%d" % (r, c)
    table.cell(0, 0).merge(table.cell(0, 1))  # a horizontally merged cell
    table.cell(1, 2).merge(table.cell(2, 2))  # a vertically merged cell
    second = d.add_section()
    second.orientation = WD_ORIENT.LANDSCAPE
    second.page_width = Inches(11)
    second.page_height = Inches(8.5)
    second.left_margin = Inches(0.5)
    second.right_margin = Inches(0.5)
    second.header.is_linked_to_previous = False
    second.header.paragraphs[0].text = "Landscape header"
    d.add_paragraph("Second section, landscape.")
    d.core_properties.title = "Sections fixture"
    d.core_properties.created = datetime.datetime(2020, 1, 2, 3, 4, 5)
    d.core_properties.modified = datetime.datetime(2020, 1, 2, 3, 4, 6)
    d.save(path)


def png(width, height, rgb):
    # A plain-colour RGB PNG written by hand: python-docx reads its size from the header.
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def inline_and_header_pictures(path):
    d = docx.Document()
    section = d.sections[0]
    head = section.header.paragraphs[0]
    head.text = "Letterhead "
    head.add_run().add_picture(io.BytesIO(png(40, 20, (200, 30, 30))), width=Inches(1))
    d.add_paragraph("A picture follows.")
    d.add_picture(io.BytesIO(png(60, 30, (30, 60, 200))), width=Inches(2))
    p = d.add_paragraph("Inline in text: ")
    p.add_run().add_picture(io.BytesIO(png(10, 10, (20, 160, 20))), width=Pt(18), height=Pt(12))
    p.add_run(" after it.")
    d.core_properties.title = "Pictures fixture"
    d.core_properties.created = datetime.datetime(2020, 1, 2, 3, 4, 5)
    d.core_properties.modified = datetime.datetime(2020, 1, 2, 3, 4, 6)
    d.save(path)


if __name__ == "__main__":
    out = sys.argv[1]
    styles_runs_hyperlink(out + "/pydocx_styles_runs_hyperlink.docx")
    sections_headers_table(out + "/pydocx_sections_headers_table.docx")
    inline_and_header_pictures(out + "/pydocx_inline_and_header_pictures.docx")

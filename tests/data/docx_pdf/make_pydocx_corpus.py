#!/usr/bin/python3
"""Realistic documents written by python-docx, for judging DOCX to PDF conversion.

Usage: make_pydocx_corpus.py OUTDIR
"""
import io
import struct
import sys
import zlib

import docx
from docx.enum.section import WD_ORIENT, WD_SECTION
from docx.enum.table import WD_TABLE_ALIGNMENT
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_BREAK, WD_TAB_ALIGNMENT, WD_TAB_LEADER
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Inches, Pt, RGBColor


def png(width, height, rgb):
    """A small solid PNG with a darker frame, made without any imaging library."""
    rows = b""
    for y in range(height):
        row = b"\x00"
        for x in range(width):
            edge = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
            row += bytes(c // 3 for c in rgb) if edge else bytes(rgb)
        rows += row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def field(paragraph, instr):
    """A complex field (PAGE, NUMPAGES) with a cached result of 1."""
    def fld(kind):
        r = OxmlElement("w:r")
        c = OxmlElement("w:fldChar")
        c.set(qn("w:fldCharType"), kind)
        r.append(c)
        paragraph._p.append(r)

    fld("begin")
    r = OxmlElement("w:r")
    t = OxmlElement("w:instrText")
    t.set(qn("xml:space"), "preserve")
    t.text = " %s " % instr
    r.append(t)
    paragraph._p.append(r)
    fld("separate")
    paragraph.add_run("1")
    fld("end")


def shade(cell, fill):
    tcpr = cell._tc.get_or_add_tcPr()
    shd = OxmlElement("w:shd")
    shd.set(qn("w:val"), "clear")
    shd.set(qn("w:color"), "auto")
    shd.set(qn("w:fill"), fill)
    tcpr.append(shd)


def business_letter(path):
    d = docx.Document()
    s = d.sections[0]
    s.page_width, s.page_height = Inches(8.5), Inches(11)
    s.top_margin = s.bottom_margin = Inches(1)
    s.left_margin = s.right_margin = Inches(1.25)
    head = s.header.paragraphs[0]
    r = head.add_run("Northwind Trading Ltd")
    r.bold, r.font.size, r.font.color.rgb = True, Pt(16), RGBColor(0x1F, 0x4E, 0x79)
    line = s.header.add_paragraph("12 Harbour Road, Port Town  |  +44 1234 567890  |  orders@northwind.example")
    line.runs[0].font.size = Pt(8)
    foot = s.footer.paragraphs[0]
    foot.alignment = WD_ALIGN_PARAGRAPH.CENTER
    foot.add_run("Page ")
    field(foot, "PAGE")
    foot.add_run(" of ")
    field(foot, "NUMPAGES")
    date = d.add_paragraph()
    date.paragraph_format.tab_stops.add_tab_stop(Inches(6), WD_TAB_ALIGNMENT.RIGHT)
    date.add_run("Ref. NW/2024/117\t3 March 2024")
    for text in ("Ms Jane Smith", "Purchasing Department", "Contoso Supplies", "4 Mill Lane", "Riverside RV1 2AB"):
        p = d.add_paragraph(text)
        p.paragraph_format.space_after = Pt(0)
    d.add_paragraph()
    d.add_paragraph("Dear Ms Smith,")
    subject = d.add_paragraph()
    sr = subject.add_run("Re: Order 4471 and revised delivery terms")
    sr.bold, sr.underline = True, True
    body = (
        "Thank you for your order of 28 February. We are pleased to confirm that all items are in stock "
        "and will leave our warehouse within five working days. The prices below include packing; "
        "delivery is charged at cost and shown on the invoice separately.")
    for i in range(9):
        p = d.add_paragraph(body if i % 2 == 0 else body.replace("Thank you", "As agreed on the telephone, and in reply to your letter"))
        p.paragraph_format.alignment = WD_ALIGN_PARAGRAPH.JUSTIFY
        p.paragraph_format.line_spacing = 1.15
        p.paragraph_format.space_after = Pt(8)
    p = d.add_paragraph()
    p.paragraph_format.tab_stops.add_tab_stop(Inches(4.5), WD_TAB_ALIGNMENT.RIGHT, WD_TAB_LEADER.DOTS)
    p.add_run("Office chairs, 12 at 85.00\t1,020.00")
    p = d.add_paragraph()
    p.paragraph_format.tab_stops.add_tab_stop(Inches(4.5), WD_TAB_ALIGNMENT.RIGHT, WD_TAB_LEADER.DOTS)
    it = p.add_run("Desks, 4 at 240.00")
    it.italic = True
    p.add_run("\t960.00")
    d.add_paragraph("Yours sincerely,")
    d.add_paragraph()
    sig = d.add_paragraph()
    sig.add_run("Robert King").bold = True
    sig.add_run("\nSales Manager")
    d.save(path)


def report(path):
    d = docx.Document()
    s = d.sections[0]
    s.page_width, s.page_height = Inches(8.5), Inches(11)
    s.header.paragraphs[0].text = "Quarterly report"
    fp = s.footer.paragraphs[0]
    fp.alignment = WD_ALIGN_PARAGRAPH.RIGHT
    field(fp, "PAGE")
    d.add_heading("Quarterly Report", 0)
    d.add_heading("1. Summary", 1)
    intro = d.add_paragraph("Sales rose in every region. ")
    intro.add_run("Bold, ").bold = True
    intro.add_run("italic, ").italic = True
    u = intro.add_run("underlined ")
    u.underline = True
    c = intro.add_run("and coloured")
    c.font.color.rgb = RGBColor(0xC0, 0x00, 0x00)
    intro.add_run(" words; ")
    big = intro.add_run("large")
    big.font.size = Pt(18)
    intro.add_run(" and ")
    small = intro.add_run("small")
    small.font.size = Pt(8)
    intro.add_run(" sizes.")
    for text in ("Revenue up eight per cent", "Costs held flat", "Two new offices"):
        d.add_paragraph(text, style="List Bullet")
    for text in ("Review the pricing", "Hire two engineers", "Open the northern depot"):
        d.add_paragraph(text, style="List Number")
    d.add_heading("2. Figures", 1)
    t = d.add_table(rows=4, cols=3)
    t.style = "Table Grid"
    t.alignment = WD_TABLE_ALIGNMENT.CENTER
    for i, h in enumerate(("Region", "Q1", "Q2")):
        t.cell(0, i).text = h
        shade(t.cell(0, i), "D9E2F3")
    for r, row in enumerate((("North", "120", "135"), ("South", "98", "101"))):
        for c, v in enumerate(row):
            t.cell(r + 1, c).text = v
    merged = t.cell(3, 0).merge(t.cell(3, 2))
    merged.text = "Merged total row: 454"
    d.add_paragraph()
    pic = d.add_paragraph("An inline picture: ")
    pic.add_run().add_picture(io.BytesIO(png(60, 40, (70, 130, 180))), width=Inches(1.2))
    pic.add_run(" follows the text.")
    keep = d.add_heading("3. Detail", 1)
    keep.paragraph_format.keep_with_next = True
    long = d.add_table(rows=1, cols=3)
    long.style = "Table Grid"
    for i, h in enumerate(("Item", "Description", "Amount")):
        long.cell(0, i).text = h
    for n in range(1, 46):
        cells = long.add_row().cells
        cells[0].text = str(n)
        cells[1].text = "Line item number %d of the detailed table" % n
        cells[2].text = "%d.00" % (n * 7)
    brk = d.add_paragraph("The table above runs across pages. A page break follows this sentence.")
    brk.add_run().add_break(WD_BREAK.PAGE)
    d.add_paragraph("This paragraph starts a new page after the break.")
    wide = d.add_section(WD_SECTION.NEW_PAGE)
    wide.orientation = WD_ORIENT.LANDSCAPE
    wide.page_width, wide.page_height = Inches(11), Inches(8.5)
    d.add_heading("4. Landscape appendix", 1)
    d.add_paragraph("This section is set on a landscape page, wider than it is tall. " * 4)
    back = d.add_section(WD_SECTION.NEW_PAGE)
    back.orientation = WD_ORIENT.PORTRAIT
    back.page_width, back.page_height = Inches(8.5), Inches(11)
    d.add_paragraph("Back to portrait for the closing page.")
    spaced = d.add_paragraph("Double line spacing " * 12)
    spaced.paragraph_format.line_spacing = 2.0
    d.save(path)


def main():
    out = sys.argv[1]
    business_letter(out + "/pydocx_letter_header_footer_page_numbers_tabs.docx")
    report(out + "/pydocx_report_lists_tables_sections_picture.docx")


if __name__ == "__main__":
    main()

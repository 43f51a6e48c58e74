#!/usr/bin/python3
"""Writes a handful of DOCX files with python-docx for scripts/other_producers_fidelity.sh: tables with
styles and merges, bulleted and numbered lists, several sections with their own orientation and
headers, page-number fields, pictures-free reports; then the template's built-in table styles under a mix
of table-look flags (header row, total row, first and last column, banding on and off, the flags given
as attributes or only as the older hex mask), its built-in paragraph and character styles, and a styled
report mixing them, as application developers write them. Usage: other_producers_pydocx.py OUTDIR"""
import sys
from pathlib import Path

from docx import Document
from docx.enum.section import WD_ORIENT, WD_SECTION
from docx.enum.table import WD_TABLE_ALIGNMENT
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_BREAK
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Cm, Pt, RGBColor

OUT = Path(sys.argv[1])
WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut "
         "labore et dolore magna aliqua").split()


def text(n, seed=0):
    return " ".join(WORDS[(seed + i * 7) % len(WORDS)] for i in range(n)).capitalize() + "."


def page_field(paragraph, instr):
    run = paragraph.add_run()
    for kind, value in (("begin", None), ("instr", instr), ("separate", None), ("end", None)):
        if kind == "instr":
            el = OxmlElement("w:instrText")
            el.set(qn("xml:space"), "preserve")
            el.text = value
        else:
            el = OxmlElement("w:fldChar")
            el.set(qn("w:fldCharType"), kind)
        run._r.append(el)
        if kind == "separate":
            t = OxmlElement("w:t")
            t.text = "1"
            run._r.append(t)


def tables_doc():
    d = Document()
    d.add_heading("Quarterly figures", 0)
    for style in ("Table Grid", "Light Shading Accent 1", "Medium Shading 1 Accent 1", "Light List Accent 2",
                  "Medium Grid 3 Accent 5", "Colorful List Accent 6"):
        d.add_heading(style, 2)
        t = d.add_table(rows=5, cols=4)
        t.style = style
        for r, row in enumerate(t.rows):
            for c, cell in enumerate(row.cells):
                cell.text = f"Head {c}" if r == 0 else f"{r * 100 + c * 7}"
        d.add_paragraph(text(30, 3))
    t = d.add_table(rows=4, cols=4)
    t.style = "Table Grid"
    t.alignment = WD_TABLE_ALIGNMENT.CENTER
    t.cell(0, 0).merge(t.cell(0, 3)).text = "Merged across"
    t.cell(1, 0).merge(t.cell(3, 0)).text = "Merged down"
    for r in range(1, 4):
        for c in range(1, 4):
            t.cell(r, c).text = text(3 + r + c, r * c)
    d.save(OUT / "pydocx_tables.docx")


def lists_doc():
    d = Document()
    d.add_heading("Lists of every kind", 1)
    for style in ("List Bullet", "List Bullet 2", "List Bullet 3", "List Number", "List Number 2",
                  "List Number 3", "List Continue", "List Paragraph"):
        d.add_heading(style, 2)
        for i in range(4):
            d.add_paragraph(text(6 + i * 5, i), style=style)
    d.add_heading("Quotes", 2)
    d.add_paragraph(text(40, 2), style="Quote")
    d.add_paragraph(text(40, 5), style="Intense Quote")
    d.save(OUT / "pydocx_lists.docx")


def sections_doc():
    d = Document()
    s = d.sections[0]
    s.header.paragraphs[0].text = "Portrait header"
    fp = s.footer.paragraphs[0]
    fp.alignment = WD_ALIGN_PARAGRAPH.CENTER
    fp.add_run("Page ")
    page_field(fp, " PAGE ")
    fp.add_run(" of ")
    page_field(fp, " NUMPAGES ")
    d.add_heading("Portrait part", 1)
    for i in range(6):
        d.add_paragraph(text(60, i))
    s2 = d.add_section(WD_SECTION.NEW_PAGE)
    s2.orientation = WD_ORIENT.LANDSCAPE
    s2.page_width, s2.page_height = s.page_height, s.page_width
    s2.header.is_linked_to_previous = False
    s2.header.paragraphs[0].text = "Landscape header"
    d.add_heading("Landscape part", 1)
    t = d.add_table(rows=12, cols=8)
    t.style = "Light Grid Accent 1"
    for r, row in enumerate(t.rows):
        for c, cell in enumerate(row.cells):
            cell.text = f"r{r}c{c}"
    s3 = d.add_section(WD_SECTION.NEW_PAGE)
    s3.orientation = WD_ORIENT.PORTRAIT
    s3.page_width, s3.page_height = s.page_width, s.page_height
    s3.left_margin = s3.right_margin = Cm(4)
    s3.different_first_page_header_footer = True
    s3.header.is_linked_to_previous = False
    s3.header.paragraphs[0].text = "Narrow header"
    s3.first_page_header.paragraphs[0].text = "First page of the narrow part"
    d.add_heading("Narrow part", 1)
    for i in range(10):
        p = d.add_paragraph(text(50, i))
        p.alignment = WD_ALIGN_PARAGRAPH.JUSTIFY
    d.save(OUT / "pydocx_sections.docx")


def report_doc():
    d = Document()
    st = d.styles["Normal"]
    st.font.name = "Liberation Serif"
    st.font.size = Pt(11)
    d.add_heading("Annual report", 0)
    p = d.add_paragraph("Subtitle line", style="Subtitle")
    for h in range(1, 4):
        d.add_heading(f"Chapter {h}", 1)
        for k in range(1, 3):
            d.add_heading(f"Section {h}.{k}", 2)
            p = d.add_paragraph()
            p.add_run(text(20, h)).bold = True
            r = p.add_run(" " + text(30, k))
            r.italic = True
            r = p.add_run(" " + text(25, h + k))
            r.font.color.rgb = RGBColor(0x80, 0x20, 0x20)
            pf = d.add_paragraph(text(50, h * k)).paragraph_format
            pf.first_line_indent = Cm(1)
            pf.space_after = Pt(12)
            pf.line_spacing = 1.5
        d.add_paragraph().add_run().add_break(WD_BREAK.PAGE)
    d.add_heading("Appendix", 1)
    t = d.add_table(rows=30, cols=3)
    t.style = "Table Grid"
    for r, row in enumerate(t.rows):
        for c, cell in enumerate(row.cells):
            cell.text = text(2 + (r + c) % 5, r)
    d.save(OUT / "pydocx_report.docx")


def tabs_indents_doc():
    d = Document()
    d.add_heading("Tabs and indents", 1)
    from docx.enum.text import WD_TAB_ALIGNMENT, WD_TAB_LEADER
    for i in range(8):
        p = d.add_paragraph()
        ts = p.paragraph_format.tab_stops
        ts.add_tab_stop(Cm(4))
        ts.add_tab_stop(Cm(10), WD_TAB_ALIGNMENT.CENTER)
        ts.add_tab_stop(Cm(15.5), WD_TAB_ALIGNMENT.RIGHT, WD_TAB_LEADER.DOTS)
        p.add_run(f"Name {i}\tcolumn\tcentre\t{i * 11}")
    for left, hang in ((1, 0), (2, -1), (0, 1.5), (3, -2)):
        p = d.add_paragraph(text(45, left))
        p.paragraph_format.left_indent = Cm(left)
        p.paragraph_format.first_line_indent = Cm(hang)
    for align in (WD_ALIGN_PARAGRAPH.CENTER, WD_ALIGN_PARAGRAPH.RIGHT, WD_ALIGN_PARAGRAPH.JUSTIFY):
        p = d.add_paragraph(text(40, 3))
        p.alignment = align
    d.save(OUT / "pydocx_tabs_indents.docx")


# Table-look flags as (firstRow, lastRow, firstColumn, lastColumn, noHBand, noVBand).
LOOKS = ((1, 0, 1, 0, 0, 1), (1, 1, 1, 1, 0, 0), (0, 0, 0, 0, 1, 1), (1, 1, 0, 0, 0, 1),
         (0, 1, 1, 0, 1, 0), (1, 0, 0, 1, 0, 0))
LOOK_NAMES = ("firstRow", "lastRow", "firstColumn", "lastColumn", "noHBand", "noVBand")
LOOK_BITS = (0x20, 0x40, 0x80, 0x100, 0x200, 0x400)


def set_look(table, flags, hex_only=False):
    """Replaces the table's tblLook; hex_only writes only the older w:val mask, as some producers do."""
    tblPr = table._tbl.tblPr
    for old in tblPr.findall(qn("w:tblLook")):
        tblPr.remove(old)
    look = OxmlElement("w:tblLook")
    look.set(qn("w:val"), "%04X" % sum(bit for bit, on in zip(LOOK_BITS, flags) if on))
    if not hex_only:
        for name, on in zip(LOOK_NAMES, flags):
            look.set(qn("w:" + name), str(on))
    tblPr.append(look)


def figures_table(d, style, flags, rows=6, cols=5, hex_only=False, seed=0):
    """A small report table: a header row, item rows, and a total row at the foot."""
    t = d.add_table(rows=rows, cols=cols)
    t.style = style
    set_look(t, flags, hex_only)
    sums = [0] * cols
    for r, row in enumerate(t.rows):
        for c, cell in enumerate(row.cells):
            if r == 0:
                cell.text = "Region" if c == 0 else f"Q{c}"
            elif r == rows - 1:
                cell.text = "Total" if c == 0 else str(sums[c])
            elif c == 0:
                cell.text = f"Item {r + seed}"
            else:
                v = (r * 37 + c * 11 + seed * 5) % 90 + 10
                sums[c] += v
                cell.text = str(v)
    return t


def table_styles_doc(name, styles, hex_every=0):
    d = Document()
    d.add_heading(name.replace("_", " ").capitalize(), 1)
    for i, style in enumerate(styles):
        flags = LOOKS[i % len(LOOKS)]
        caption = ", ".join(n for n, on in zip(LOOK_NAMES, flags) if on) or "no flags"
        d.add_paragraph(f"{style} ({caption})", style="Caption")
        figures_table(d, style, flags, hex_only=bool(hex_every) and i % hex_every == hex_every - 1, seed=i)
        d.add_paragraph(text(12, i))
    d.save(OUT / f"pydocx_{name}.docx")


def table_styles_docs():
    table_styles_doc("tstyles_light", ["Light Shading", "Light Shading Accent 1", "Light List",
                                       "Light List Accent 3", "Light Grid", "Light Grid Accent 4",
                                       "Light Shading Accent 6", "Light Grid Accent 2"])
    table_styles_doc("tstyles_medium1", ["Medium Shading 1", "Medium Shading 1 Accent 2", "Medium Shading 2",
                                         "Medium Shading 2 Accent 3", "Medium List 1", "Medium List 1 Accent 4",
                                         "Medium List 2", "Medium List 2 Accent 5"], hex_every=3)
    table_styles_doc("tstyles_medium2", ["Medium Grid 1", "Medium Grid 1 Accent 1", "Medium Grid 2",
                                         "Medium Grid 2 Accent 6", "Medium Grid 3", "Medium Grid 3 Accent 2"])
    table_styles_doc("tstyles_dark", ["Dark List", "Dark List Accent 1", "Colorful Shading",
                                      "Colorful Shading Accent 3", "Colorful List", "Colorful List Accent 5",
                                      "Colorful Grid", "Colorful Grid Accent 4"], hex_every=4)
    # One style under every single flag and a few pairs, to show which parts each flag brings.
    d = Document()
    d.add_heading("Table look flags", 1)
    combos = [(1, 0, 0, 0, 1, 1), (0, 1, 0, 0, 1, 1), (0, 0, 1, 0, 1, 1), (0, 0, 0, 1, 1, 1),
              (0, 0, 0, 0, 0, 1), (0, 0, 0, 0, 1, 0), (1, 1, 1, 1, 1, 1), (1, 1, 1, 1, 0, 0)]
    for i, flags in enumerate(combos):
        style = ("Medium Shading 1 Accent 1", "Colorful Grid Accent 2")[i % 2]
        d.add_paragraph(f"{style}: " + (", ".join(n for n, on in zip(LOOK_NAMES, flags) if on) or "none"),
                        style="Caption")
        figures_table(d, style, flags, rows=5, cols=4, seed=i)
    d.save(OUT / "pydocx_tstyles_look.docx")


def paragraph_styles_doc():
    d = Document()
    d.add_paragraph("Built-in styles", style="Title")
    d.add_paragraph("Every paragraph style of the template, once", style="Subtitle")
    for level in range(1, 10):
        d.add_heading(f"Heading level {level}", level)
        d.add_paragraph(text(18, level))
    for style in ("Quote", "Intense Quote", "No Spacing", "No Spacing", "Caption", "Body Text", "Body Text 2",
                  "Body Text 3", "List", "List 2", "List 3", "List Continue 2", "List Continue 3", "macro",
                  "TOC Heading"):
        d.add_paragraph(f"{style}: " + text(22, len(style)), style=style)
    d.save(OUT / "pydocx_pstyles.docx")


def character_styles_doc():
    d = Document()
    d.add_heading("Character styles", 1)
    for i, style in enumerate(("Strong", "Emphasis", "Subtle Emphasis", "Intense Emphasis", "Subtle Reference",
                               "Intense Reference", "Book Title", "Quote Char", "Intense Quote Char",
                               "Heading 1 Char", "Title Char")):
        p = d.add_paragraph(text(8, i) + " ")
        p.add_run(f"{style} run", style=style)
        p.add_run(" " + text(10, i + 3) + " ")
        r = p.add_run("styled and bold", style=style)
        r.bold = True
        p.add_run(" then plain again.")
    p = d.add_paragraph("A quote with an emphasis inside: ", style="Quote")
    p.add_run("intense", style="Intense Emphasis")
    p.add_run(" and ")
    p.add_run("strong", style="Strong")
    p.add_run(" words.")
    h = d.add_heading("Heading with ", 2)
    h.add_run("a subtle reference", style="Subtle Reference")
    d.save(OUT / "pydocx_cstyles.docx")


def styled_report_doc():
    d = Document()
    d.add_paragraph("Sales review", style="Title")
    d.add_paragraph("Figures by region and quarter", style="Subtitle")
    d.add_paragraph(text(40, 1), style="Intense Quote")
    for h, style in enumerate(("Medium Shading 1 Accent 1", "Light List Accent 1", "Medium Grid 3 Accent 1",
                               "Colorful List Accent 1"), 1):
        d.add_heading(f"Region {h}", 1)
        p = d.add_paragraph(text(25, h) + " ")
        p.add_run("Key result", style="Intense Emphasis")
        p.add_run(" " + text(12, h + 2) + " ")
        p.add_run("see the table", style="Subtle Reference")
        p.add_run(".")
        d.add_heading("Highlights", 2)
        for k in range(3):
            d.add_paragraph(text(10 + k * 4, h + k), style="List Bullet")
        d.add_paragraph(f"Table {h}: quarterly figures", style="Caption")
        figures_table(d, style, LOOKS[h % len(LOOKS)], rows=7, cols=5, seed=h)
        d.add_heading("Steps", 3)
        for k in range(3):
            d.add_paragraph(text(8 + k * 3, h * k), style="List Number")
        d.add_paragraph(text(30, h), style="Quote")
        d.add_paragraph("Sources: " + text(10, h), style="No Spacing")
    d.save(OUT / "pydocx_styled_report.docx")


for make in (tables_doc, lists_doc, sections_doc, report_doc, tabs_indents_doc, table_styles_docs,
             paragraph_styles_doc, character_styles_doc, styled_report_doc):
    make()

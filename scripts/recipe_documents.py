#!/usr/bin/python3
"""Small documents made the way application code makes them: python-docx output patched with raw
WordprocessingML, one family of well-known recipes per document ("Page X of Y" footers, a TOC
field without a result, check boxes, raw shading and borders, merged and turned cells, pictures
in line and floating, hyperlinks, run effects, right-to-left and East Asian text, page-number
restarts, footnotes added by hand, line spacing, keep chains, style chains, tab leaders and a
restarted list; then theme colours and fonts, symbol and picture bullets, legal and heading-style
numbering, number suffixes, table style conditional formats, cell margins, table alignment, nested
and right-to-left tables, text boxes, picture wraps, cropping and rotation, a page background,
links to bookmarks, highlights, border groups, contextual spacing, mirrored indents and a line grid;
then character borders and shading, caps and hidden text, frames, note formats and custom marks, cell
spacing, rows kept whole and repeated merged header rows, cell alignment, wide and autofit tables,
section kinds and page sizes, gutters, list overrides, tab kinds, hyphenation and widows, symbol
characters, special characters (soft and non-breaking hyphens, absolute tabs, clearing breaks),
SEQ captions, indents and toggled character styles; then tracked changes, comment ranges, content
controls at every level, number formats and zero starts, number alignment and suffixes, rows skipping
grid columns, legacy and long merges, nil cell borders, fixed narrow grids, emphasis marks and East
Asian layout, spacing in lines and automatic spacing, link targets, pictures placed from every
reference and by alignment, every wrap kind, picture outlines, shapes holding text anchored top,
middle and bottom, group shapes and shapes in line).

Opt-in: test.sh never runs it. It needs python-docx (/usr/bin/python3) and, for the prints,
LibreOffice (soffice) on the path and ./quarn in the repository.

    /usr/bin/python3 scripts/recipe_documents.py [OUTDIR]      (default /tmp/recipes)

writes OUTDIR/docx/*.docx, OUTDIR/reference/*.pdf (LibreOffice, a private profile) and
OUTDIR/ours/*.pdf (quarn convert). Compare them with
    /usr/bin/python3 /work/shared/tools/fidelity.py OUTDIR/docx --reference OUTDIR/reference --list
Pass --no-print to write the documents only, --only=NAME to make only the recipes whose name holds NAME,
--profile=DIR to give LibreOffice another private profile.
"""
import io
import os
import struct
import subprocess
import sys
import zlib

from docx import Document
from docx.enum.dml import MSO_THEME_COLOR
from docx.enum.section import WD_SECTION
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.opc.packuri import PackURI
from docx.opc.part import Part
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn
from docx.shared import Pt
from lxml import etree

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WNS = nsdecls("w")
PROFILE = "/tmp/recipes_profile"  # LibreOffice's private profile; --profile=DIR for another
LOREM = ("Application code writes this paragraph so that the page has some ordinary text on it, "
         "long enough to wrap over several lines of the column and show where the lines break. ")


def png(width, height, rgb):
    """An opaque PNG of one colour."""
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def xml(fragment):
    return parse_xml(fragment)


def add_ppr(paragraph, inner):
    """Appends raw children to a paragraph's properties (python-docx orders the common ones)."""
    ppr = paragraph._p.get_or_add_pPr()
    for child in xml(f"<w:pPr {WNS}>{inner}</w:pPr>"):
        ppr.append(child)


def raw_paragraph(container, body_xml):
    """Appends a paragraph written whole as XML to a document, header, footer or cell."""
    p = xml(f'<w:p {nsdecls("w", "r")}>{body_xml}</w:p>')
    element = container._element if hasattr(container, "_element") else container
    sect = element.find(qn("w:sectPr"))
    if sect is not None:
        sect.addprevious(p)
    else:
        element.append(p)
    return p


def run(text, rpr=""):
    return f'<w:r>{f"<w:rPr>{rpr}</w:rPr>" if rpr else ""}<w:t xml:space="preserve">{text}</w:t></w:r>'


def complex_field(instr, result=None, rpr=""):
    rp = f"<w:rPr>{rpr}</w:rPr>" if rpr else ""
    out = (f'<w:r>{rp}<w:fldChar w:fldCharType="begin"/></w:r>'
           f'<w:r>{rp}<w:instrText xml:space="preserve"> {instr} </w:instrText></w:r>')
    if result is not None:
        out += f'<w:r>{rp}<w:fldChar w:fldCharType="separate"/></w:r>'
        if result:
            out += run(result, rpr)
    return out + f'<w:r>{rp}<w:fldChar w:fldCharType="end"/></w:r>'


def body_text(doc, paragraphs):
    for i in range(paragraphs):
        doc.add_paragraph(f"{i + 1}. " + LOREM * 3)


# --- the documents -------------------------------------------------------------------------------

def page_x_of_y(doc):
    """Footers numbering pages four ways: fldSimple with a result, complex without, in a table, after a tab."""
    footer = doc.sections[0].footer
    fp = footer.paragraphs[0]
    fp._p.getparent().remove(fp._p)
    raw_paragraph(footer, '<w:pPr><w:jc w:val="center"/></w:pPr>' + run("Page ") +
                  '<w:fldSimple w:instr=" PAGE \\* MERGEFORMAT ">' + run("1") + '</w:fldSimple>' +
                  run(" of ") + '<w:fldSimple w:instr=" NUMPAGES "/>')
    raw_paragraph(footer, '<w:pPr><w:tabs><w:tab w:val="right" w:pos="9026"/></w:tabs></w:pPr>' +
                  run("Confidential") + '<w:r><w:tab/></w:r>' + run("Page ") + complex_field("PAGE") +
                  run(" of ") + complex_field("NUMPAGES", ""))
    table = footer.add_table(1, 2, doc.sections[0].page_width - doc.sections[0].left_margin -
                             doc.sections[0].right_margin)
    table.cell(0, 0).paragraphs[0].add_run("Quarterly report")
    cell_p = table.cell(0, 1).paragraphs[0]
    cell_p.alignment = 2
    cell_p._p.append(xml(f"<w:r {WNS}><w:t xml:space=\"preserve\">Page </w:t></w:r>"))
    for el in xml(f'<w:p {WNS}>{complex_field("PAGE", "7")}{run(" / ")}{complex_field("SECTIONPAGES")}</w:p>'):
        cell_p._p.append(el)
    doc.add_heading("Page X of Y", 1)
    body_text(doc, 14)


def toc_without_result(doc):
    """A TOC field inserted by code: instruction only, for the reader's application to update."""
    doc.add_heading("Contents", 1)
    raw_paragraph(doc.element.body, complex_field('TOC \\o "1-3" \\h \\z \\u'))
    raw_paragraph(doc.element.body, '<w:r><w:fldChar w:fldCharType="begin" w:dirty="true"/></w:r>'
                  '<w:r><w:instrText xml:space="preserve">TOC \\o "1-2"</w:instrText></w:r>'
                  '<w:r><w:fldChar w:fldCharType="separate"/></w:r>' +
                  run("Right-click to update the table of contents.") +
                  '<w:r><w:fldChar w:fldCharType="end"/></w:r>')
    for n in range(1, 4):
        doc.add_heading(f"Chapter {n}", 1)
        doc.add_paragraph(LOREM)
        doc.add_heading(f"Section {n}.1", 2)
        doc.add_paragraph(LOREM)


def checkboxes(doc):
    """Legacy form check boxes and content-control check boxes drawn with ballot characters."""
    doc.add_heading("Check boxes", 1)
    for checked, label in ((True, "Checked legacy box"), (False, "Empty legacy box")):
        default = '<w:default w:val="1"/>' if checked else '<w:default w:val="0"/>'
        raw_paragraph(doc.element.body,
                      '<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="Check1"/><w:enabled/>'
                      f'<w:calcOnExit w:val="0"/><w:checkBox><w:sizeAuto/>{default}</w:checkBox></w:ffData>'
                      '</w:fldChar></w:r><w:r><w:instrText xml:space="preserve"> FORMCHECKBOX </w:instrText></w:r>'
                      '<w:r><w:fldChar w:fldCharType="end"/></w:r>' + run(" " + label))
    w14 = 'xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml"'
    for checked, label in ((True, "Checked content control"), (False, "Empty content control")):
        glyph = "\u2612" if checked else "\u2610"
        p = xml(f'<w:p {WNS} {w14}><w:sdt><w:sdtPr><w14:checkbox><w14:checked w14:val="{int(checked)}"/>'
                '<w14:checkedState w14:val="2612" w14:font="MS Gothic"/>'
                '<w14:uncheckedState w14:val="2610" w14:font="MS Gothic"/></w14:checkbox></w:sdtPr>'
                '<w:sdtContent><w:r><w:rPr><w:rFonts w:ascii="MS Gothic" w:eastAsia="MS Gothic" '
                f'w:hAnsi="MS Gothic" w:hint="eastAsia"/></w:rPr><w:t>{glyph}</w:t></w:r></w:sdtContent></w:sdt>'
                f'<w:r><w:t xml:space="preserve"> {label}</w:t></w:r></w:p>')
        doc.element.body.find(qn("w:sectPr")).addprevious(p)
    # A check box in a table cell, as forms put them.
    table = doc.add_table(2, 2)
    table.style = "Table Grid"
    for r, (glyph, text) in enumerate((("\u2612", "Yes"), ("\u2610", "No"))):
        cp = table.cell(r, 0).paragraphs[0]
        cp._p.append(xml(f'<w:r {WNS}><w:rPr><w:rFonts w:ascii="Segoe UI Symbol" w:hAnsi="Segoe UI Symbol"/>'
                         f'</w:rPr><w:t>{glyph}</w:t></w:r>'))
        table.cell(r, 1).text = text


def paragraph_shading_borders(doc):
    """Shading and borders set through raw paragraph properties."""
    doc.add_heading("Shaded and bordered paragraphs", 1)
    p = doc.add_paragraph("A paragraph shaded light grey through w:shd. " + LOREM)
    add_ppr(p, '<w:shd w:val="clear" w:color="auto" w:fill="D9D9D9"/>')
    p = doc.add_paragraph("A boxed paragraph: single borders on four sides. " + LOREM)
    add_ppr(p, '<w:pBdr><w:top w:val="single" w:sz="8" w:space="4" w:color="1F4E79"/>'
            '<w:left w:val="single" w:sz="8" w:space="4" w:color="1F4E79"/>'
            '<w:bottom w:val="single" w:sz="8" w:space="4" w:color="1F4E79"/>'
            '<w:right w:val="single" w:sz="8" w:space="4" w:color="1F4E79"/></w:pBdr>')
    p = doc.add_paragraph("A heading rule: a bottom border only, thick.")
    add_ppr(p, '<w:pBdr><w:bottom w:val="single" w:sz="18" w:space="1" w:color="C00000"/></w:pBdr>')
    p = doc.add_paragraph("Note: a left bar and a tinted background, as call-outs are made. " + LOREM)
    add_ppr(p, '<w:pBdr><w:left w:val="single" w:sz="24" w:space="8" w:color="2E74B5"/></w:pBdr>'
            '<w:shd w:val="clear" w:color="auto" w:fill="DEEAF6"/><w:ind w:left="360"/>')
    for i in range(3):
        p = doc.add_paragraph(f"Grouped boxed paragraph {i + 1}: equal borders join into one box.")
        add_ppr(p, '<w:pBdr><w:top w:val="single" w:sz="4" w:space="1" w:color="auto"/>'
                '<w:left w:val="single" w:sz="4" w:space="4" w:color="auto"/>'
                '<w:bottom w:val="single" w:sz="4" w:space="1" w:color="auto"/>'
                '<w:right w:val="single" w:sz="4" w:space="4" w:color="auto"/></w:pBdr>'
                '<w:shd w:val="pct20" w:color="auto" w:fill="auto"/>')


def set_tcpr(cell, inner):
    tcpr = cell._tc.get_or_add_tcPr()
    for child in xml(f"<w:tcPr {WNS}>{inner}</w:tcPr>"):
        tcpr.append(child)


def table_cells(doc):
    """Cell shading, merges written as vMerge and gridSpan, turned text, vertical alignment, row heights."""
    doc.add_heading("Cells", 1)
    table = doc.add_table(4, 4)
    table.style = "Table Grid"
    set_tcpr(table.cell(0, 0), '<w:shd w:val="clear" w:color="auto" w:fill="4472C4"/>')
    table.cell(0, 0).paragraphs[0].add_run("Blue header").font.bold = True
    # vMerge restart / continue by hand.
    set_tcpr(table.cell(1, 0), '<w:vMerge w:val="restart"/><w:textDirection w:val="btLr"/><w:vAlign w:val="center"/>')
    table.cell(1, 0).paragraphs[0].add_run("Turned")
    for r in (2, 3):
        set_tcpr(table.cell(r, 0), "<w:vMerge/>")
    # gridSpan by hand: drop the second cell of row 0 and let the first of the rest span two.
    tr = table.rows[0]._tr
    tcs = tr.findall(qn("w:tc"))
    tr.remove(tcs[2])
    set_tcpr(table.cell(0, 1), '<w:gridSpan w:val="2"/><w:shd w:val="clear" w:color="auto" w:fill="FFC000"/>')
    table.cell(0, 1).paragraphs[0].add_run("Spans two columns")
    table.cell(1, 1).paragraphs[0].add_run("Bottom")
    set_tcpr(table.cell(1, 1), '<w:vAlign w:val="bottom"/>')
    table.cell(1, 2).paragraphs[0].add_run("Centre")
    set_tcpr(table.cell(1, 2), '<w:vAlign w:val="center"/>')
    table.cell(1, 3).paragraphs[0].add_run("Top to bottom")
    set_tcpr(table.cell(1, 3), '<w:textDirection w:val="tbRl"/>')
    for r, (rule, twips) in enumerate((("exact", 1200), ("atLeast", 400), ("exact", 300)), start=1):
        trpr = table.rows[r]._tr.get_or_add_trPr()
        trpr.append(xml(f'<w:trHeight {WNS} w:val="{twips}" w:hRule="{rule}"/>'))
    table.cell(2, 1).paragraphs[0].add_run("At least 20 pt")
    table.cell(3, 1).paragraphs[0].add_run("Exact 15 pt with text too long to fit in the row height that was set")
    doc.add_paragraph("After the table.")


def header_rows_nested(doc):
    """A header row repeated on each page of a long table, and a table nested in a cell."""
    doc.add_heading("Repeated header rows", 1)
    table = doc.add_table(60, 3)
    table.style = "Table Grid"
    for c, t in enumerate(("Item", "Description", "Amount")):
        table.cell(0, c).paragraphs[0].add_run(t).font.bold = True
    table.rows[0]._tr.get_or_add_trPr().append(xml(f"<w:tblHeader {WNS}/>"))
    for r in range(1, 60):
        table.cell(r, 0).text = str(r)
        table.cell(r, 1).text = f"Line item number {r}"
        table.cell(r, 2).text = f"{r * 12.5:.2f}"
    doc.add_paragraph("A table nested in a cell:")
    outer = doc.add_table(1, 2)
    outer.style = "Table Grid"
    outer.cell(0, 0).text = "Outer cell"
    inner = outer.cell(0, 1).add_table(2, 2)
    inner.style = "Table Grid"
    for r in range(2):
        for c in range(2):
            inner.cell(r, c).text = f"inner {r},{c}"
    outer.cell(0, 1).add_paragraph("Below the inner table.")


def fixed_without_grid(doc):
    """Fixed-layout tables whose grid gives no widths: the cells' own widths, or nothing at all."""
    body = doc.element.body
    doc.add_heading("Fixed tables without grid widths", 1)
    rows = "".join(f'<w:tr><w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr>{p_("A" + str(r))}</w:tc>'
                   f'<w:tc><w:tcPr><w:tcW w:w="5000" w:type="dxa"/></w:tcPr>{p_("B" + str(r) + " " + LOREM)}</w:tc></w:tr>'
                   for r in range(2))
    borders = ('<w:tblBorders><w:top w:val="single" w:sz="4"/><w:left w:val="single" w:sz="4"/>'
               '<w:bottom w:val="single" w:sz="4"/><w:right w:val="single" w:sz="4"/>'
               '<w:insideH w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/></w:tblBorders>')
    body.find(qn("w:sectPr")).addprevious(xml(
        f'<w:tbl {WNS}><w:tblPr><w:tblW w:w="0" w:type="auto"/>{borders}<w:tblLayout w:type="fixed"/></w:tblPr>'
        f'<w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>{rows}</w:tbl>'))
    doc.add_paragraph("No grid element at all, cells without widths:")
    rows = "".join(f'<w:tr><w:tc>{p_("C" + str(r))}</w:tc><w:tc>{p_("D" + str(r))}</w:tc>'
                   f'<w:tc>{p_("E" + str(r))}</w:tc></w:tr>' for r in range(2))
    body.find(qn("w:sectPr")).addprevious(xml(
        f'<w:tbl {WNS}><w:tblPr><w:tblW w:w="5000" w:type="pct"/>{borders}<w:tblLayout w:type="fixed"/></w:tblPr>'
        f'{rows}</w:tbl>'))
    doc.add_paragraph("After the tables.")


def p_(text):
    return f'<w:p>{run(text)}</w:p>'


DRAWING_NS = ('xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
              'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
              'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
              'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ' + WNS)


def anchor_run(rid, pid, cx, cy, h_from, h_off, v_from, v_off, wrap, behind=False):
    return xml(
        f'<w:r {DRAWING_NS}><w:drawing><wp:anchor distT="0" distB="0" distL="114300" distR="114300" '
        f'simplePos="0" relativeHeight="{251658240 + pid}" behindDoc="{int(behind)}" locked="0" '
        f'layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
        f'<wp:positionH relativeFrom="{h_from}"><wp:posOffset>{h_off}</wp:posOffset></wp:positionH>'
        f'<wp:positionV relativeFrom="{v_from}"><wp:posOffset>{v_off}</wp:posOffset></wp:positionV>'
        f'<wp:extent cx="{cx}" cy="{cy}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>{wrap}'
        f'<wp:docPr id="{pid}" name="Picture {pid}"/><wp:cNvGraphicFramePr/>'
        f'<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
        f'<pic:pic><pic:nvPicPr><pic:cNvPr id="{pid}" name="p{pid}.png"/><pic:cNvPicPr/></pic:nvPicPr>'
        f'<pic:blipFill><a:blip r:embed="{rid}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
        f'<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'
        f'<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>'
        f'</wp:anchor></w:drawing></w:r>')


def image_rid(part, data):
    rid, _ = part.get_or_add_image(io.BytesIO(data))
    return rid


def pictures(doc):
    """Pictures in line and floating: behind the text, square wrap, offsets from page, margin and column."""
    doc.add_heading("Pictures", 1)
    p = doc.add_paragraph("In line: ")
    p.add_run().add_picture(io.BytesIO(png(40, 20, (200, 30, 30))), width=Pt(80))
    p.add_run(" after the picture.")
    red = image_rid(doc.part, png(20, 20, (30, 120, 200)))
    green = image_rid(doc.part, png(21, 20, (30, 160, 60)))
    grey = image_rid(doc.part, png(22, 20, (220, 220, 220)))
    square = '<wp:wrapSquare wrapText="bothSides"/>'
    p = doc.add_paragraph()
    p._p.append(anchor_run(red, 11, 914400, 914400, "margin", 0, "paragraph", 0, square))
    p.add_run("Square wrap, at the margin's left edge. " + LOREM * 2)
    p = doc.add_paragraph()
    p._p.append(anchor_run(green, 12, 914400, 914400, "page", 5486400, "page", 6400800, square))
    p.add_run("A picture placed from the page's corner (6 in, 7 in). " + LOREM * 2)
    p = doc.add_paragraph()
    p._p.append(anchor_run(grey, 13, 2743200, 1371600, "column", 914400, "paragraph", 0, "<wp:wrapNone/>",
                           behind=True))
    p.add_run("Text over a grey picture behind it, placed 1 in into the column. " + LOREM * 2)
    doc.add_paragraph(LOREM * 2)


def header_picture_watermark(doc):
    """A logo picture in the header and a VML text watermark, as header recipes write them."""
    header = doc.sections[0].header
    hp = header.paragraphs[0]
    hp.add_run().add_picture(io.BytesIO(png(60, 20, (0, 90, 160))), width=Pt(90))
    hp.add_run("  ACME Ltd.")
    vml = ('xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
           'xmlns:w10="urn:schemas-microsoft-com:office:word"')
    mark = xml(
        f'<w:p {WNS} {vml}><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:rPr><w:noProof/></w:rPr><w:pict>'
        '<v:shapetype id="_x0000_t136" coordsize="21600,21600" o:spt="136" adj="10800" '
        'path="m@7,l@8,m@5,21600l@6,21600e"><v:path textpathok="t" o:connecttype="custom"/>'
        '<v:textpath on="t" fitshape="t"/></v:shapetype>'
        '<v:shape id="TextWatermark1" o:spid="_x0000_s2049" type="#_x0000_t136" '
        'style="position:absolute;margin-left:0;margin-top:0;width:468pt;height:117pt;rotation:315;'
        'z-index:-251657216;mso-position-horizontal:center;mso-position-horizontal-relative:margin;'
        'mso-position-vertical:center;mso-position-vertical-relative:margin" o:allowincell="f" '
        'fillcolor="silver" stroked="f"><v:fill opacity=".5"/>'
        '<v:textpath style="font-family:&quot;Calibri&quot;;font-size:1pt" string="DRAFT"/>'
        '<w10:wrap anchorx="margin" anchory="margin"/></v:shape></w:pict></w:r></w:p>')
    header._element.append(mark)
    doc.add_heading("Header picture and watermark", 1)
    body_text(doc, 4)


def hyperlinks(doc):
    """Hyperlinks: w:hyperlink with a relationship, with an anchor, and HYPERLINK fields."""
    doc.add_heading("Links", 1)
    rid = doc.part.relate_to("https://example.com/report?id=1&x=2", RT.HYPERLINK, is_external=True)
    p = doc.add_paragraph("Visit ")
    p._p.append(xml(f'<w:hyperlink {nsdecls("w", "r")} r:id="{rid}" w:history="1"><w:r><w:rPr>'
                    '<w:rStyle w:val="Hyperlink"/><w:color w:val="0563C1"/><w:u w:val="single"/></w:rPr>'
                    '<w:t>our web site</w:t></w:r></w:hyperlink>'))
    p.add_run(" for more.")
    p = doc.add_paragraph("Jump to ")
    p._p.append(xml(f'<w:hyperlink {WNS} w:anchor="target"><w:r><w:rPr><w:color w:val="0563C1"/>'
                    '<w:u w:val="single"/></w:rPr><w:t>the target below</w:t></w:r></w:hyperlink>'))
    raw_paragraph(doc.element.body, run("A field link: ") +
                  complex_field('HYPERLINK "https://example.org/"', "example.org",
                                '<w:color w:val="0563C1"/><w:u w:val="single"/>'))
    raw_paragraph(doc.element.body, run("A field link without a result: ") +
                  complex_field('HYPERLINK "https://example.net/"'))
    raw_paragraph(doc.element.body, run("A simple field link: ") +
                  '<w:fldSimple w:instr=\' HYPERLINK "https://example.com/" \'>' + run("example.com") +
                  '</w:fldSimple>')
    body_text(doc, 3)
    raw_paragraph(doc.element.body, '<w:bookmarkStart w:id="0" w:name="target"/>' + run("The target.") +
                  '<w:bookmarkEnd w:id="0"/>')


def run_effects(doc):
    """Highlight, capitals, small capitals, hidden text, spacing, raised and lowered text, superscript."""
    doc.add_heading("Run effects", 1)
    cases = [("yellow highlight", '<w:highlight w:val="yellow"/>'),
             ("all caps", "<w:caps/>"), ("Small Caps Text", "<w:smallCaps/>"),
             ("HIDDEN-TEXT", "<w:vanish/>"), ("expanded by 3pt", '<w:spacing w:val="60"/>'),
             ("condensed by 1pt", '<w:spacing w:val="-20"/>'), ("raised 6pt", '<w:position w:val="12"/>'),
             ("lowered 4pt", '<w:position w:val="-8"/>'), ("super", '<w:vertAlign w:val="superscript"/>'),
             ("sub", '<w:vertAlign w:val="subscript"/>'), ("caps off", '<w:caps w:val="0"/>'),
             ("struck", "<w:strike/>"), ("double struck", "<w:dstrike/>"),
             ("shaded run", '<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/>'),
             ("scaled 150%", '<w:w w:val="150"/>')]
    for label, rpr in cases:
        raw_paragraph(doc.element.body, run("Before [") + run(label, rpr) + run("] after."))
    raw_paragraph(doc.element.body, run("E = mc") + run("2", '<w:vertAlign w:val="superscript"/>') +
                  run(" and H") + run("2", '<w:vertAlign w:val="subscript"/>') + run("O."))


def right_to_left(doc):
    """Right-to-left paragraphs with Arabic and Hebrew text."""
    doc.add_heading("Right to left", 1)
    for text in ("مرحبا بالعالم. هذه فقرة باللغة العربية للاختبار.", "שלום עולם. זוהי פסקה בעברית לבדיקה."):
        raw_paragraph(doc.element.body, '<w:pPr><w:bidi/></w:pPr>' +
                      run(text, '<w:rFonts w:cs="Arial"/><w:rtl/>'))
    raw_paragraph(doc.element.body, '<w:pPr><w:bidi/><w:jc w:val="left"/></w:pPr>' +
                  run("فقرة مع رقم 123 و English words معا.", '<w:rtl/>'))
    raw_paragraph(doc.element.body, run("Left to right with embedded ") + run("עברית", '<w:rtl/>') +
                  run(" inside."))


def east_asian(doc):
    """East Asian text whose runs name their fonts through w:eastAsia."""
    doc.add_heading("East Asian text", 1)
    samples = [("SimSun", "这是中文段落，用于测试东亚字体的排版。" * 3),
               ("MS Mincho", "これは日本語の段落です。東アジアのフォントをテストします。" * 2),
               ("Malgun Gothic", "이것은 한국어 단락입니다. 동아시아 글꼴을 시험합니다." * 2)]
    for font, text in samples:
        raw_paragraph(doc.element.body, run("Latin then ") +
                      run(text, f'<w:rFonts w:eastAsia="{font}" w:hint="eastAsia"/><w:lang w:eastAsia="zh-CN"/>'))


def sections_page_numbers(doc):
    """A first-page header, even and odd headers, and a section whose page numbers restart at 1."""
    settings = doc.settings.element
    settings.append(xml(f"<w:evenAndOddHeaders {WNS}/>"))
    sec = doc.sections[0]
    sec.different_first_page_header_footer = True
    sec.first_page_footer.paragraphs[0].text = "First page footer"
    sec.even_page_footer.paragraphs[0]._p.append(xml(f'<w:r {WNS}><w:t xml:space="preserve">Even page </w:t></w:r>'))
    for el in xml(f'<w:p {WNS}>{complex_field("PAGE", "2")}</w:p>'):
        sec.even_page_footer.paragraphs[0]._p.append(el)
    odd = sec.footer.paragraphs[0]
    odd.alignment = 2
    odd._p.append(xml(f'<w:r {WNS}><w:t xml:space="preserve">Odd page </w:t></w:r>'))
    for el in xml(f'<w:p {WNS}>{complex_field("PAGE", "1")}</w:p>'):
        odd._p.append(el)
    doc.add_heading("Section one", 1)
    body_text(doc, 10)
    new = doc.add_section(WD_SECTION.NEW_PAGE)
    new._sectPr.append(xml(f'<w:pgNumType {WNS} w:fmt="lowerRoman" w:start="1"/>'))
    doc.add_heading("Section two: numbers restart at i", 1)
    body_text(doc, 10)
    new = doc.add_section(WD_SECTION.NEW_PAGE)
    # A new section copies the last one's properties: its own numbering replaces the copied one.
    for old in new._sectPr.findall(qn("w:pgNumType")):
        new._sectPr.remove(old)
    new._sectPr.append(xml(f'<w:pgNumType {WNS} w:start="1"/>'))
    doc.add_heading("Section three: numbers restart at 1", 1)
    body_text(doc, 4)


def footnotes(doc):
    """Footnotes added with a hand-made footnotes part, as python-docx cannot."""
    sep = ('<w:footnote w:type="separator" w:id="-1"><w:p><w:pPr><w:spacing w:after="0" w:line="240" '
           'w:lineRule="auto"/></w:pPr><w:r><w:separator/></w:r></w:p></w:footnote>'
           '<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r>'
           '</w:p></w:footnote>')
    notes = "".join(
        f'<w:footnote w:id="{n}"><w:p><w:pPr><w:pStyle w:val="FootnoteText"/></w:pPr><w:r><w:rPr>'
        f'<w:vertAlign w:val="superscript"/></w:rPr><w:footnoteRef/></w:r>'
        f'<w:r><w:t xml:space="preserve"> Footnote number {n}, written by hand.</w:t></w:r></w:p></w:footnote>'
        for n in (1, 2, 3))
    blob = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:footnotes {WNS}>{sep}{notes}'
            '</w:footnotes>').encode()
    part = Part(PackURI("/word/footnotes.xml"),
                "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml", blob, doc.part.package)
    doc.part.relate_to(part, RT.FOOTNOTES)
    doc.add_heading("Footnotes", 1)
    for n in (1, 2, 3):
        raw_paragraph(doc.element.body, run(f"Paragraph {n} carries a note") +
                      f'<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="{n}"/></w:r>' +
                      run(" and goes on. " + LOREM))


def line_spacing(doc):
    """Exact, at-least and proportional line spacing through raw w:spacing."""
    doc.add_heading("Line spacing", 1)
    for label, attrs in (("exactly 24 pt", 'w:line="480" w:lineRule="exact"'),
                         ("exactly 9 pt, tighter than the font", 'w:line="180" w:lineRule="exact"'),
                         ("at least 20 pt", 'w:line="400" w:lineRule="atLeast"'),
                         ("double", 'w:line="480" w:lineRule="auto"'),
                         ("1.5 lines", 'w:line="360" w:lineRule="auto"'),
                         ("single, 12 pt before and after", 'w:before="240" w:after="240" w:line="240" w:lineRule="auto"')):
        p = doc.add_paragraph(f"Spacing {label}. " + LOREM)
        add_ppr(p, f"<w:spacing {attrs}/>")


def keep_chains(doc):
    """keepNext chains that must move to the next page together, and page breaks before."""
    doc.add_heading("Keep with next", 1)
    body_text(doc, 9)
    for i in range(4):
        p = doc.add_paragraph(f"Kept paragraph {i + 1} of a chain of four. " + LOREM)
        add_ppr(p, "<w:keepNext/><w:keepLines/>")
    doc.add_paragraph("The paragraph that ends the chain.")
    p = doc.add_paragraph("This paragraph starts a page (pageBreakBefore).")
    add_ppr(p, "<w:pageBreakBefore/>")
    doc.add_paragraph("A run break follows in the next paragraph.")
    raw_paragraph(doc.element.body, '<w:r><w:br w:type="page"/></w:r>' + run("After a page break run."))
    table = doc.add_table(1, 1)
    table.style = "Table Grid"
    table.cell(0, 0).text = "A table"
    raw_paragraph(doc.element.body, '<w:r><w:br w:type="page"/></w:r>' + run("A page break opening the paragraph after a table."))
    p = doc.add_paragraph("A last page by pageBreakBefore on a heading-like paragraph.")
    add_ppr(p, '<w:pageBreakBefore w:val="1"/>')
    p = doc.add_paragraph("pageBreakBefore turned off: same page.")
    add_ppr(p, '<w:pageBreakBefore w:val="0"/>')


def style_chain(doc):
    """A custom style chain three deep, and a character style over a paragraph style."""
    styles = doc.styles.element
    styles.append(xml(
        f'<w:style {WNS} w:type="paragraph" w:customStyle="1" w:styleId="BaseA"><w:name w:val="Base A"/>'
        '<w:basedOn w:val="Normal"/><w:pPr><w:spacing w:after="120"/><w:ind w:left="720"/></w:pPr>'
        '<w:rPr><w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif"/><w:color w:val="1F3864"/>'
        '<w:sz w:val="26"/></w:rPr></w:style>'))
    styles.append(xml(
        f'<w:style {WNS} w:type="paragraph" w:customStyle="1" w:styleId="BaseB"><w:name w:val="Base B"/>'
        '<w:basedOn w:val="BaseA"/><w:pPr><w:jc w:val="center"/></w:pPr><w:rPr><w:b/></w:rPr></w:style>'))
    styles.append(xml(
        f'<w:style {WNS} w:type="paragraph" w:customStyle="1" w:styleId="BaseC"><w:name w:val="Base C"/>'
        '<w:basedOn w:val="BaseB"/><w:rPr><w:i/><w:sz w:val="32"/></w:rPr></w:style>'))
    styles.append(xml(
        f'<w:style {WNS} w:type="character" w:customStyle="1" w:styleId="Accent"><w:name w:val="Accent"/>'
        '<w:rPr><w:b w:val="0"/><w:color w:val="C00000"/><w:u w:val="single"/></w:rPr></w:style>'))
    doc.add_heading("Style chain", 1)
    for sid in ("BaseA", "BaseB", "BaseC"):
        raw_paragraph(doc.element.body, f'<w:pPr><w:pStyle w:val="{sid}"/></w:pPr>' + run(f"Style {sid}: ") +
                      run("accent run", '<w:rStyle w:val="Accent"/>') + run(" and plain again."))
    raw_paragraph(doc.element.body, '<w:pPr><w:pStyle w:val="BaseC"/><w:jc w:val="left"/></w:pPr>' +
                  run("Direct left alignment over the centred chain, direct colour: ") +
                  run("green", '<w:rStyle w:val="Accent"/><w:color w:val="00B050"/>'))


def tab_leaders(doc):
    """Right and decimal stops with dot and underscore leaders, as invoices and forms use them."""
    doc.add_heading("Tab leaders", 1)
    tabs = ('<w:tabs><w:tab w:val="left" w:leader="underscore" w:pos="4320"/>'
            '<w:tab w:val="right" w:leader="dot" w:pos="9000"/></w:tabs>')
    for name, page in (("Introduction", "1"), ("Methods", "12"), ("Results and discussion", "123")):
        raw_paragraph(doc.element.body, f"<w:pPr>{tabs}</w:pPr>" + run(name) + '<w:r><w:tab/></w:r>' +
                      '<w:r><w:tab/></w:r>' + run(page))
    dec = '<w:tabs><w:tab w:val="decimal" w:leader="dot" w:pos="6000"/></w:tabs>'
    for item, amount in (("Coffee", "3.50"), ("Sandwich", "12.75"), ("Total", "1,016.25"), ("Tax", "7")):
        raw_paragraph(doc.element.body, f"<w:pPr>{dec}</w:pPr>" + run(item) + '<w:r><w:tab/></w:r>' + run(amount))
    raw_paragraph(doc.element.body, '<w:pPr><w:tabs><w:tab w:val="left" w:pos="1440"/>'
                  '<w:tab w:val="right" w:leader="underscore" w:pos="6480"/></w:tabs></w:pPr>' +
                  run("Name:") + '<w:r><w:tab/></w:r><w:r><w:tab/></w:r>')
    raw_paragraph(doc.element.body, '<w:pPr><w:tabs><w:tab w:val="center" w:leader="hyphen" w:pos="4680"/>'
                  '<w:tab w:val="right" w:leader="middleDot" w:pos="9000"/></w:tabs></w:pPr>' +
                  run("Left") + '<w:r><w:tab/></w:r>' + run("Centre") + '<w:r><w:tab/></w:r>' + run("Right"))


def list_restart(doc):
    """A numbered list restarted by a second w:num whose level override starts at 1."""
    numbering = doc.part.numbering_part.element
    numbering.insert(0, xml(
        f'<w:abstractNum {WNS} w:abstractNumId="90"><w:multiLevelType w:val="hybridMultilevel"/>'
        '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/>'
        '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>'
        '<w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%2)"/>'
        '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="1440" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>'))
    numbering.append(xml(f'<w:num {WNS} w:numId="90"><w:abstractNumId w:val="90"/></w:num>'))
    numbering.append(xml(f'<w:num {WNS} w:numId="91"><w:abstractNumId w:val="90"/>'
                         '<w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride></w:num>'))
    numbering.append(xml(f'<w:num {WNS} w:numId="92"><w:abstractNumId w:val="90"/>'
                         '<w:lvlOverride w:ilvl="0"><w:startOverride w:val="5"/></w:lvlOverride></w:num>'))
    doc.add_heading("Lists", 1)
    for num, items in ((90, ("first", "second", "third")), (91, ("restarted one", "restarted two")),
                       (90, ("continues the first list",)), (92, ("starts at five", "six"))):
        for i, item in enumerate(items):
            raw_paragraph(doc.element.body, f'<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="{num}"/>'
                          f'</w:numPr></w:pPr>' + run(f"Item {item}"))
            if i == 0:
                raw_paragraph(doc.element.body, f'<w:pPr><w:numPr><w:ilvl w:val="1"/><w:numId w:val="{num}"/>'
                              '</w:numPr></w:pPr>' + run("a sub-item"))
        doc.add_paragraph("A paragraph between the lists.")


def date_and_doc_fields(doc):
    """Fields application code writes for the reader to update: DATE, FILENAME, REF, SEQ without results."""
    doc.add_heading("Other fields", 1)
    raw_paragraph(doc.element.body, run("Caption: Figure ") + complex_field("SEQ Figure \\* ARABIC") +
                  run(": the first figure."))
    raw_paragraph(doc.element.body, run("Caption: Figure ") + complex_field("SEQ Figure \\* ARABIC") +
                  run(": the second figure."))
    raw_paragraph(doc.element.body, '<w:bookmarkStart w:id="5" w:name="Amount"/>' + run("1,234.00") +
                  '<w:bookmarkEnd w:id="5"/>')
    raw_paragraph(doc.element.body, run("The amount is ") + complex_field("REF Amount \\h") + run("."))
    raw_paragraph(doc.element.body, run("This is page ") + complex_field("PAGE") + run(" of ") +
                  '<w:fldSimple w:instr="NUMPAGES"/>' + run(" in the body."))


# --- second sweep: themes, bullets, numbering, table styles and geometry, boxes, wraps, page looks --

def body_xml(doc, fragment):
    """Appends raw body-level XML (a table, a paragraph) before the section properties."""
    doc.element.body.find(qn("w:sectPr")).addprevious(xml(fragment))


def tbl(rows, tblpr="", grid=None, cols=3, text=lambda r, c: f"R{r}C{c}", tcpr=lambda r, c: ""):
    grid = grid or [2400] * cols
    body = "".join("<w:tr>" + "".join(
        f'<w:tc><w:tcPr><w:tcW w:w="{grid[c]}" w:type="dxa"/>{tcpr(r, c)}</w:tcPr>{p_(text(r, c))}</w:tc>'
        for c in range(cols)) + "</w:tr>" for r in range(rows))
    return (f'<w:tbl {WNS}><w:tblPr>{tblpr}</w:tblPr><w:tblGrid>'
            + "".join(f'<w:gridCol w:w="{w}"/>' for w in grid) + f'</w:tblGrid>{body}</w:tbl>')


GRID = ('<w:tblBorders><w:top w:val="single" w:sz="4"/><w:left w:val="single" w:sz="4"/>'
        '<w:bottom w:val="single" w:sz="4"/><w:right w:val="single" w:sz="4"/>'
        '<w:insideH w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/></w:tblBorders>')


def theme_colours(doc):
    """Theme fonts and theme colours (with tint and shade) in runs, shading and borders."""
    doc.add_heading("Theme colours and fonts", 1)
    for label, rpr in (("major theme font", '<w:rFonts w:asciiTheme="majorHAnsi" w:hAnsiTheme="majorHAnsi"/>'),
                       ("minor theme font", '<w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi"/>'),
                       ("accent1", '<w:color w:val="4472C4" w:themeColor="accent1"/>'),
                       ("accent2 shade BF", '<w:color w:val="C45911" w:themeColor="accent2" w:themeShade="BF"/>'),
                       ("accent6 without a fallback value", '<w:color w:val="auto" w:themeColor="accent6"/>'),
                       ("text1 tint 80", '<w:color w:val="000000" w:themeColor="text1" w:themeTint="80"/>'),
                       ("hyperlink colour", '<w:color w:themeColor="hyperlink"/><w:u w:val="single"/>')):
        raw_paragraph(doc.element.body, run("Run in ") + run(label, rpr) + run("."))
    # python-docx's own way: font.color.theme_color writes the reference beside a black value.
    p = doc.add_paragraph("Run in ")
    p.add_run("accent1 set through python-docx").font.color.theme_color = MSO_THEME_COLOR.ACCENT_1
    p.add_run(".")
    p = doc.add_paragraph("A paragraph shaded accent1 tint 33 with an accent2 border. " + LOREM)
    add_ppr(p, '<w:pBdr><w:top w:val="single" w:sz="12" w:space="1" w:color="ED7D31" w:themeColor="accent2"/>'
            '<w:bottom w:val="single" w:sz="12" w:space="1" w:color="ED7D31" w:themeColor="accent2"/></w:pBdr>'
            '<w:shd w:val="clear" w:color="auto" w:fill="B4C6E7" w:themeFill="accent1" w:themeFillTint="66"/>')
    body_xml(doc, tbl(2, GRID, tcpr=lambda r, c: '<w:shd w:val="clear" w:color="auto" w:fill="auto" '
                      'w:themeFill="accent6" w:themeFillShade="BF"/>' if r == 0 else ""))
    doc.add_paragraph("The header row above is shaded from the theme alone (fill auto).")


def symbol_bullets(doc):
    """Bullets drawn from Symbol and Wingdings private-use code points, and a picture bullet."""
    numbering = doc.part.numbering_part.element
    # The bullet's picture is related to the numbering part, whose w:numPicBullet names it.
    image = doc.part.package.get_or_add_image_part(io.BytesIO(png(8, 8, (200, 40, 40))))
    rid = doc.part.numbering_part.relate_to(image, RT.IMAGE)
    vml = 'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office"'
    numbering.insert(0, xml(
        f'<w:numPicBullet {WNS} {vml} {nsdecls("r")} w:numPicBulletId="0"><w:pict>'
        '<v:shape id="_x0000_i1025" style="width:9pt;height:9pt" o:bullet="t" type="#_x0000_t75">'
        f'<v:imagedata r:id="{rid}" o:title="dot"/></v:shape></w:pict></w:numPicBullet>'))
    lvls = (("Symbol", "\uf0b7"), ("Wingdings", "\uf0a7"), ("Wingdings", "\uf0d8"), ("Courier New", "o"))
    abstract = "".join(
        f'<w:lvl w:ilvl="{i}"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="{ch}"/>'
        f'<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="{720 * (i + 1)}" w:hanging="360"/></w:pPr>'
        f'<w:rPr><w:rFonts w:ascii="{font}" w:hAnsi="{font}" w:hint="default"/></w:rPr></w:lvl>'
        for i, (font, ch) in enumerate(lvls))
    numbering.insert(1, xml(
        f'<w:abstractNum {WNS} w:abstractNumId="80"><w:multiLevelType w:val="hybridMultilevel"/>{abstract}'
        '</w:abstractNum>'))
    numbering.insert(2, xml(
        f'<w:abstractNum {WNS} w:abstractNumId="81"><w:multiLevelType w:val="singleLevel"/>'
        '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="\uf0b7"/>'
        '<w:lvlPicBulletId w:val="0"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr>'
        '<w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol" w:hint="default"/></w:rPr></w:lvl></w:abstractNum>'))
    numbering.append(xml(f'<w:num {WNS} w:numId="80"><w:abstractNumId w:val="80"/></w:num>'))
    numbering.append(xml(f'<w:num {WNS} w:numId="81"><w:abstractNumId w:val="81"/></w:num>'))
    doc.add_heading("Symbol bullets", 1)
    for lvl, (font, _) in enumerate(lvls):
        raw_paragraph(doc.element.body, f'<w:pPr><w:numPr><w:ilvl w:val="{lvl}"/><w:numId w:val="80"/></w:numPr>'
                      f'</w:pPr>' + run(f"Level {lvl + 1}: a {font} bullet"))
    for n in range(2):
        raw_paragraph(doc.element.body, '<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="81"/></w:numPr></w:pPr>'
                      + run(f"Picture bullet item {n + 1}"))


def legal_numbering(doc):
    """Headings numbered through their styles' numPr, and a legal (isLgl) level under roman chapters."""
    numbering = doc.part.numbering_part.element
    lvl = ('<w:lvl w:ilvl="{i}"><w:start w:val="1"/><w:numFmt w:val="{fmt}"/>{lgl}<w:pStyle w:val="Heading{n}"/>'
           '<w:lvlText w:val="{text}"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="{ind}" w:hanging="{ind}"/>'
           '</w:pPr></w:lvl>')
    levels = "".join(lvl.format(i=i, n=i + 1, fmt=fmt, lgl=lgl, text=text, ind=432 + 144 * i)
                     for i, (fmt, lgl, text) in enumerate((("upperRoman", "", "Chapter %1."),
                                                           ("decimal", "<w:isLgl/>", "%1.%2"),
                                                           ("decimal", "<w:isLgl/>", "%1.%2.%3"))))
    numbering.insert(0, xml(f'<w:abstractNum {WNS} w:abstractNumId="70"><w:multiLevelType w:val="multilevel"/>'
                            f'{levels}</w:abstractNum>'))
    numbering.append(xml(f'<w:num {WNS} w:numId="70"><w:abstractNumId w:val="70"/></w:num>'))
    for n in (1, 2, 3):
        style = doc.styles[f"Heading {n}"].element
        ppr = style.get_or_add_pPr()
        ppr.insert(0, xml(f'<w:numPr {WNS}>' + (f'<w:ilvl w:val="{n - 1}"/>' if n > 1 else "") +
                          '<w:numId w:val="70"/></w:numPr>'))
    for ch in range(1, 4):
        doc.add_heading(f"Chapter heading {ch}", 1)
        doc.add_paragraph(LOREM)
        for sec in range(1, 3):
            doc.add_heading(f"Section heading {ch}.{sec}", 2)
            doc.add_heading(f"Subsection heading {ch}.{sec}.1", 3)
            doc.add_paragraph("Short text.")


def number_suffix(doc):
    """List levels followed by a space or by nothing instead of a tab."""
    numbering = doc.part.numbering_part.element
    for aid, suff in ((60, "space"), (61, "nothing"), (62, "tab")):
        numbering.insert(0, xml(
            f'<w:abstractNum {WNS} w:abstractNumId="{aid}"><w:multiLevelType w:val="singleLevel"/>'
            f'<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:suff w:val="{suff}"/>'
            '<w:lvlText w:val="(%1)"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="720"/></w:pPr>'
            '</w:lvl></w:abstractNum>'))
        numbering.append(xml(f'<w:num {WNS} w:numId="{aid}"><w:abstractNumId w:val="{aid}"/></w:num>'))
    doc.add_heading("Number suffixes", 1)
    for aid, suff in ((60, "space"), (61, "nothing"), (62, "tab")):
        for n in range(2):
            raw_paragraph(doc.element.body, f'<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="{aid}"/></w:numPr>'
                          '</w:pPr>' + run(f"Suffix {suff}, item {n + 1}: " + (LOREM if n else "short")))


def table_style_conditional(doc):
    """A table style with first/last row and column formats, banded rows two at a time, and tblLook."""
    doc.styles.element.append(xml(
        f'<w:style {WNS} w:type="table" w:customStyle="1" w:styleId="RecipeGrid"><w:name w:val="Recipe Grid"/>'
        '<w:basedOn w:val="TableNormal"/><w:pPr><w:spacing w:after="0"/></w:pPr>'
        f'<w:tblPr><w:tblStyleRowBandSize w:val="2"/><w:tblStyleColBandSize w:val="1"/>{GRID}</w:tblPr>'
        '<w:tblStylePr w:type="firstRow"><w:rPr><w:b/><w:color w:val="FFFFFF"/></w:rPr>'
        '<w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="1F4E79"/></w:tcPr></w:tblStylePr>'
        '<w:tblStylePr w:type="lastRow"><w:rPr><w:b/><w:i/></w:rPr><w:tcPr><w:tcBorders>'
        '<w:top w:val="double" w:sz="4" w:color="000000"/></w:tcBorders></w:tcPr></w:tblStylePr>'
        '<w:tblStylePr w:type="firstCol"><w:rPr><w:b/><w:color w:val="C00000"/></w:rPr></w:tblStylePr>'
        '<w:tblStylePr w:type="lastCol"><w:pPr><w:jc w:val="right"/></w:pPr></w:tblStylePr>'
        '<w:tblStylePr w:type="band1Horz"><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="DDEBF7"/></w:tcPr>'
        '</w:tblStylePr><w:tblStylePr w:type="band1Vert"><w:rPr><w:u w:val="single"/></w:rPr></w:tblStylePr>'
        '</w:style>'))
    doc.add_heading("Table style conditional formats", 1)
    look = '<w:tblLook w:val="{v}" w:firstRow="{fr}" w:lastRow="{lr}" w:firstColumn="{fc}" w:lastColumn="{lc}" ' \
           'w:noHBand="{nh}" w:noVBand="{nv}"/>'
    cases = (("all on", dict(v="06E0", fr=1, lr=1, fc=1, lc=1, nh=0, nv=0)),
             ("all off: no header, no bands", dict(v="0600", fr=0, lr=0, fc=0, lc=0, nh=1, nv=1)),
             ("header and bands only, legacy val only", None))
    for label, flags in cases:
        doc.add_paragraph(f"Table look {label}:")
        lk = look.format(**flags) if flags else '<w:tblLook w:val="0420"/>'
        body_xml(doc, tbl(7, f'<w:tblStyle w:val="RecipeGrid"/><w:tblW w:w="0" w:type="auto"/>{lk}', cols=4,
                          grid=[1800] * 4, text=lambda r, c: "Total" if r == 6 and c == 0 else
                          (f"Head {c}" if r == 0 else f"{r * 10 + c}")))
    doc.add_paragraph("After the tables.")


def cell_margins(doc):
    """Wide table-level cell margins (tblCellMar) and a cell overriding them (tcMar)."""
    doc.add_heading("Cell margins", 1)
    mar = ('<w:tblCellMar><w:top w:w="288" w:type="dxa"/><w:left w:w="576" w:type="dxa"/>'
           '<w:bottom w:w="288" w:type="dxa"/><w:right w:w="576" w:type="dxa"/></w:tblCellMar>')
    body_xml(doc, tbl(2, GRID + mar, text=lambda r, c: f"Cell {r},{c} with wide margins",
                      tcpr=lambda r, c: ('<w:tcMar><w:top w:w="0" w:type="dxa"/><w:left w:w="0" w:type="dxa"/>'
                                         '<w:bottom w:w="0" w:type="dxa"/><w:right w:w="0" w:type="dxa"/></w:tcMar>')
                      if (r, c) == (1, 1) else ""))
    doc.add_paragraph("The middle cell of the second row has no margins at all.")
    body_xml(doc, tbl(1, GRID + '<w:tblCellMar><w:start w:w="1000" w:type="dxa"/></w:tblCellMar>',
                      text=lambda r, c: "start margin 1000 twips (start, not left)"))
    doc.add_paragraph("After the tables.")


def table_alignment(doc):
    """Narrow tables centred, right-aligned and indented from the margin."""
    doc.add_heading("Table alignment", 1)
    for label, pr in (("centred", '<w:jc w:val="center"/>'), ("right", '<w:jc w:val="right"/>'),
                      ("end (the newer name)", '<w:jc w:val="end"/>'), ("indented 1 in", '<w:tblInd w:w="1440" w:type="dxa"/>'),
                      ("indented -0.5 in", '<w:tblInd w:w="-720" w:type="dxa"/>')):
        doc.add_paragraph(f"A table {label}:")
        body_xml(doc, tbl(1, f'<w:tblW w:w="3600" w:type="dxa"/>{pr}{GRID}', grid=[1800, 1800], cols=2,
                          text=lambda r, c, label=label: label if c == 0 else "second"))
    doc.add_paragraph("After the tables.")


def nested_tables(doc):
    """Tables nested three deep, a nested table as the cell's last content, and one in a merged cell."""
    doc.add_heading("Nested tables", 1)
    inner = tbl(2, GRID, grid=[1200, 1200], cols=2, text=lambda r, c: f"deep {r}{c}")
    middle = (f'<w:tbl><w:tblPr>{GRID}</w:tblPr><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
              f'<w:tr><w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{p_("middle left")}</w:tc>'
              f'<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{p_("middle right")}{inner}<w:p/></w:tc></w:tr></w:tbl>')
    body_xml(doc, f'<w:tbl {WNS}><w:tblPr>{GRID}</w:tblPr><w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="7000"/>'
             f'</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr>{p_("outer")}</w:tc>'
             f'<w:tc><w:tcPr><w:tcW w:w="7000" w:type="dxa"/></w:tcPr>{p_("outer right")}{middle}{p_("below middle")}'
             '</w:tc></w:tr></w:tbl>')
    doc.add_paragraph("A nested table ending its cell (no paragraph after it):")
    last = tbl(1, GRID, grid=[1500, 1500], cols=2, text=lambda r, c: f"ends cell {c}")
    body_xml(doc, f'<w:tbl {WNS}><w:tblPr>{GRID}</w:tblPr><w:tblGrid><w:gridCol w:w="4500"/><w:gridCol w:w="4500"/>'
             f'</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="4500" w:type="dxa"/></w:tcPr>{last}</w:tc>'
             f'<w:tc><w:tcPr><w:tcW w:w="4500" w:type="dxa"/></w:tcPr>{p_("neighbour")}</w:tc></w:tr></w:tbl>')
    doc.add_paragraph("After the tables.")


def rtl_table(doc):
    """A right-to-left table (bidiVisual): the first column stands at the right."""
    doc.add_heading("Right-to-left table", 1)
    body_xml(doc, tbl(2, f'<w:bidiVisual/><w:tblW w:w="0" w:type="auto"/>{GRID}', grid=[1500, 2500, 3500],
                      text=lambda r, c: f"first column {r}" if c == 0 else f"column {c + 1} row {r}"))
    doc.add_paragraph("In the table above, 'first column' stands at the right, in the narrowest column.")


WPS_NS = ('xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
          'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
          'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
          'xmlns:w10="urn:schemas-microsoft-com:office:word" mc:Ignorable="wps" ' + DRAWING_NS)


def text_box(pid, text, h_off, v_off, cx, cy, wrap, insets=(182880, 91440, 182880, 91440)):
    """An anchored text box as the newer shape with a VML fallback, as the desktop program saves them."""
    vml_inset = ",".join(f"{e / 12700:g}pt" for e in insets)
    insets = 'lIns="{}" tIns="{}" rIns="{}" bIns="{}"'.format(*insets)
    vml_wrap = "topAndBottom" if "TopAndBottom" in wrap else "square"
    paras = f'<w:p><w:r><w:t xml:space="preserve">{text}</w:t></w:r></w:p>'
    return (f'<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor distT="45720" distB="45720" '
            f'distL="114300" distR="114300" simplePos="0" relativeHeight="{251659264 + pid}" behindDoc="0" locked="0" '
            f'layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
            f'<wp:positionH relativeFrom="column"><wp:posOffset>{h_off}</wp:posOffset></wp:positionH>'
            f'<wp:positionV relativeFrom="paragraph"><wp:posOffset>{v_off}</wp:posOffset></wp:positionV>'
            f'<wp:extent cx="{cx}" cy="{cy}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>{wrap}'
            f'<wp:docPr id="{pid}" name="Text Box {pid}"/><wp:cNvGraphicFramePr/>'
            '<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
            '<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/>'
            f'<a:ext cx="{cx}" cy="{cy}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
            '<a:solidFill><a:srgbClr val="FFF2CC"/></a:solidFill><a:ln w="12700"><a:solidFill><a:srgbClr val="BF9000"/>'
            f'</a:solidFill></a:ln></wps:spPr><wps:txbx><w:txbxContent>{paras}</w:txbxContent></wps:txbx>'
            f'<wps:bodyPr rot="0" vert="horz" wrap="square" {insets} anchor="t" anchorCtr="0"><a:noAutofit/></wps:bodyPr>'
            '</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict>'
            f'<v:shape id="tb{pid}" type="#_x0000_t202" style="position:absolute;margin-left:{h_off / 12700:.1f}pt;'
            f'margin-top:{v_off / 12700:.1f}pt;width:{cx / 12700:.1f}pt;height:{cy / 12700:.1f}pt;z-index:{pid}" '
            f'fillcolor="#fff2cc" strokecolor="#bf9000" strokeweight="1pt"><v:textbox inset="{vml_inset}">'
            f'<w:txbxContent>{paras}</w:txbxContent></v:textbox><w10:wrap type="{vml_wrap}"/></v:shape></w:pict>'
            '</mc:Fallback></mc:AlternateContent></w:r>')


def text_boxes(doc):
    """Anchored text boxes with wide insets beside wrapped text, and one with zero insets."""
    doc.add_heading("Text boxes", 1)
    p = xml(f'<w:p {WPS_NS}>' + text_box(21, "A boxed call-out, wide insets, square wrap.", 3657600, 0,
                                         2286000, 1143000, '<wp:wrapSquare wrapText="bothSides"/>')
            + run(LOREM * 3) + '</w:p>')
    doc.element.body.find(qn("w:sectPr")).addprevious(p)
    p = xml(f'<w:p {WPS_NS}>' + text_box(22, "Zero insets: text touches the frame.", 0, 0, 1828800, 457200,
                                         '<wp:wrapTopAndBottom/>', (0, 0, 0, 0))
            + run("Text above and below the box (top and bottom wrap). " + LOREM * 2) + '</w:p>')
    doc.element.body.find(qn("w:sectPr")).addprevious(p)
    doc.add_paragraph(LOREM * 2)


def picture_wraps(doc):
    """Pictures with square, tight and top-and-bottom wrapping, text on both sides."""
    doc.add_heading("Picture wraps", 1)
    rid = image_rid(doc.part, png(20, 20, (120, 60, 160)))
    tight = ('<wp:wrapTight wrapText="bothSides"><wp:wrapPolygon edited="0"><wp:start x="0" y="0"/>'
             '<wp:lineTo x="0" y="21600"/><wp:lineTo x="21600" y="21600"/><wp:lineTo x="21600" y="0"/>'
             '<wp:lineTo x="0" y="0"/></wp:wrapPolygon></wp:wrapTight>')
    for pid, (label, wrap, h) in enumerate((("square, right side of the column", '<wp:wrapSquare wrapText="bothSides"/>', 4572000),
                                             ("tight, in the middle", tight, 2057400),
                                             ("top and bottom", '<wp:wrapTopAndBottom/>', 1828800)), start=31):
        p = doc.add_paragraph()
        p._p.append(anchor_run(rid, pid, 1097280, 1097280, "column", h, "paragraph", 0, wrap))
        p.add_run(f"Wrap {label}. " + LOREM * 3)


def cropped_rotated(doc):
    """A picture cropped by srcRect and one rotated by 30 degrees and flipped."""
    doc.add_heading("Cropped and rotated pictures", 1)
    # Left half red, right half blue: cropping the right half away leaves red only.
    raw = b"".join(b"\x00" + bytes((220, 0, 0)) * 20 + bytes((0, 0, 220)) * 20 for _ in range(20))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    halves = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 40, 20, 8, 2, 0, 0, 0)) +
              chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    rid = image_rid(doc.part, halves)
    for pid, (label, src, xfrm) in enumerate((("uncropped", "", ""), ("right half cropped away", '<a:srcRect r="50000"/>', ""),
                                               ("rotated 30 degrees", "", ' rot="1800000"'),
                                               ("flipped horizontally", "", ' flipH="1"')), start=41):
        cx, cy = (914400, 914400) if "cropped away" in label else (1828800, 914400)
        raw_paragraph(doc.element.body, run(f"{label}: ") + (
            f'<w:r {DRAWING_NS}><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">'
            f'<wp:extent cx="{cx}" cy="{cy}"/><wp:docPr id="{pid}" name="Picture {pid}"/>'
            '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
            f'<pic:pic><pic:nvPicPr><pic:cNvPr id="{pid}" name="h.png"/><pic:cNvPicPr/></pic:nvPicPr>'
            f'<pic:blipFill><a:blip r:embed="{rid}"/>{src}<a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
            f'<pic:spPr><a:xfrm{xfrm}><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>'
            '</wp:inline></w:drawing></w:r>') + run(" after."))


def page_background(doc):
    """A document background colour shown because the settings ask for background shapes."""
    doc.element.insert(0, xml(f'<w:background {WNS} w:color="FFF2CC"/>'))
    doc.settings.element.insert(0, xml(f'<w:displayBackgroundShape {WNS}/>'))
    doc.add_heading("Page background", 1)
    body_text(doc, 3)


def bookmark_links(doc):
    """Links to bookmarks later in the document, and PAGEREF fields to them (with and without results)."""
    doc.add_heading("Links inside the document", 1)
    for n in (1, 2):
        p = doc.add_paragraph("See ")
        p._p.append(xml(f'<w:hyperlink {WNS} w:anchor="_Target{n}" w:history="1"><w:r><w:rPr><w:rStyle w:val="Hyperlink"/>'
                        f'<w:color w:val="0563C1"/><w:u w:val="single"/></w:rPr><w:t>target {n}</w:t></w:r></w:hyperlink>'))
        ref = complex_field(f"PAGEREF _Target{n} \\h", "9" if n == 1 else None)
        for el in xml(f'<w:p {WNS}>{run(" on page ")}{ref}{run(".")}</w:p>'):
            p._p.append(el)
    body_text(doc, 12)
    for n in (1, 2):
        raw_paragraph(doc.element.body, f'<w:bookmarkStart w:id="{n}" w:name="_Target{n}"/>' + run(f"Target {n} is here.")
                      + f'<w:bookmarkEnd w:id="{n}"/>')
        body_text(doc, 8)


def highlights(doc):
    """Every highlight colour, and highlight beside shading."""
    doc.add_heading("Highlights", 1)
    colours = ("yellow", "green", "cyan", "magenta", "blue", "red", "darkBlue", "darkCyan", "darkGreen",
               "darkMagenta", "darkRed", "darkYellow", "darkGray", "lightGray", "black", "none")
    raw_paragraph(doc.element.body, "".join(run(f" {c} ", f'<w:highlight w:val="{c}"/>') + run(" ") for c in colours))
    raw_paragraph(doc.element.body, run("Highlight over shading: ") +
                  run("yellow wins", '<w:highlight w:val="yellow"/><w:shd w:val="clear" w:color="auto" w:fill="00B0F0"/>'))


def border_groups(doc):
    """Paragraphs with equal borders drawn as one box with between lines; a different border starts a new box."""
    doc.add_heading("Border groups", 1)
    box = ('<w:pBdr><w:top w:val="single" w:sz="8" w:space="1" w:color="2F5496"/>'
           '<w:left w:val="single" w:sz="8" w:space="4" w:color="2F5496"/>'
           '<w:bottom w:val="single" w:sz="8" w:space="1" w:color="2F5496"/>'
           '<w:right w:val="single" w:sz="8" w:space="4" w:color="2F5496"/>{between}</w:pBdr>')
    for i in range(3):
        p = doc.add_paragraph(f"Boxed group member {i + 1}, with a between line. " + LOREM)
        add_ppr(p, box.format(between='<w:between w:val="dashed" w:sz="4" w:space="1" w:color="2F5496"/>'))
    doc.add_paragraph("An ordinary paragraph ends the group.")
    for i in range(2):
        p = doc.add_paragraph(f"Second group {i + 1}: no between line, one box round both.")
        add_ppr(p, box.format(between=""))
    p = doc.add_paragraph("Same borders but a different indent: a box of its own.")
    add_ppr(p, box.format(between="") + '<w:ind w:left="720"/>')


def contextual_spacing(doc):
    """contextualSpacing: no space between paragraphs of the same style, full space elsewhere."""
    doc.add_heading("Contextual spacing", 1)
    for i in range(4):
        p = doc.add_paragraph(f"Item {i + 1} of a tight list (24 pt before and after, ignored between them).")
        add_ppr(p, '<w:spacing w:before="480" w:after="480"/><w:contextualSpacing/>')
    doc.add_paragraph("A Normal paragraph after the list keeps the space.")
    for i in range(2):
        p = doc.add_paragraph(f"Contextual spacing turned off {i + 1}: the space stays.")
        add_ppr(p, '<w:spacing w:before="480" w:after="480"/><w:contextualSpacing w:val="0"/>')


def mirror_indents(doc):
    """mirrorIndents: inside and outside indents swap on even pages."""
    doc.add_heading("Mirrored indents", 1)
    for i in range(10):
        p = doc.add_paragraph(f"{i + 1}. Mirrored: 2 in inside, nothing outside. " + LOREM * 2)
        add_ppr(p, '<w:mirrorIndents/><w:ind w:left="2880" w:right="0"/>')


def doc_grid_lines(doc):
    """A line grid (docGrid type lines) that snaps lines to its pitch, and paragraphs that opt out."""
    sect = doc.sections[0]._sectPr
    for old in sect.findall(qn("w:docGrid")):
        sect.remove(old)
    sect.append(xml(f'<w:docGrid {WNS} w:type="lines" w:linePitch="480"/>'))
    doc.add_heading("Line grid", 1)
    for i in range(3):
        doc.add_paragraph(f"On the 24 pt grid {i + 1}. " + LOREM)
    for i in range(3):
        p = doc.add_paragraph(f"Off the grid {i + 1} (snapToGrid 0). " + LOREM)
        add_ppr(p, '<w:snapToGrid w:val="0"/>')


# --- the third sweep -----------------------------------------------------------------------------

def notes_part(doc, kind, notes):
    """Adds a footnotes or endnotes part holding the separators and NOTES (id -> paragraph body XML)."""
    tag = kind[:-1]
    sep = (f'<w:{tag} w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:{tag}>'
           f'<w:{tag} w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p>'
           f'</w:{tag}>')
    body = "".join(f'<w:{tag} w:id="{n}"><w:p>{inner}</w:p></w:{tag}>' for n, inner in notes.items())
    blob = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:{kind} {WNS}>{sep}{body}</w:{kind}>').encode()
    part = Part(PackURI(f"/word/{kind}.xml"),
                f"application/vnd.openxmlformats-officedocument.wordprocessingml.{kind}+xml", blob, doc.part.package)
    doc.part.relate_to(part, RT.FOOTNOTES if kind == "footnotes" else RT.ENDNOTES)


def character_borders(doc):
    """Borders round runs (w:bdr) and run shading (w:shd), solid and patterned, next to plain text."""
    doc.add_heading("Character borders and shading", 1)
    bdr = '<w:bdr w:val="single" w:sz="8" w:space="0" w:color="C00000"/>'
    raw_paragraph(doc.element.body, run("Plain, then ") + run("a boxed word", bdr) + run(" and plain again. ") +
                  run("Two runs ", bdr) + run("sharing one box", bdr + "<w:b/>") + run(" end here."))
    raw_paragraph(doc.element.body, run("Shaded solid: ") + run("yellow fill", '<w:shd w:val="clear" w:color="auto" '
                  'w:fill="FFFF00"/>') + run(", a 25% pattern: ") +
                  run("pct25 black on white", '<w:shd w:val="pct25" w:color="000000" w:fill="FFFFFF"/>') +
                  run(", solid black with white text: ") +
                  run("reversed", '<w:color w:val="FFFFFF"/><w:shd w:val="solid" w:color="000000" w:fill="auto"/>'))
    raw_paragraph(doc.element.body, run("A boxed and shaded phrase that runs long enough to wrap across the end of "
                                        "the line and on to the next one, to see both pieces boxed. " * 2,
                                        bdr + '<w:shd w:val="clear" w:color="auto" w:fill="DEEAF6"/>'))


def caps_hidden(doc):
    """Caps, small caps, hidden text of three kinds and the old relief effects."""
    doc.add_heading("Caps and hidden text", 1)
    raw_paragraph(doc.element.body, run("caps: ") + run("written in lower case", "<w:caps/>") + run("; small caps: ") +
                  run("Written In Mixed Case", "<w:smallCaps/>") + run("; caps off: ") +
                  run("stays lower", '<w:caps w:val="0"/>'))
    raw_paragraph(doc.element.body, run("Visible before ") + run("HIDDEN-TEXT ", "<w:vanish/>") +
                  run("visible after. Web hidden shows in print: ") + run("[web hidden]", "<w:webHidden/>"))
    raw_paragraph(doc.element.body, '<w:pPr><w:rPr><w:vanish/><w:specVanish/></w:rPr></w:pPr>' +
                  run("A run-in heading whose mark is hidden.", "<w:b/>"))
    doc.add_paragraph("This text runs in after the heading above, on the same line.")
    raw_paragraph(doc.element.body, '<w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr>' + run("Wholly hidden paragraph.",
                                                                                       "<w:vanish/>"))
    raw_paragraph(doc.element.body, run("emboss ", "<w:emboss/>") + run("imprint ", "<w:imprint/>") +
                  run("outline ", "<w:outline/>") + run("shadow ", "<w:shadow/>") + run("all four", "<w:emboss/>"
                                                                                         "<w:outline/>") +
                  run(" and plain."))


def frames(doc):
    """Framed paragraphs placed from the page, the margin and the text, with and without wrapping."""
    doc.add_heading("Frames", 1)
    shd = '<w:shd w:val="clear" w:color="auto" w:fill="E2EFD9"/>'
    raw_paragraph(doc.element.body, '<w:pPr><w:framePr w:w="2880" w:hSpace="180" w:wrap="around" w:vAnchor="text" '
                  f'w:hAnchor="margin" w:xAlign="right" w:y="1"/>{shd}</w:pPr>' +
                  run("Frame at the right margin, 2 in wide, text wraps round it."))
    doc.add_paragraph("Text beside the right-hand frame. " + LOREM * 2)
    raw_paragraph(doc.element.body, '<w:pPr><w:framePr w:w="3600" w:h="1440" w:hRule="exact" w:wrap="around" '
                  f'w:vAnchor="page" w:hAnchor="page" w:x="1440" w:y="10080"/>{shd}</w:pPr>' +
                  run("Frame at 1 in, 7 in from the page corner, 2.5 by 1 in exactly."))
    doc.add_paragraph("Flow text after the page-placed frame. " + LOREM)
    raw_paragraph(doc.element.body, '<w:pPr><w:framePr w:w="4320" w:wrap="notBeside" w:vAnchor="text" '
                  f'w:hAnchor="text" w:xAlign="center" w:y="1"/>{shd}</w:pPr>' +
                  run("Centred frame, no text beside it (notBeside)."))
    doc.add_paragraph("Text below the centred frame. " + LOREM)


def note_formats(doc):
    """Footnotes in lower roman placed beneath the text, a custom mark, and endnotes at the document's end."""
    ref = '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteRef/></w:r>'
    notes_part(doc, "footnotes", {
        1: ref + run(" First note, numbered i."), 2: ref + run(" Second note, numbered ii."),
        3: '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:t>*</w:t></w:r>' + run(" A note with a custom "
                                                                                             "asterisk mark.")})
    eref = '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:endnoteRef/></w:r>'
    notes_part(doc, "endnotes", {1: eref + run(" The first endnote."), 2: eref + run(" The second endnote.")})
    settings = doc.settings.element
    settings.append(xml(f'<w:footnotePr {WNS}><w:footnote w:id="-1"/><w:footnote w:id="0"/></w:footnotePr>'))
    settings.append(xml(f'<w:endnotePr {WNS}><w:endnote w:id="-1"/><w:endnote w:id="0"/></w:endnotePr>'))
    sect = doc.sections[0]._sectPr
    sect.insert(0, xml(f'<w:footnotePr {WNS}><w:pos w:val="beneathText"/><w:numFmt w:val="lowerRoman"/>'
                       '</w:footnotePr>'))
    sect.insert(1, xml(f'<w:endnotePr {WNS}><w:numFmt w:val="upperLetter"/></w:endnotePr>'))
    doc.add_heading("Note formats", 1)
    sup = '<w:vertAlign w:val="superscript"/>'
    raw_paragraph(doc.element.body, run("A note numbered in roman") +
                  f'<w:r><w:rPr>{sup}</w:rPr><w:footnoteReference w:id="1"/></w:r>' + run(" and another") +
                  f'<w:r><w:rPr>{sup}</w:rPr><w:footnoteReference w:id="2"/></w:r>' + run(". A custom mark") +
                  f'<w:r><w:rPr>{sup}</w:rPr><w:footnoteReference w:customMarkFollows="1" w:id="3"/>'
                  '<w:t>*</w:t></w:r>' + run(" follows. Short page: the notes sit beneath the text."))
    raw_paragraph(doc.element.body, run("Endnotes") + f'<w:r><w:rPr>{sup}</w:rPr><w:endnoteReference w:id="1"/></w:r>' +
                  run(" in upper letters") + f'<w:r><w:rPr>{sup}</w:rPr><w:endnoteReference w:id="2"/></w:r>' + run("."))


def cell_spacing(doc):
    """Tables with cell spacing: cells stand apart inside the table's border."""
    doc.add_heading("Cell spacing", 1)
    body_xml(doc, tbl(3, GRID + '<w:tblCellSpacing w:w="72" w:type="dxa"/>'))
    doc.add_paragraph("Between the tables.")
    body_xml(doc, tbl(2, GRID + '<w:tblCellSpacing w:w="144" w:type="dxa"/><w:shd w:val="clear" w:fill="D9D9D9"/>',
                      tcpr=lambda r, c: '<w:shd w:val="clear" w:fill="FFFFFF"/>'))
    doc.add_paragraph("After the tables.")


def rows_across_pages(doc):
    """Rows that cannot split, a repeated header row whose cells merge down across a page break, atLeast rows."""
    doc.add_heading("Rows across pages", 1)
    body_text(doc, 6)
    tall = "".join(p_(f"Line {i + 1} of a row that must not split.") for i in range(14))
    rows = "".join(
        f'<w:tr><w:trPr><w:cantSplit/></w:trPr><w:tc><w:tcPr><w:tcW w:w="4500" w:type="dxa"/></w:tcPr>'
        f'{tall if r % 2 else p_(f"Short row {r}")}</w:tc><w:tc><w:tcPr><w:tcW w:w="4500" w:type="dxa"/></w:tcPr>'
        f'{p_(f"Row {r}")}</w:tc></w:tr>' for r in range(4))
    body_xml(doc, f'<w:tbl {WNS}><w:tblPr>{GRID}</w:tblPr><w:tblGrid><w:gridCol w:w="4500"/><w:gridCol w:w="4500"/>'
                  f'</w:tblGrid>{rows}</w:tbl>')
    doc.add_paragraph("A table with a two-row header, the first header cell merged down over both.")
    head = ('<w:tr><w:trPr><w:tblHeader/></w:trPr><w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/><w:vMerge w:val="restart"/>'
            '<w:vAlign w:val="center"/></w:tcPr>' + p_("Merged head") + '</w:tc><w:tc><w:tcPr><w:tcW w:w="6000" '
            'w:type="dxa"/><w:gridSpan w:val="2"/></w:tcPr>' + p_("Upper head") + '</w:tc></w:tr>'
            '<w:tr><w:trPr><w:tblHeader/></w:trPr><w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/><w:vMerge/></w:tcPr>'
            '<w:p/></w:tc><w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>' + p_("Left") + '</w:tc>'
            '<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>' + p_("Right") + '</w:tc></w:tr>')
    body = "".join(
        f'<w:tr><w:trPr><w:trHeight w:val="{400 if r % 3 else 900}" w:hRule="atLeast"/></w:trPr>' + "".join(
            f'<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{p_(f"Body {r}.{c}")}</w:tc>' for c in range(3))
        + '</w:tr>' for r in range(40))
    body_xml(doc, f'<w:tbl {WNS}><w:tblPr>{GRID}</w:tblPr><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/>'
                  f'<w:gridCol w:w="3000"/></w:tblGrid>{head}{body}</w:tbl>')
    doc.add_paragraph("After the tables.")


def cell_alignment(doc):
    """Cells aligned to the centre and the bottom of a tall row, no-wrap cells and fit-text cells."""
    doc.add_heading("Cell alignment", 1)
    align = ("top", "center", "bottom")
    body_xml(doc, tbl(1, GRID, text=lambda r, c: f"vAlign {align[c]}",
                      tcpr=lambda r, c: f'<w:vAlign w:val="{align[c]}"/>').replace(
        "<w:tr>", '<w:tr><w:trPr><w:trHeight w:val="1440"/></w:trPr>'))
    doc.add_paragraph("A no-wrap cell in an autofit table, and a fit-text cell.")
    body_xml(doc, tbl(2, GRID + '<w:tblW w:w="0" w:type="auto"/>', grid=[1200, 1200, 4000],
                      text=lambda r, c: ("This cell's text must stay on one line", "Fit this text in the cell",
                                         "An ordinary cell with wrapping text. " * 2)[c],
                      tcpr=lambda r, c: ("<w:noWrap/>", "<w:tcFitText/>", "")[c]))
    doc.add_paragraph("After the tables.")


def wide_tables(doc):
    """A table wider than the text, and an autofit table whose cells hold long unbreakable words."""
    doc.add_heading("Wide tables", 1)
    body_xml(doc, tbl(3, GRID + '<w:tblW w:w="12000" w:type="dxa"/>', grid=[3000] * 4, cols=4))
    doc.add_paragraph("The table above is wider than the text: it runs past the right margin.")
    long_word = "Pneumonoultramicroscopicsilicovolcanoconiosis"
    body_xml(doc, tbl(2, GRID + '<w:tblW w:w="0" w:type="auto"/><w:tblLayout w:type="autofit"/>', grid=[1000] * 4,
                      cols=4, text=lambda r, c: long_word if c == r else f"r{r}c{c}"))
    doc.add_paragraph("After the autofit table: the long words widen their columns or break.")


def section_kinds(doc):
    """Continuous, even-page and odd-page section breaks, and page size and orientation changing between them."""
    from docx.enum.section import WD_ORIENT
    from docx.shared import Mm, Inches
    doc.add_heading("Section kinds: first section, A4 portrait", 1)
    sec = doc.sections[0]
    sec.page_width, sec.page_height = Mm(210), Mm(297)
    body_text(doc, 2)
    new = doc.add_section(WD_SECTION.CONTINUOUS)
    doc.add_paragraph("A continuous section: this follows on the same page.")
    new = doc.add_section(WD_SECTION.NEW_PAGE)
    new.page_width, new.page_height = Mm(148), Mm(210)
    new.left_margin = new.right_margin = Mm(15)
    doc.add_heading("An A5 section", 1)
    body_text(doc, 2)
    new = doc.add_section(WD_SECTION.EVEN_PAGE)
    new.page_width, new.page_height = Inches(8.5), Inches(14)
    doc.add_heading("A legal section starting on an even page", 1)
    body_text(doc, 2)
    new = doc.add_section(WD_SECTION.ODD_PAGE)
    new.orientation = WD_ORIENT.LANDSCAPE
    new.page_width, new.page_height = Mm(297), Mm(210)
    doc.add_heading("A landscape A4 section starting on an odd page", 1)
    body_text(doc, 2)


def gutter_mirrored(doc):
    """A gutter on mirrored margins: the wide margin is inside, alternating left and right."""
    from docx.shared import Inches
    doc.settings.element.append(xml(f"<w:mirrorMargins {WNS}/>"))
    sec = doc.sections[0]
    sec.left_margin, sec.right_margin, sec.gutter = Inches(1.5), Inches(0.5), Inches(0.5)
    doc.add_heading("Gutter and mirrored margins", 1)
    body_text(doc, 12)


def list_overrides(doc):
    """A num whose level overrides restart at 5, lvlRestart after level 0 only, and a list broken by a table."""
    numbering = doc.part.numbering_part.element
    lvl = ('<w:lvl w:ilvl="{i}"><w:start w:val="1"/><w:numFmt w:val="{fmt}"/>{restart}<w:lvlText w:val="{text}"/>'
           '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="{ind}" w:hanging="360"/></w:pPr></w:lvl>')
    levels = "".join(lvl.format(i=i, fmt=fmt, restart=restart, text=text, ind=720 * (i + 1))
                     for i, (fmt, restart, text) in enumerate((("decimal", "", "%1."),
                                                               ("lowerLetter", "", "%2)"),
                                                               ("lowerRoman", '<w:lvlRestart w:val="1"/>', "%3."))))
    numbering.insert(0, xml(f'<w:abstractNum {WNS} w:abstractNumId="90"><w:multiLevelType w:val="multilevel"/>'
                            f'{levels}</w:abstractNum>'))
    numbering.append(xml(f'<w:num {WNS} w:numId="90"><w:abstractNumId w:val="90"/></w:num>'))
    numbering.append(xml(f'<w:num {WNS} w:numId="91"><w:abstractNumId w:val="90"/>'
                         '<w:lvlOverride w:ilvl="0"><w:startOverride w:val="5"/></w:lvlOverride></w:num>'))
    numbering.append(xml(f'<w:num {WNS} w:numId="92"><w:abstractNumId w:val="90"/>'
                         '<w:lvlOverride w:ilvl="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="upperRoman"/>'
                         '<w:lvlText w:val="Part %1:"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="1080" '
                         'w:hanging="1080"/></w:pPr></w:lvl></w:lvlOverride></w:num>'))

    def item(num, ilvl, text):
        raw_paragraph(doc.element.body, f'<w:pPr><w:numPr><w:ilvl w:val="{ilvl}"/><w:numId w:val="{num}"/></w:numPr>'
                      '</w:pPr>' + run(text))
    doc.add_heading("List overrides", 1)
    for ilvl, text in ((0, "one"), (1, "a"), (2, "i"), (2, "ii"), (1, "b: level 3 goes on (restarts after level 1 "
                                                                        "only)"), (2, "iii"), (0, "two"), (2, "i")):
        item(90, ilvl, f"Item {text}")
    doc.add_paragraph("A list broken by a table goes on after it:")
    item(90, 0, "three")
    body_xml(doc, tbl(1, GRID))
    item(90, 0, "four, after the table")
    doc.add_paragraph("A second num over the same list, starting at 5:")
    for t in ("five", "six"):
        item(91, 0, f"Item {t}")
    doc.add_paragraph("A num overriding the whole first level:")
    for t in ("Part I", "Part II"):
        item(92, 0, t)


def tab_kinds(doc):
    """Right, centre and decimal tabs, a tab past the right margin, a wide default stop, and a cleared style tab."""
    doc.settings.element.find(qn("w:defaultTabStop")).set(qn("w:val"), "1440")
    style = doc.styles.add_style("Tabbed", 1)
    style.element.get_or_add_pPr().append(xml(f'<w:tabs {WNS}><w:tab w:val="left" w:pos="2880"/>'
                                              '<w:tab w:val="right" w:pos="6480"/></w:tabs>'))
    doc.add_heading("Tab kinds", 1)
    stops = ('<w:tabs><w:tab w:val="left" w:pos="1440"/><w:tab w:val="center" w:pos="4320"/>'
             '<w:tab w:val="decimal" w:pos="6480"/><w:tab w:val="right" w:pos="9026"/></w:tabs>')
    for a, b, c, d in (("Item", "Centred", "12.5", "Right"), ("Longer item", "Middle text", "1234.75", "end"),
                       ("x", "c", "-0.125", "r")):
        raw_paragraph(doc.element.body, f"<w:pPr>{stops}</w:pPr>" + run(a) + "<w:r><w:tab/></w:r>" + run(b) +
                      "<w:r><w:tab/></w:r>" + run(c) + "<w:r><w:tab/></w:r>" + run(d))
    raw_paragraph(doc.element.body, '<w:pPr><w:tabs><w:tab w:val="left" w:pos="10800"/></w:tabs></w:pPr>' +
                  run("A stop beyond the right margin") + "<w:r><w:tab/></w:r>" + run("after it"))
    raw_paragraph(doc.element.body, run("Default") + "<w:r><w:tab/></w:r>" + run("stops") + "<w:r><w:tab/></w:r>" +
                  run("every") + "<w:r><w:tab/></w:r>" + run("inch"))
    raw_paragraph(doc.element.body, '<w:pPr><w:pStyle w:val="Tabbed"/></w:pPr>' + run("Style") +
                  "<w:r><w:tab/></w:r>" + run("at 2 in") + "<w:r><w:tab/></w:r>" + run("right at 4.5 in"))
    raw_paragraph(doc.element.body, '<w:pPr><w:pStyle w:val="Tabbed"/><w:tabs><w:tab w:val="clear" w:pos="2880"/>'
                  '</w:tabs></w:pPr>' + run("Cleared") + "<w:r><w:tab/></w:r>" + run("2 in is gone") +
                  "<w:r><w:tab/></w:r>" + run("next"))


def hyphens_widows(doc):
    """Auto hyphenation on with a paragraph that suppresses it, widow control off, keepLines, a page-break style."""
    doc.settings.element.append(xml(f'<w:autoHyphenation {WNS}/>'))
    style = doc.styles.add_style("Chapter", 1)
    style.base_style = doc.styles["Heading 1"]
    style.element.get_or_add_pPr().append(xml(f"<w:pageBreakBefore {WNS}/>"))
    doc.add_heading("Hyphens and widows", 1)
    words = "Internationalisation characteristically accompanies incomprehensibility notwithstanding. " * 4
    doc.add_paragraph("Hyphenated: " + words)
    p = doc.add_paragraph("Not hyphenated: " + words)
    add_ppr(p, "<w:suppressAutoHyphens/>")
    body_text(doc, 5)
    p = doc.add_paragraph("Widow control off: this paragraph may leave a single line at a page's foot. " + LOREM * 3)
    add_ppr(p, '<w:widowControl w:val="0"/>')
    p = doc.add_paragraph("Keep lines together: this paragraph moves whole to the next page. " + LOREM * 4)
    add_ppr(p, "<w:keepLines/>")
    doc.add_paragraph("A chapter from a style with page break before:", style="Chapter")
    doc.add_paragraph(LOREM)


def sym_characters(doc):
    """w:sym characters in Symbol, Wingdings and Webdings, with and without the F000 offset."""
    doc.add_heading("Symbol characters", 1)
    for font, chars in (("Symbol", ("F061", "F062", "F0B7", "0070", "F0A5")),
                        ("Wingdings", ("F0FC", "F0FB", "F04A", "F0E0", "F0A8")),
                        ("Webdings", ("F061", "F072", "F0A3"))):
        raw_paragraph(doc.element.body, run(f"{font}: ") + "".join(
            f'<w:r><w:sym w:font="{font}" w:char="{c}"/></w:r>' + run(" ") for c in chars) + run("end."))


def special_characters(doc):
    """Soft and non-breaking hyphens, absolute tabs, carriage returns, clearing breaks beside a picture, and the
    lastRenderedPageBreak marks a save leaves behind."""
    doc.add_heading("Special characters", 1)
    long_word = "<w:r><w:t>Extra</w:t></w:r><w:r><w:softHyphen/></w:r><w:r><w:t>ordinarily</w:t></w:r>"
    raw_paragraph(doc.element.body, run("Soft hyphens show only at a line's end: ") + (long_word + run(" ")) * 12)
    raw_paragraph(doc.element.body, run("Non-breaking: ") + ("<w:r><w:t>well</w:t><w:noBreakHyphen/>"
                                                             "<w:t>known</w:t></w:r>" + run(" ")) * 14)
    raw_paragraph(doc.element.body, run("Left") + '<w:r><w:ptab w:relativeTo="margin" w:alignment="center" '
                  'w:leader="none"/></w:r>' + run("Centre") + '<w:r><w:ptab w:relativeTo="margin" '
                  'w:alignment="right" w:leader="dot"/></w:r>' + run("Right"))
    raw_paragraph(doc.element.body, "<w:r><w:t>First line</w:t><w:cr/><w:t>second line after a carriage return</w:t>"
                  "</w:r>")
    rid = image_rid(doc.part, png(20, 20, (90, 140, 200)))
    p = doc.add_paragraph()
    p._p.append(anchor_run(rid, 31, 1371600, 1371600, "column", 0, "paragraph", 0,
                           '<wp:wrapSquare wrapText="bothSides"/>'))
    p.add_run("Beside the picture.")
    p._p.append(xml(f'<w:r {WNS}><w:br w:type="textWrapping" w:clear="all"/></w:r>'))
    p.add_run("Below the picture after a clearing break.")
    raw_paragraph(doc.element.body, run("A save marked where its page ended") +
                  "<w:r><w:lastRenderedPageBreak/><w:t xml:space=\"preserve\"> here, </w:t></w:r>" +
                  run("and the mark does nothing."))
    for i in range(3):
        raw_paragraph(doc.element.body, "<w:r><w:lastRenderedPageBreak/></w:r>" + run(f"Marked paragraph {i + 1}. "))


def seq_captions(doc):
    """Figure and table captions numbered with SEQ fields, as report generators write them."""
    doc.add_heading("Captions", 1)
    for n in range(1, 4):
        raw_paragraph(doc.element.body, '<w:pPr><w:pStyle w:val="Caption"/></w:pPr>' + run("Figure ") +
                      complex_field("SEQ Figure \\* ARABIC", str(n)) + run(f": picture number {n}"))
    for n in range(1, 3):
        raw_paragraph(doc.element.body, '<w:pPr><w:pStyle w:val="Caption"/></w:pPr>' + run("Table ") +
                      '<w:fldSimple w:instr=" SEQ Table \\* ROMAN ">' + run(str(n)) + '</w:fldSimple>' +
                      run(" in upper roman"))
    raw_paragraph(doc.element.body, run("Restarted: Figure ") + complex_field("SEQ Figure \\r 10", "10") +
                  run(", then Figure ") + complex_field("SEQ Figure", "11") + run(", current ") +
                  complex_field("SEQ Figure \\c", "11") + run(", hidden ") + complex_field("SEQ Figure \\h", "") +
                  run("."))


def indents_numbers(doc):
    """Negative indents into the margin, start/end indents, hanging indents and first-line indents in chars."""
    doc.add_heading("Indents", 1)
    for label, ind in (("negative left and right, into both margins", '<w:ind w:left="-720" w:right="-720"/>'),
                       ("start and end (the newer names)", '<w:ind w:start="1440" w:end="1440"/>'),
                       ("hanging 0.5 in", '<w:ind w:left="720" w:hanging="720"/>'),
                       ("first line 2 characters", '<w:ind w:firstLineChars="200" w:firstLine="420"/>'),
                       ("left 4 characters", '<w:ind w:leftChars="400" w:left="840"/>')):
        p = doc.add_paragraph(f"Indent {label}. " + LOREM)
        add_ppr(p, ind)


def toggle_properties(doc):
    """Bold and italic toggling between a character style, its base and the run."""
    styles = doc.styles.element
    styles.append(xml(f'<w:style {WNS} w:type="character" w:styleId="StrongEm"><w:name w:val="Strong Em"/>'
                      '<w:rPr><w:b/><w:i/></w:rPr></w:style>'))
    styles.append(xml(f'<w:style {WNS} w:type="paragraph" w:styleId="BoldPara"><w:name w:val="Bold Para"/>'
                      '<w:basedOn w:val="Normal"/><w:rPr><w:b/></w:rPr></w:style>'))
    doc.add_heading("Toggle properties", 1)
    raw_paragraph(doc.element.body, run("Plain, ") + run("style bold italic, ", '<w:rStyle w:val="StrongEm"/>') +
                  run("style plus direct bold (stays bold), ", '<w:rStyle w:val="StrongEm"/><w:b/>') +
                  run("style with direct bold off.", '<w:rStyle w:val="StrongEm"/><w:b w:val="0"/>'))
    raw_paragraph(doc.element.body, '<w:pPr><w:pStyle w:val="BoldPara"/></w:pPr>' + run("Bold paragraph style; ") +
                  run("its char style bold again (toggles off), ", '<w:rStyle w:val="StrongEm"/>') +
                  run("direct bold off.", '<w:b w:val="0"/>'))


# --- fourth sweep: revisions, comments, content controls, number formats, table geometry, run and
# paragraph details, drawings placed every way, shapes with text and groups ---------------------

def tracked_changes(doc):
    """Insertions, deletions, moves, formatting changes and a deleted paragraph mark, as a review leaves them."""
    doc.add_heading("Tracked changes", 1)
    who = 'w:author="Reviewer" w:date="2024-01-02T10:00:00Z"'
    raw_paragraph(doc.element.body, run("Kept text, ") + f'<w:ins w:id="1" {who}>' + run("inserted text, ") +
                  f'</w:ins><w:del w:id="2" {who}><w:r><w:delText xml:space="preserve">deleted text, </w:delText>'
                  '</w:r></w:del>' + run("and the end."))
    raw_paragraph(doc.element.body, run("Moved: ") + f'<w:moveFromRangeStart w:id="3" w:name="move1" {who}/>'
                  f'<w:moveFrom w:id="4" {who}><w:r><w:t xml:space="preserve">[moved away] </w:t></w:r></w:moveFrom>'
                  '<w:moveFromRangeEnd w:id="3"/>' + run("stays here ") +
                  f'<w:moveToRangeStart w:id="5" w:name="move1" {who}/><w:moveTo w:id="6" {who}>' +
                  run("[moved here]") + '</w:moveTo><w:moveToRangeEnd w:id="5"/>' + run("."))
    raw_paragraph(doc.element.body, run("Bold now, was plain: ") + run("formatted", f'<w:b/><w:rPrChange w:id="7" {who}>'
                                                                       '<w:rPr/></w:rPrChange>') + run("."))
    raw_paragraph(doc.element.body, f'<w:pPr><w:jc w:val="center"/><w:pPrChange w:id="8" {who}><w:pPr>'
                  '<w:jc w:val="left"/></w:pPr></w:pPrChange></w:pPr>' + run("Centred now, left before the change."))
    raw_paragraph(doc.element.body, f'<w:pPr><w:rPr><w:del w:id="9" {who}/></w:rPr></w:pPr>' +
                  run("This paragraph's mark was deleted, so it joins the next"))
    raw_paragraph(doc.element.body, run(" paragraph in the final view."))
    raw_paragraph(doc.element.body, f'<w:pPr><w:rPr><w:ins w:id="10" {who}/></w:rPr></w:pPr>' +
                  f'<w:ins w:id="11" {who}>' + run("A whole inserted paragraph.") + '</w:ins>')
    raw_paragraph(doc.element.body, f'<w:pPr><w:rPr><w:del w:id="12" {who}/></w:rPr></w:pPr>' +
                  f'<w:del w:id="13" {who}><w:r><w:delText>A whole deleted paragraph.</w:delText></w:r></w:del>')
    raw_paragraph(doc.element.body, run("After the changes."))
    body_xml(doc, tbl(3, GRID, text=lambda r, c: f"row {r}" + (" (inserted row)" if r == 1 else "")))
    tr = doc.element.body.findall(qn("w:tbl"))[-1].findall(qn("w:tr"))[1]
    tr.insert(0, xml(f'<w:trPr {WNS}><w:ins w:id="14" {who}/></w:trPr>'))
    doc.add_paragraph("After the table.")


def comment_ranges(doc):
    """Comments over ranges, one over two paragraphs, one with no range, and a reply."""
    body = ""
    for n, text in ((0, "A first comment."), (1, "A comment over two paragraphs."), (2, "A point comment."),
                    (3, "A reply.")):
        body += (f'<w:comment w:id="{n}" w:author="Reviewer" w:initials="R"><w:p><w:r><w:annotationRef/></w:r>'
                 f'{run(text)}</w:p></w:comment>')
    blob = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:comments {WNS}>{body}</w:comments>').encode()
    part = Part(PackURI("/word/comments.xml"),
                "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml", blob, doc.part.package)
    doc.part.relate_to(part, RT.COMMENTS)
    ref = '<w:r><w:rPr><w:rStyle w:val="CommentReference"/></w:rPr><w:commentReference w:id="{}"/></w:r>'
    doc.add_heading("Comments", 1)
    raw_paragraph(doc.element.body, run("Before ") + '<w:commentRangeStart w:id="0"/>' + run("commented words") +
                  '<w:commentRangeEnd w:id="0"/>' + ref.format(0) + run(" after."))
    raw_paragraph(doc.element.body, '<w:commentRangeStart w:id="1"/><w:commentRangeStart w:id="3"/>' +
                  run("First paragraph of a range. ") + run(LOREM))
    raw_paragraph(doc.element.body, run("Second paragraph of the range.") + '<w:commentRangeEnd w:id="1"/>' +
                  ref.format(1) + '<w:commentRangeEnd w:id="3"/>' + ref.format(3) + run(" Text after it."))
    raw_paragraph(doc.element.body, run("A point comment") + ref.format(2) + run(" in the middle of a sentence."))


def content_controls(doc):
    """Content controls at block, row, cell and run level, customXml and smartTag wrappers."""
    doc.add_heading("Content controls", 1)
    body_xml(doc, f'<w:sdt {WNS}><w:sdtPr><w:alias w:val="Block"/><w:tag w:val="block"/></w:sdtPr><w:sdtContent>'
             + p_("First paragraph inside a block control.") + p_("Second paragraph inside it.") +
             '</w:sdtContent></w:sdt>')
    body_xml(doc, f'<w:p {WNS}>' + run("Run control: ") + '<w:sdt><w:sdtPr><w:text/></w:sdtPr><w:sdtContent>' +
             run("typed value") + '</w:sdtContent></w:sdt>' + run(", placeholder: ") +
             '<w:sdt><w:sdtPr><w:showingPlcHdr/><w:text/></w:sdtPr><w:sdtContent>' +
             run("Click here to enter text.", '<w:color w:val="808080"/>') + '</w:sdtContent></w:sdt>' +
             run(", date: ") + '<w:sdt><w:sdtPr><w:date w:fullDate="2024-03-05T00:00:00Z"><w:dateFormat '
             'w:val="d MMMM yyyy"/></w:date></w:sdtPr><w:sdtContent>' + run("5 March 2024") +
             '</w:sdtContent></w:sdt>' + run(".") + '</w:p>')
    rows = "".join(f'<w:tr><w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{p_(f"row {r} left")}</w:tc>'
                   f'<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{p_(f"row {r} right")}</w:tc></w:tr>'
                   for r in range(2))
    cell = ('<w:tr><w:sdt><w:sdtPr><w:tag w:val="cell"/></w:sdtPr><w:sdtContent><w:tc><w:tcPr><w:tcW w:w="3000" '
            'w:type="dxa"/></w:tcPr>' + p_("cell in a control") + '</w:tc></w:sdtContent></w:sdt><w:tc><w:tcPr>'
            '<w:tcW w:w="3000" w:type="dxa"/></w:tcPr>' + p_("plain cell") + '</w:tc></w:tr>')
    body_xml(doc, f'<w:tbl {WNS}><w:tblPr>{GRID}</w:tblPr><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/>'
             '</w:tblGrid>' + rows.replace("<w:tr>", "<w:sdt><w:sdtPr><w:tag w:val=\"row\"/></w:sdtPr><w:sdtContent>"
                                           "<w:tr>", 1).replace("</w:tr>", "</w:tr></w:sdtContent></w:sdt>", 1)
             + cell + '</w:tbl>')
    body_xml(doc, f'<w:customXml {WNS} w:uri="urn:example" w:element="address">' + p_("Paragraph in customXml.") +
             '</w:customXml>')
    body_xml(doc, f'<w:p {WNS}>' + run("Smart tag: ") + '<w:smartTag w:uri="urn:schemas-microsoft-com:office:'
             'smarttags" w:element="place">' + run("London") + '</w:smartTag>' + run(", inline customXml: ") +
             '<w:customXml w:element="name">' + run("Ann Smith") + '</w:customXml>' + run(".") + '</w:p>')
    body_xml(doc, f'<w:p {WNS}>' + run("A checkbox control: ") + '<w:sdt><w:sdtPr><w14:checkbox '
             'xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml"><w14:checked w14:val="1"/>'
             '</w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:rPr><w:rFonts w:ascii="MS Gothic" w:eastAsia="MS Gothic" '
             'w:hAnsi="MS Gothic"/></w:rPr><w:t>\u2612</w:t></w:r></w:sdtContent></w:sdt>' + run(" done.") + '</w:p>')
    doc.add_paragraph("After the controls.")


def number_formats(doc):
    """A list in every common number format, one starting at 0, and multi-level %1.%2.%3 text."""
    numbering = doc.part.numbering_part.element
    fmts = ("upperRoman", "lowerRoman", "upperLetter", "lowerLetter", "ordinal", "cardinalText", "ordinalText",
            "decimalZero", "chineseCounting", "decimal")
    for n, fmt in enumerate(fmts):
        start = 0 if fmt == "decimal" else 1
        numbering.insert(0, xml(
            f'<w:abstractNum {WNS} w:abstractNumId="{100 + n}"><w:multiLevelType w:val="singleLevel"/>'
            f'<w:lvl w:ilvl="0"><w:start w:val="{start}"/><w:numFmt w:val="{fmt}"/><w:lvlText w:val="%1."/>'
            '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="2160" w:hanging="1800"/></w:pPr></w:lvl></w:abstractNum>'))
        numbering.append(xml(f'<w:num {WNS} w:numId="{100 + n}"><w:abstractNumId w:val="{100 + n}"/></w:num>'))
    lvl = ('<w:lvl w:ilvl="{i}"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="{text}"/>'
           '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="{ind}" w:hanging="720"/></w:pPr></w:lvl>')
    levels = "".join(lvl.format(i=i, text=t, ind=720 * (i + 1)) for i, t in enumerate(("%1.", "%1.%2.", "%1.%2.%3.")))
    numbering.insert(0, xml(f'<w:abstractNum {WNS} w:abstractNumId="120"><w:multiLevelType w:val="multilevel"/>'
                            f'{levels}</w:abstractNum>'))
    numbering.append(xml(f'<w:num {WNS} w:numId="120"><w:abstractNumId w:val="120"/></w:num>'))
    doc.add_heading("Number formats", 1)
    for n, fmt in enumerate(fmts):
        for k in range(3 if fmt != "ordinalText" else 2):
            raw_paragraph(doc.element.body, f'<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="{100 + n}"/>'
                          f'</w:numPr></w:pPr>' + run(f"{fmt} item {k + 1}" + (" (starts at 0)" if fmt == "decimal"
                                                                                else "")))
    for ilvl in (0, 1, 2, 2, 1, 2, 0, 2):
        raw_paragraph(doc.element.body, f'<w:pPr><w:numPr><w:ilvl w:val="{ilvl}"/><w:numId w:val="120"/></w:numPr>'
                      f'</w:pPr>' + run(f"Outline level {ilvl + 1}"))


def number_alignment(doc):
    """Numbers aligned right and centred in their indent, followed by a space or nothing, and eleven items."""
    numbering = doc.part.numbering_part.element
    for n, (jc, suff) in enumerate((("right", "tab"), ("center", "tab"), ("left", "space"), ("left", "nothing"),
                                    ("right", "space"))):
        numbering.insert(0, xml(
            f'<w:abstractNum {WNS} w:abstractNumId="{130 + n}"><w:multiLevelType w:val="singleLevel"/>'
            f'<w:lvl w:ilvl="0"><w:start w:val="8"/><w:numFmt w:val="decimal"/><w:suff w:val="{suff}"/>'
            f'<w:lvlText w:val="(%1)"/><w:lvlJc w:val="{jc}"/><w:pPr><w:ind w:left="1440" w:hanging="720"/></w:pPr>'
            '</w:lvl></w:abstractNum>'))
        numbering.append(xml(f'<w:num {WNS} w:numId="{130 + n}"><w:abstractNumId w:val="{130 + n}"/></w:num>'))
    doc.add_heading("Number alignment", 1)
    for n, label in enumerate(("right-aligned, tab", "centred, tab", "left, space", "left, nothing",
                               "right-aligned, space")):
        for k in range(4):
            raw_paragraph(doc.element.body, f'<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="{130 + n}"/>'
                          f'</w:numPr></w:pPr>' + run(f"Number {label}. " + (LOREM if k == 3 else "")))


def grid_before_after(doc):
    """Rows that skip grid columns before and after them (gridBefore/gridAfter with wBefore/wAfter)."""
    doc.add_heading("Grid before and after", 1)
    grid = [1800] * 5

    def row(before, after, cells):
        tr = ""
        if before or after:
            tr = '<w:trPr>' + (f'<w:gridBefore w:val="{before}"/>' if before else "") + (
                f'<w:gridAfter w:val="{after}"/>' if after else "") + (
                f'<w:wBefore w:w="{1800 * before}" w:type="dxa"/>' if before else "") + (
                f'<w:wAfter w:w="{1800 * after}" w:type="dxa"/>' if after else "") + '</w:trPr>'
        return f'<w:tr>{tr}' + "".join(
            f'<w:tc><w:tcPr><w:tcW w:w="{1800 * span}" w:type="dxa"/>' +
            (f'<w:gridSpan w:val="{span}"/>' if span > 1 else "") + f'</w:tcPr>{p_(text)}</w:tc>'
            for text, span in cells) + '</w:tr>'
    rows = (row(0, 0, [(f"full {c}", 1) for c in range(5)]) +
            row(1, 0, [("after one skipped", 1), ("b", 1), ("c", 1), ("d", 1)]) +
            row(2, 1, [("two skipped", 1), ("one after", 1)]) +
            row(0, 2, [("spans two", 2), ("then one", 1)]) +
            row(3, 0, [("last two", 2)]))
    body_xml(doc, f'<w:tbl {WNS}><w:tblPr>{GRID}</w:tblPr><w:tblGrid>' +
             "".join(f'<w:gridCol w:w="{w}"/>' for w in grid) + f'</w:tblGrid>{rows}</w:tbl>')
    doc.add_paragraph("After the table.")


def legacy_merges(doc):
    """Legacy horizontal merges (hMerge), a long vertical merge chain and a vMerge over gridSpans."""
    doc.add_heading("Legacy and long merges", 1)

    def tc(text, pr="", w=2400):
        return f'<w:tc><w:tcPr><w:tcW w:w="{w}" w:type="dxa"/>{pr}</w:tcPr>{p_(text) if text else "<w:p/>"}</w:tc>'
    rows = ("<w:tr>" + tc("hMerge restart over three", '<w:hMerge w:val="restart"/>') + tc("", "<w:hMerge/>") +
            tc("", "<w:hMerge/>") + tc("fourth") + "</w:tr>" +
            "<w:tr>" + "".join(tc(f"c{c}") for c in range(4)) + "</w:tr>" +
            "<w:tr>" + tc("one") + tc("merged pair", '<w:hMerge w:val="restart"/>') + tc("", "<w:hMerge/>") +
            tc("four") + "</w:tr>")
    body_xml(doc, f'<w:tbl {WNS}><w:tblPr>{GRID}</w:tblPr><w:tblGrid>' + '<w:gridCol w:w="2400"/>' * 4 +
             f'</w:tblGrid>{rows}</w:tbl>')
    doc.add_paragraph("A vertical merge twelve rows long, centred:")
    rows = "".join("<w:tr>" + tc("Merged down twelve rows" if r == 0 else "",
                                 '<w:vMerge w:val="restart"/><w:vAlign w:val="center"/>' if r == 0 else "<w:vMerge/>")
                   + tc(f"row {r}") + tc(f"value {r * 7}") + "</w:tr>" for r in range(12))
    body_xml(doc, f'<w:tbl {WNS}><w:tblPr>{GRID}</w:tblPr><w:tblGrid>' + '<w:gridCol w:w="2400"/>' * 3 +
             f'</w:tblGrid>{rows}</w:tbl>')
    doc.add_paragraph("A vertical merge of cells that span two columns:")
    rows = "".join("<w:tr>" + tc("wide merged" if r == 0 else "", ('<w:gridSpan w:val="2"/><w:vMerge w:val="restart"/>'
                                                                   if r == 0 else '<w:gridSpan w:val="2"/><w:vMerge/>'),
                                 4800) + tc(f"right {r}") + "</w:tr>" for r in range(3))
    body_xml(doc, f'<w:tbl {WNS}><w:tblPr>{GRID}</w:tblPr><w:tblGrid>' + '<w:gridCol w:w="2400"/>' * 3 +
             f'</w:tblGrid>{rows}</w:tbl>')
    doc.add_paragraph("After the tables.")


def nil_borders(doc):
    """Inside borders from the table with cells switching some off (nil, none) and one cell drawing its own."""
    doc.add_heading("Cell borders over table borders", 1)
    thick = GRID.replace('w:sz="4"', 'w:sz="12"')

    def tcpr(r, c):
        if (r, c) == (1, 1):
            return ('<w:tcBorders><w:top w:val="nil"/><w:left w:val="nil"/><w:bottom w:val="nil"/>'
                    '<w:right w:val="nil"/></w:tcBorders>')
        if (r, c) == (0, 2):
            return '<w:tcBorders><w:bottom w:val="none" w:sz="0" w:space="0" w:color="auto"/></w:tcBorders>'
        if (r, c) == (2, 0):
            return '<w:tcBorders><w:top w:val="double" w:sz="6" w:color="C00000"/></w:tcBorders>'
        return ""
    body_xml(doc, tbl(3, thick, tcpr=tcpr, text=lambda r, c: {(1, 1): "no borders", (0, 2): "no bottom",
                                                             (2, 0): "red double top"}.get((r, c), f"R{r}C{c}")))
    doc.add_paragraph("Only inside lines, no outer frame:")
    body_xml(doc, tbl(3, '<w:tblBorders><w:top w:val="nil"/><w:left w:val="nil"/><w:bottom w:val="nil"/>'
                      '<w:right w:val="nil"/><w:insideH w:val="single" w:sz="4"/><w:insideV w:val="dotted" w:sz="4"/>'
                      '</w:tblBorders>'))
    doc.add_paragraph("After the tables.")


def fixed_narrow_grid(doc):
    """Fixed layout with a grid narrower than the text: long words and pictures must fit or be clipped."""
    doc.add_heading("Fixed layout, narrow grid", 1)
    body_xml(doc, tbl(2, GRID + '<w:tblLayout w:type="fixed"/><w:tblW w:w="3000" w:type="dxa"/>',
                      grid=[1000, 1000, 1000],
                      text=lambda r, c: "Supercalifragilistic" if c == 1 else f"Narrow cell {r}{c} words wrap"))
    doc.add_paragraph("An autofit table whose cells ask for less than their text:")
    body_xml(doc, tbl(2, GRID + '<w:tblW w:w="0" w:type="auto"/>', grid=[500, 500, 500],
                      text=lambda r, c: "Incomprehensibilities" if c == 0 else f"cell {r}{c}"))
    doc.add_paragraph("A fixed table wider than the page:")
    body_xml(doc, tbl(1, GRID + '<w:tblLayout w:type="fixed"/>', grid=[4000, 4000, 4000],
                      text=lambda r, c: f"Fixed column {c} of 4000 twips"))
    doc.add_paragraph("After the tables.")


def emphasis_layout(doc):
    """Emphasis marks, two-lines-in-one, combined characters, fitText and RTL runs in LTR paragraphs."""
    doc.add_heading("Emphasis and East Asian layout", 1)
    for em in ("dot", "comma", "circle", "underDot"):
        raw_paragraph(doc.element.body, run(f"Emphasis {em}: ") + run("强调文字", f'<w:em w:val="{em}"/>') +
                      run(" and ") + run("Latin", f'<w:em w:val="{em}"/>') + run("."))
    raw_paragraph(doc.element.body, run("Two lines in one: ") + run("上下两行", '<w:eastAsianLayout w:id="1" '
                                                                    'w:combine="1" w:combineBrackets="round"/>')
                  + run(" after."))
    raw_paragraph(doc.element.body, run("Fit text into 1 inch: [") + run("fitted", '<w:fitText w:val="1440" '
                                                                         'w:id="5"/>') + run("] after."))
    raw_paragraph(doc.element.body, run("Vertical in horizontal: ") +
                  run("12", '<w:eastAsianLayout w:id="2" w:vert="1"/>') + run(" after."))
    raw_paragraph(doc.element.body, run("Left-to-right with ") + run("مرحبا بالعالم", '<w:rtl/>') + run(" and ") +
                  run("123", '<w:rtl/>') + run(" and ") + run("שלום", '<w:rtl/><w:cs/>') + run(" inside it."))


def paragraph_spacing_kinds(doc):
    """Automatic spacing (HTML style), spacing in lines (beforeLines/afterLines) and negative first-line chars."""
    doc.add_heading("Spacing kinds", 1)
    for label, sp in (("auto before and after (14 pt each)",
                       '<w:spacing w:before="100" w:beforeAutospacing="1" w:after="100" w:afterAutospacing="1"/>'),
                      ("one line before, half a line after",
                       '<w:spacing w:beforeLines="100" w:before="240" w:afterLines="50" w:after="120"/>'),
                      ("beforeLines without before", '<w:spacing w:beforeLines="200"/>'),
                      ("hanging two chars", '<w:ind w:hangingChars="200" w:hanging="420" w:left="840"/>'),
                      ("exact 10pt lines", '<w:spacing w:line="200" w:lineRule="exact"/>'),
                      ("at least 30pt lines", '<w:spacing w:line="600" w:lineRule="atLeast"/>')):
        p = doc.add_paragraph(f"Spacing {label}. " + LOREM)
        add_ppr(p, sp)
        doc.add_paragraph("Plain paragraph between.")


def hyperlink_targets(doc):
    """Links with a target frame, a tooltip, a location inside an external file, and a relationship-less anchor."""
    doc.add_heading("Link targets", 1)
    rid = doc.part.relate_to("https://example.com/a", RT.HYPERLINK, is_external=True)
    rid2 = doc.part.relate_to("other.docx", RT.HYPERLINK, is_external=True)
    link = '<w:r><w:rPr><w:rStyle w:val="Hyperlink"/><w:color w:val="0563C1"/><w:u w:val="single"/></w:rPr><w:t>{}</w:t></w:r>'
    for attrs, text in ((f'r:id="{rid}" w:tgtFrame="_blank"', "new window"),
                        (f'r:id="{rid}" w:tooltip="Tip text"', "with tooltip"),
                        (f'r:id="{rid2}" w:anchor="Part2"', "a place in another file"),
                        ('w:anchor="_Top"', "the top of the document"),
                        ('w:anchor="missing_bookmark"', "a missing bookmark"),
                        (f'r:id="{rid}" w:docLocation="sec"', "doc location")):
        raw_paragraph(doc.element.body, run("Link to ") + f'<w:hyperlink {nsdecls("r")} {attrs}>' + link.format(text) +
                      '</w:hyperlink>' + run(" then text."))
    raw_paragraph(doc.element.body, run("A field link with a bookmark switch: ") +
                  complex_field('HYPERLINK \\l "_Top" \\o "tip"', "back to top",
                                '<w:color w:val="0563C1"/><w:u w:val="single"/>'))
    raw_paragraph(doc.element.body, run("Link holding two runs and a tab: ") + f'<w:hyperlink {nsdecls("r")} r:id="{rid}">' +
                  link.format("first") + "<w:r><w:tab/></w:r>" + link.format("second") + '</w:hyperlink>' + run("."))


def anchor_positions(doc):
    """Pictures placed from the margin, page, column, paragraph, line and character, by offset and by alignment."""
    doc.add_heading("Anchor positions", 1)
    colours = [(200, 40, 40), (40, 160, 40), (40, 40, 200), (200, 160, 0), (160, 0, 160), (0, 160, 160),
               (90, 90, 90), (240, 120, 0)]
    rids = [image_rid(doc.part, png(20 + i, 20, rgb)) for i, rgb in enumerate(colours)]

    def aligned(pid, rid, h, v):
        run_el = anchor_run(rid, pid, 457200, 457200, "margin", 0, "paragraph", 0, "<wp:wrapNone/>")
        s = etree.tostring(run_el).decode()
        for kind, (rel, val) in (("H", h), ("V", v)):
            old = s[s.index(f"<wp:position{kind}"):s.index(f"</wp:position{kind}>") + len(f"</wp:position{kind}>")]
            inner = (f"<wp:align>{val}</wp:align>" if isinstance(val, str) else f"<wp:posOffset>{val}</wp:posOffset>")
            s = s.replace(old, f'<wp:position{kind} relativeFrom="{rel}">{inner}</wp:position{kind}>')
        return xml(s)
    cases = [(("margin", "right"), ("paragraph", 0), "right of the margin"),
             (("page", "center"), ("page", "bottom"), "page centre, page bottom"),
             (("column", "center"), ("line", 0), "column centre, at the line"),
             (("character", 914400), ("paragraph", 457200), "1 in from the character, 0.5 in below the paragraph"),
             (("leftMargin", "center"), ("topMargin", "center"), "centred in the left and top margins"),
             (("rightMargin", "left"), ("bottomMargin", "top"), "right margin, bottom margin"),
             (("insideMargin", "left"), ("margin", "top"), "inside margin, margin top"),
             (("margin", "left"), ("margin", "bottom"), "margin left, margin bottom")]
    for pid, ((h, v, label), rid) in enumerate(zip(cases, rids), start=51):
        p = doc.add_paragraph()
        p.add_run(f"Anchor {pid - 50}: {label}. ")
        p._p.append(aligned(pid, rid, h, v))
        p.add_run(LOREM)


def wrap_kinds(doc):
    """Pictures over text in front and behind, wrap through, top and bottom, square on one side, and wrap text
    sides (left, right, largest)."""
    doc.add_heading("Wrap kinds", 1)
    rid = image_rid(doc.part, png(20, 20, (60, 120, 200)))
    through = ('<wp:wrapThrough wrapText="bothSides"><wp:wrapPolygon edited="0"><wp:start x="0" y="0"/>'
               '<wp:lineTo x="0" y="21600"/><wp:lineTo x="21600" y="21600"/><wp:lineTo x="21600" y="0"/>'
               '<wp:lineTo x="0" y="0"/></wp:wrapPolygon></wp:wrapThrough>')
    for pid, (label, wrap, behind, h) in enumerate((
            ("in front of the text", "<wp:wrapNone/>", False, 1828800),
            ("behind the text", "<wp:wrapNone/>", True, 1828800),
            ("through", through, False, 1828800),
            ("top and bottom, offset 2 in", "<wp:wrapTopAndBottom/>", False, 1828800),
            ("square, text on the left only", '<wp:wrapSquare wrapText="left"/>', False, 1828800),
            ("square, text on the right only", '<wp:wrapSquare wrapText="right"/>', False, 1828800),
            ("square, largest side", '<wp:wrapSquare wrapText="largest"/>', False, 1828800)), start=61):
        p = doc.add_paragraph()
        p._p.append(anchor_run(rid, pid, 914400, 914400, "column", h, "paragraph", 0, wrap, behind=behind))
        p.add_run(f"Wrap {label}. " + LOREM * 2)


def picture_outlines(doc):
    """Pictures with outlines (a:ln) of several widths and dashes, in line and floating, and a shadowed one."""
    doc.add_heading("Picture outlines", 1)
    rid = image_rid(doc.part, png(20, 20, (240, 220, 120)))
    for pid, (label, ln) in enumerate((("1 pt black", '<a:ln w="12700"><a:solidFill><a:srgbClr val="000000"/>'
                                                      '</a:solidFill></a:ln>'),
                                       ("6 pt red", '<a:ln w="76200"><a:solidFill><a:srgbClr val="C00000"/>'
                                                    '</a:solidFill></a:ln>'),
                                       ("3 pt dashed blue", '<a:ln w="38100"><a:solidFill><a:srgbClr val="0070C0"/>'
                                                            '</a:solidFill><a:prstDash val="dash"/></a:ln>'),
                                       ("no line", '<a:ln><a:noFill/></a:ln>')), start=71):
        raw_paragraph(doc.element.body, run(f"{label}: ") + (
            f'<w:r {DRAWING_NS}><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">'
            f'<wp:extent cx="914400" cy="685800"/><wp:effectExtent l="0" t="0" r="0" b="0"/>'
            f'<wp:docPr id="{pid}" name="Picture {pid}"/>'
            '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
            f'<pic:pic><pic:nvPicPr><pic:cNvPr id="{pid}" name="o.png"/><pic:cNvPicPr/></pic:nvPicPr>'
            f'<pic:blipFill><a:blip r:embed="{rid}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
            '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="685800"/></a:xfrm>'
            f'<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>{ln}</pic:spPr></pic:pic></a:graphicData></a:graphic>'
            '</wp:inline></w:drawing></w:r>') + run(" after."))


def shape_xml(pid, inner_paras, cx, cy, body_attrs, geom="rect", fill="DEEBF7", anchor=None, rot=""):
    """A wps shape with text; ANCHOR is (h_from, h_off, v_from, v_off, wrap) or None for in line."""
    graphic = ('<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
               f'<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm{rot}><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'
               f'<a:prstGeom prst="{geom}"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="{fill}"/></a:solidFill>'
               '<a:ln w="9525"><a:solidFill><a:srgbClr val="1F4E79"/></a:solidFill></a:ln></wps:spPr>'
               f'<wps:txbx><w:txbxContent>{inner_paras}</w:txbxContent></wps:txbx>'
               f'<wps:bodyPr rot="0" vert="horz" wrap="square" {body_attrs}><a:noAutofit/></wps:bodyPr></wps:wsp>'
               '</a:graphicData></a:graphic>')
    if anchor is None:
        return (f'<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="{cx}" cy="{cy}"/>'
                f'<wp:effectExtent l="0" t="0" r="0" b="0"/><wp:docPr id="{pid}" name="Shape {pid}"/>'
                f'<wp:cNvGraphicFramePr/>{graphic}</wp:inline></w:drawing></w:r>')
    h_from, h_off, v_from, v_off, wrap = anchor
    return (f'<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" '
            f'relativeHeight="{251660000 + pid}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
            f'<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="{h_from}"><wp:posOffset>{h_off}</wp:posOffset>'
            f'</wp:positionH><wp:positionV relativeFrom="{v_from}"><wp:posOffset>{v_off}</wp:posOffset></wp:positionV>'
            f'<wp:extent cx="{cx}" cy="{cy}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>{wrap}'
            f'<wp:docPr id="{pid}" name="Shape {pid}"/><wp:cNvGraphicFramePr/>{graphic}</wp:anchor></w:drawing></w:r>')


def shape_text_anchoring(doc):
    """Shapes holding text anchored top, middle and bottom, with wide and zero insets, in line and floating."""
    doc.add_heading("Shapes with text", 1)
    paras = p_("Shape text")
    p = ""
    for pid, (anchor, ins) in enumerate((("t", 'lIns="91440" tIns="45720" rIns="91440" bIns="45720"'),
                                         ("ctr", 'lIns="91440" tIns="45720" rIns="91440" bIns="45720"'),
                                         ("b", 'lIns="91440" tIns="45720" rIns="91440" bIns="45720"'),
                                         ("t", 'lIns="457200" tIns="457200" rIns="0" bIns="0"')), start=81):
        p += shape_xml(pid, paras + p_(f"anchor {anchor}"), 1280160, 1280160, f'{ins} anchor="{anchor}"') + run(" ")
    body_xml(doc, f'<w:p {WPS_NS}>{p}</w:p>')
    body_xml(doc, f'<w:p {WPS_NS}>' + shape_xml(
        85, p_("A rounded rectangle floating at the right with its text centred.") + p_("Second line."), 2286000,
        1371600, 'lIns="91440" tIns="45720" rIns="91440" bIns="45720" anchor="ctr"', geom="roundRect", fill="FCE4D6",
        anchor=("margin", 3657600, "paragraph", 0, '<wp:wrapSquare wrapText="bothSides"/>')) +
        run("Text beside the rounded shape. " + LOREM * 2) + '</w:p>')
    body_xml(doc, f'<w:p {WPS_NS}>' + shape_xml(
        86, p_("An ellipse holding a longer text that has to wrap inside the shape's box."), 2286000, 1371600,
        'lIns="91440" tIns="45720" rIns="91440" bIns="45720" anchor="t"', geom="ellipse", fill="E2EFD9",
        anchor=("column", 0, "paragraph", 0, '<wp:wrapTopAndBottom/>')) + run("Text below the ellipse.") + '</w:p>')
    body_xml(doc, f'<w:p {WPS_NS}>' + shape_xml(
        87, p_("Upright text in a turned box"), 1828800, 457200, 'lIns="91440" tIns="45720" rIns="91440" '
        'bIns="45720" anchor="ctr"', rot=' rot="5400000"', anchor=("column", 3200400, "paragraph", 457200,
                                                                    "<wp:wrapNone/>")) +
        run("A shape turned a quarter.") + '</w:p>')
    doc.add_paragraph(LOREM * 3)


def group_shapes(doc):
    """A group of a picture, a rectangle with text and a line, floating and in line."""
    doc.add_heading("Group shapes", 1)
    rid = image_rid(doc.part, png(20, 20, (200, 80, 80)))
    wpg = 'xmlns:wpg="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"'

    def group(pid, anchor):
        members = (
            f'<pic:pic><pic:nvPicPr><pic:cNvPr id="{pid + 1}" name="g.png"/><pic:cNvPicPr/></pic:nvPicPr>'
            f'<pic:blipFill><a:blip r:embed="{rid}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
            '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1000000" cy="1000000"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>'
            '<wps:wsp><wps:cNvPr id="{0}" name="r"/><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="1000000" y="0"/>'
            '<a:ext cx="2000000" cy="1000000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
            '<a:solidFill><a:srgbClr val="FFF2CC"/></a:solidFill><a:ln><a:solidFill><a:srgbClr val="000000"/>'
            '</a:solidFill></a:ln></wps:spPr><wps:txbx><w:txbxContent>' + p_("Group caption text") +
            '</w:txbxContent></wps:txbx><wps:bodyPr lIns="91440" tIns="45720" rIns="91440" bIns="45720" anchor="ctr">'
            '<a:noAutofit/></wps:bodyPr></wps:wsp>'
            '<wps:wsp><wps:cNvPr id="{1}" name="l"/><wps:cNvCnPr/><wps:spPr><a:xfrm><a:off x="0" y="1100000"/>'
            '<a:ext cx="3000000" cy="0"/></a:xfrm><a:prstGeom prst="line"><a:avLst/></a:prstGeom>'
            '<a:ln w="25400"><a:solidFill><a:srgbClr val="2F5597"/></a:solidFill></a:ln></wps:spPr><wps:bodyPr/>'
            '</wps:wsp>').replace("{0}", str(pid + 2)).replace("{1}", str(pid + 3))
        graphic = ('<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup">'
                   '<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1828800" '
                   'cy="731520"/><a:chOff x="0" y="0"/><a:chExt cx="3000000" cy="1200000"/></a:xfrm></wpg:grpSpPr>'
                   f'{members}</wpg:wgp></a:graphicData></a:graphic>')
        if anchor:
            return (f'<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" '
                    f'relativeHeight="{251661000 + pid}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
                    '<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>3657600'
                    '</wp:posOffset></wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>0'
                    '</wp:posOffset></wp:positionV><wp:extent cx="1828800" cy="731520"/><wp:effectExtent l="0" t="0" '
                    'r="0" b="0"/><wp:wrapSquare wrapText="bothSides"/>'
                    f'<wp:docPr id="{pid}" name="Group {pid}"/><wp:cNvGraphicFramePr/>{graphic}</wp:anchor>'
                    '</w:drawing></w:r>')
        return (f'<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="1828800" '
                f'cy="731520"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:docPr id="{pid}" name="Group {pid}"/>'
                f'<wp:cNvGraphicFramePr/>{graphic}</wp:inline></w:drawing></w:r>')
    body_xml(doc, f'<w:p {WPS_NS} {wpg}>' + run("In line group: ") + group(91, False) + run(" after.") + '</w:p>')
    body_xml(doc, f'<w:p {WPS_NS} {wpg}>' + group(95, True) + run("A floating group at the right. " + LOREM * 2) +
             '</w:p>')
    doc.add_paragraph(LOREM)


def inline_shapes(doc):
    """Shapes in line with text: a rectangle with text, an arrow without text, and a line, all on one line."""
    doc.add_heading("Inline shapes", 1)
    arrow = ('<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="731520" '
             'cy="274320"/><wp:docPr id="102" name="Arrow"/><a:graphic><a:graphicData '
             'uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp><wps:cNvSpPr/>'
             '<wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="731520" cy="274320"/></a:xfrm><a:prstGeom '
             'prst="rightArrow"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="70AD47"/></a:solidFill>'
             '</wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>')
    body_xml(doc, f'<w:p {WPS_NS}>' + run("Before ") + shape_xml(
        101, p_("Boxed"), 914400, 365760, 'lIns="45720" tIns="0" rIns="45720" bIns="0" anchor="ctr"') +
        run(" between ") + arrow + run(" after the arrow. ") + run(LOREM) + '</w:p>')


RECIPES = [("page_x_of_y", page_x_of_y), ("toc_without_result", toc_without_result), ("checkboxes", checkboxes),
           ("paragraph_shading_borders", paragraph_shading_borders), ("table_cells", table_cells),
           ("header_rows_nested", header_rows_nested), ("fixed_without_grid", fixed_without_grid),
           ("pictures", pictures), ("header_picture_watermark", header_picture_watermark),
           ("hyperlinks", hyperlinks), ("run_effects", run_effects), ("right_to_left", right_to_left),
           ("east_asian", east_asian), ("sections_page_numbers", sections_page_numbers),
           ("footnotes", footnotes), ("line_spacing", line_spacing), ("keep_chains", keep_chains),
           ("style_chain", style_chain), ("tab_leaders", tab_leaders), ("list_restart", list_restart),
           ("other_fields", date_and_doc_fields),
           # The second sweep.
           ("theme_colours", theme_colours), ("symbol_bullets", symbol_bullets),
           ("legal_numbering", legal_numbering), ("number_suffix", number_suffix),
           ("table_style_conditional", table_style_conditional), ("cell_margins", cell_margins),
           ("table_alignment", table_alignment), ("nested_tables", nested_tables), ("rtl_table", rtl_table),
           ("text_boxes", text_boxes), ("picture_wraps", picture_wraps), ("cropped_rotated", cropped_rotated),
           ("page_background", page_background), ("bookmark_links", bookmark_links), ("highlights", highlights),
           ("border_groups", border_groups), ("contextual_spacing", contextual_spacing),
           ("mirror_indents", mirror_indents), ("doc_grid_lines", doc_grid_lines),
           # The third sweep.
           ("character_borders", character_borders), ("caps_hidden", caps_hidden), ("frames", frames),
           ("note_formats", note_formats), ("cell_spacing", cell_spacing), ("rows_across_pages", rows_across_pages),
           ("cell_alignment", cell_alignment), ("wide_tables", wide_tables), ("section_kinds", section_kinds),
           ("gutter_mirrored", gutter_mirrored), ("list_overrides", list_overrides), ("tab_kinds", tab_kinds),
           ("hyphens_widows", hyphens_widows), ("sym_characters", sym_characters),
           ("special_characters", special_characters), ("seq_captions", seq_captions),
           ("indents", indents_numbers), ("toggle_properties", toggle_properties),
           # The fourth sweep.
           ("tracked_changes", tracked_changes), ("comment_ranges", comment_ranges),
           ("content_controls", content_controls), ("number_formats", number_formats),
           ("number_alignment", number_alignment), ("grid_before_after", grid_before_after),
           ("legacy_merges", legacy_merges), ("nil_borders", nil_borders), ("fixed_narrow_grid", fixed_narrow_grid),
           ("emphasis_layout", emphasis_layout), ("paragraph_spacing_kinds", paragraph_spacing_kinds),
           ("hyperlink_targets", hyperlink_targets), ("anchor_positions", anchor_positions),
           ("wrap_kinds", wrap_kinds), ("picture_outlines", picture_outlines),
           ("shape_text_anchoring", shape_text_anchoring), ("group_shapes", group_shapes),
           ("inline_shapes", inline_shapes)]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    out = os.path.abspath(args[0] if args else "/tmp/recipes")
    docx_dir, ref_dir, ours_dir = (os.path.join(out, d) for d in ("docx", "reference", "ours"))
    for d in (docx_dir, ref_dir, ours_dir):
        os.makedirs(d, exist_ok=True)
    global PROFILE
    PROFILE = next((a[len("--profile="):] for a in sys.argv[1:] if a.startswith("--profile=")), PROFILE)
    paths = []
    only = [a[len("--only="):] for a in sys.argv[1:] if a.startswith("--only=")]
    for name, make in RECIPES:
        if only and not any(o in name for o in only):
            continue
        doc = Document()
        make(doc)
        path = os.path.join(docx_dir, f"recipe_{name}.docx")
        doc.save(path)
        paths.append(path)
    print(f"wrote {len(paths)} documents to {docx_dir}")
    if "--no-print" in sys.argv:
        return
    subprocess.run(["soffice", "-env:UserInstallation=file://" + PROFILE, "--headless",
                    "--convert-to", "pdf", "--outdir", ref_dir] + paths, check=True, stdout=subprocess.DEVNULL)
    for path in paths:
        pdf = os.path.join(ours_dir, os.path.basename(path)[:-5] + ".pdf")
        subprocess.run([os.path.join(ROOT, "quarn"), "convert", path, pdf], check=False)
    print(f"prints in {ref_dir} and {ours_dir}")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Small documents made the way application code makes them: python-docx output patched with raw
WordprocessingML, one family of well-known recipes per document ("Page X of Y" footers, a TOC
field without a result, check boxes, raw shading and borders, merged and turned cells, pictures
in line and floating, hyperlinks, run effects, right-to-left and East Asian text, page-number
restarts, footnotes added by hand, line spacing, keep chains, style chains, tab leaders and a
restarted list).

Opt-in: test.sh never runs it. It needs python-docx (/usr/bin/python3) and, for the prints,
LibreOffice (soffice) on the path and ./quarn in the repository.

    /usr/bin/python3 scripts/recipe_documents.py [OUTDIR]      (default /tmp/recipes)

writes OUTDIR/docx/*.docx, OUTDIR/reference/*.pdf (LibreOffice, a private profile) and
OUTDIR/ours/*.pdf (quarn convert). Compare them with
    /usr/bin/python3 /work/shared/tools/fidelity.py OUTDIR/docx --reference OUTDIR/reference --list
Pass --no-print to write the documents only.
"""
import io
import os
import struct
import subprocess
import sys
import zlib

from docx import Document
from docx.enum.section import WD_SECTION
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.opc.packuri import PackURI
from docx.opc.part import Part
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn
from docx.shared import Pt

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WNS = nsdecls("w")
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


RECIPES = [("page_x_of_y", page_x_of_y), ("toc_without_result", toc_without_result), ("checkboxes", checkboxes),
           ("paragraph_shading_borders", paragraph_shading_borders), ("table_cells", table_cells),
           ("header_rows_nested", header_rows_nested), ("fixed_without_grid", fixed_without_grid),
           ("pictures", pictures), ("header_picture_watermark", header_picture_watermark),
           ("hyperlinks", hyperlinks), ("run_effects", run_effects), ("right_to_left", right_to_left),
           ("east_asian", east_asian), ("sections_page_numbers", sections_page_numbers),
           ("footnotes", footnotes), ("line_spacing", line_spacing), ("keep_chains", keep_chains),
           ("style_chain", style_chain), ("tab_leaders", tab_leaders), ("list_restart", list_restart),
           ("other_fields", date_and_doc_fields)]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    out = os.path.abspath(args[0] if args else "/tmp/recipes")
    docx_dir, ref_dir, ours_dir = (os.path.join(out, d) for d in ("docx", "reference", "ours"))
    for d in (docx_dir, ref_dir, ours_dir):
        os.makedirs(d, exist_ok=True)
    paths = []
    for name, make in RECIPES:
        doc = Document()
        make(doc)
        path = os.path.join(docx_dir, f"recipe_{name}.docx")
        doc.save(path)
        paths.append(path)
    print(f"wrote {len(paths)} documents to {docx_dir}")
    if "--no-print" in sys.argv:
        return
    subprocess.run(["soffice", "-env:UserInstallation=file:///tmp/recipes_profile", "--headless",
                    "--convert-to", "pdf", "--outdir", ref_dir] + paths, check=True, stdout=subprocess.DEVNULL)
    for path in paths:
        pdf = os.path.join(ours_dir, os.path.basename(path)[:-5] + ".pdf")
        subprocess.run([os.path.join(ROOT, "quarn"), "convert", path, pdf], check=False)
    print(f"prints in {ref_dir} and {ours_dir}")


if __name__ == "__main__":
    main()

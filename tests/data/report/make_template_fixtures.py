#!/usr/bin/python3
"""Writes the report-template fixtures and JSON of what each holds.

The templates are made with Debian's python3-docx (0.8.11). That version has no API for comments,
complex fields or VML text boxes, so the script adds them through its low-level XML: the comments
part with its relationship and content type, comment range markers and references in the body,
simple fields (w:fldSimple), complex fields (w:fldChar begin/separate/end around w:instrText) and
VML text boxes (w:pict / v:shape / v:textbox / w:txbxContent), inline or absolutely positioned.

Next to each template it writes <name>.json: the bands (name, type, the comment's lines), for each
band the report fields it holds in document order (name and switches as written), and the messages
the analysis must report. The tests compare the engine's analysis against it.

Run with Debian's interpreter (python3-docx is a Debian package):
    /usr/bin/python3 tests/data/report/make_template_fixtures.py
"""
import copy
import json
import os

from docx import Document
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.opc.packuri import PackURI
from docx.opc.part import Part
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn

HERE = os.path.dirname(os.path.abspath(__file__))
W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
COMMENTS_CT = "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml"


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("\n", "&#10;"))


class Template:
    """A document with comments: each band comment wraps content added between begin and end."""

    def __init__(self):
        self.doc = Document()
        body = self.doc.element.body
        for p in list(body):
            if p.tag == qn("w:p"):
                body.remove(p)
        self.comments = []  # (id, lines)
        self.bands = []
        self.current = None  # the band whose fields are being recorded

    # --- body content -------------------------------------------------------------------------
    def para(self):
        p = parse_xml("<w:p %s/>" % nsdecls("w"))
        self.doc.element.body.insert(len(self.doc.element.body) - 1, p)  # before the sectPr
        return p

    @staticmethod
    def text(p, s):
        p.append(parse_xml('<w:r %s><w:t xml:space="preserve">%s</w:t></w:r>' % (nsdecls("w"), esc(s))))

    def _record(self, name, instr, kind):
        if self.current is not None:
            self.current["fields"].append({"name": name, "instruction": instr, "kind": kind})

    def simple_field(self, p, name, switches="", kind="database"):
        instr = " MERGEFIELD %s %s" % (name, switches)
        p.append(parse_xml(
            '<w:fldSimple %s w:instr="%s"><w:r><w:t>\u00ab%s\u00bb</w:t></w:r></w:fldSimple>'
            % (nsdecls("w"), esc(instr), esc(name))))
        self._record(name, instr, kind)

    def complex_field(self, p, name, switches="", kind="database"):
        instr = " MERGEFIELD %s %s " % (name, switches)
        for xml in ('<w:r %s><w:fldChar w:fldCharType="begin"/></w:r>',
                    '<w:r %s><w:instrText xml:space="preserve">' + esc(instr) + '</w:instrText></w:r>',
                    '<w:r %s><w:fldChar w:fldCharType="separate"/></w:r>',
                    '<w:r %s><w:rPr><w:b/></w:rPr><w:t>\u00ab' + esc(name) + '\u00bb</w:t></w:r>',
                    '<w:r %s><w:fldChar w:fldCharType="end"/></w:r>'):
            p.append(parse_xml(xml % nsdecls("w")))
        self._record(name, instr, kind)

    def text_box(self, p, lines, anchored, title=None, description=None, shape_id="_x0000_s1025"):
        """A VML text box whose paragraphs are lines (anchored: absolutely positioned)."""
        style = "width:120pt;height:60pt"
        if anchored:
            style = "position:absolute;margin-left:10pt;margin-top:5pt;" + style
        alt = ""
        if title is not None or description is not None:
            alt = ' alt="%s"' % esc("Title: %s - Description: %s" % (title or "", description or ""))
        paras = "".join('<w:p><w:r><w:t xml:space="preserve">%s</w:t></w:r></w:p>' % esc(l) for l in lines)
        xml = (
            '<w:r %s><w:pict>'
            '<v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe">'
            '<v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>'
            '<v:shape id="%s" type="#_x0000_t202" style="%s"%s>'
            '<v:textbox><w:txbxContent>%s</w:txbxContent></v:textbox></v:shape>'
            '</w:pict></w:r>'
        ) % (nsdecls("w") + ' xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office"',
             shape_id, style, alt, paras)
        p.append(parse_xml(xml))

    # --- bands -------------------------------------------------------------------------------
    def comment_start(self, p, lines, record=True):
        cid = len(self.comments)
        self.comments.append((cid, lines))
        p.append(parse_xml('<w:commentRangeStart %s w:id="%d"/>' % (nsdecls("w"), cid)))
        if record and lines and lines[0].lower().startswith("-band"):
            band = {"lines": lines, "fields": []}
            for l in lines[1:]:
                if ":" in l and not l.strip().startswith(";"):
                    k, v = l.split(":", 1)
                    band[k.strip().lower().lstrip("-")] = v.strip()
            self.bands.append(band)
            self.current = band
        return cid

    def comment_end(self, p, cid):
        p.append(parse_xml('<w:commentRangeEnd %s w:id="%d"/>' % (nsdecls("w"), cid)))
        p.append(parse_xml(
            '<w:r %s><w:rPr><w:rStyle w:val="CommentReference"/></w:rPr><w:commentReference w:id="%d"/></w:r>'
            % (nsdecls("w"), cid)))
        self.current = None

    def save(self, name, messages, extra=None):
        self.write_docx(os.path.join(HERE, name + ".docx"))
        info = {"bands": [{k: v for k, v in b.items()} for b in self.bands], "messages": messages}
        if extra:
            info.update(extra)
        with open(os.path.join(HERE, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(info, f, indent=1, ensure_ascii=False)
            f.write("\n")

    def write_docx(self, path):
        """The package with its comments part."""
        comments = parse_xml("<w:comments %s/>" % nsdecls("w"))
        for cid, lines in self.comments:
            c = parse_xml('<w:comment %s w:id="%d" w:author="fixtures" w:initials="f"/>' % (nsdecls("w"), cid))
            for l in lines:
                c.append(parse_xml('<w:p %s><w:r><w:t xml:space="preserve">%s</w:t></w:r></w:p>'
                                   % (nsdecls("w"), esc(l))))
            comments.append(c)
        from lxml import etree
        blob = etree.tostring(comments, xml_declaration=True, encoding="UTF-8", standalone=True)
        part = Part(PackURI("/word/comments.xml"), COMMENTS_CT, blob, self.doc.part.package)
        self.doc.part.relate_to(part, RT.COMMENTS)
        # The default template's thumbnail is no part of a template: leaving it out keeps the
        # fixtures small.
        rels = self.doc.part.package.rels
        for rid in [r for r, rel in rels.items() if rel.reltype == RT.THUMBNAIL]:
            del rels[rid]
        self.doc.save(path)


def band_parameters_every_kind():
    t = Template()
    p = t.para()
    t.comment_start(p, ["see band"], record=False)  # a comment that is no band
    t.text(p, "Report for ")
    t.simple_field(p, "Company")
    t.comment_end(p, 0)

    p = t.para()
    hdr = t.comment_start(p, ["-Band", "name: Head", "type: groupheader", "condition: Name"])
    t.text(p, "Customer ")
    t.complex_field(p, "Name", "\\* MERGEFORMAT")
    t.comment_end(p, hdr)

    p1 = t.para()
    orders = t.comment_start(p1, ["-band", "-name: Orders", "Dataset : Orders", "; enabled: false", "maxrows: 5",
                                  "colors: +(255,0,0)", "expression: Amount>0", "headerparagraphs: 1",
                                  "onafterprint: 1", "onafterprint: 2"])
    t.text(p1, "Order ")
    t.simple_field(p1, "Orders.Name|sum", "\\* mask: 0.00")
    p2 = t.para()
    t.text(p2, "total ")
    t.complex_field(p2, "=Amount*2", "\\* mask: 0.00 \\* bold: Amount>1", kind="formula")
    t.text(p2, " ")
    t.complex_field(p2, "=\u201cx\u201d&Name", "", kind="formula")
    t.text(p2, " ")
    t.simple_field(p2, "#2", "\\* hyperlink: #0", kind="parameter")
    t.comment_end(p2, orders)

    # A table-row band over the second row's two cells.
    table = t.doc.add_table(rows=2, cols=2)
    table.cell(0, 0).paragraphs[0].add_run("Qty")
    table.cell(0, 1).paragraphs[0].add_run("Item")
    c1 = table.cell(1, 0).paragraphs[0]._p
    c2 = table.cell(1, 1).paragraphs[0]._p
    row = t.comment_start(c1, ["-band", "name: Lines", "parentband: orders", "dataset: Items"])
    t.simple_field(c1, "Qty")
    t.complex_field(c2, "Items.Title")
    t.comment_end(c2, row)
    # add_table put the table after the section properties' neighbour; keep it before sectPr.
    body = t.doc.element.body
    body.remove(table._tbl)
    body.insert(len(body) - 1, table._tbl)
    t.para()
    t.save("band_parameters_every_kind", [], {"table_row_band": "Lines"})


def picture_and_barcode_boxes():
    t = Template()
    p = t.para()
    band = t.comment_start(p, ["-band", "name: Boxes", "dataset: Orders"])
    t.text(p, "Boxes: ")
    t.text_box(p, ["-picture", "field: Orders.Pic", "width: 2cm", "align: left"], anchored=True,
               shape_id="_x0000_s1030")
    t.text_box(p, ["-barcode", "type: Code128B", "field: Name", "fontsize: 9pt"], anchored=False,
               shape_id="_x0000_s1031")
    t.text_box(p, ["-barcode", "type: nonsense", "field: Name"], anchored=False, shape_id="_x0000_s1032")
    t.text_box(p, ["-picture", "height: 1in"], anchored=True, shape_id="_x0000_s1033")
    t.text_box(p, ["Sub band text ", "second line"], anchored=True, title="-Band",
               description="name: Sub\ntype: subreport", shape_id="_x0000_s1034")
    t.comment_end(p, band)
    t.bands[0]["fields"] = [
        {"name": "Pic", "kind": "graphic"},
        {"name": "Name", "kind": "barcode", "barcode": "Code128B"},
        {"name": "Name", "kind": "barcode", "barcode": "EAN13"},
    ]
    t.bands.append({"lines": ["name: Sub", "type: subreport"], "name": "Sub", "type": "subreport", "fields": [],
                    "textbox": "_x0000_s1034"})
    # Anchored boxes are analysed before the paragraph's runs, where the inline ones stand.
    t.save("picture_and_barcode_boxes", [
        "3508: Unknown parameter \"align\" in band \"Boxes/TextBox\"",
        "3517: Missing graphic source in \"Band: Boxes/Text box\"",
        "3522: Unknown barcode type \"nonsense\" in band \"Boxes/Text box\"",
    ])


def reversed_band_range():
    t = Template()
    p1 = t.para()
    t.text(p1, "first")
    p2 = t.para()
    t.text(p2, "second")
    # The comment's range ends in the first paragraph and starts in the second.
    cid = 0
    t.comments.append((cid, ["-band", "name: Backwards"]))
    p1.append(parse_xml('<w:commentRangeEnd %s w:id="0"/>' % nsdecls("w")))
    p2.insert(0, parse_xml('<w:commentRangeStart %s w:id="0"/>' % nsdecls("w")))
    p2.append(parse_xml('<w:r %s><w:commentReference w:id="0"/></w:r>' % nsdecls("w")))
    t.bands.append({"lines": ["-band", "name: Backwards"], "name": "Backwards", "fields": []})
    t.save("reversed_band_range", ["4507: Band \"Backwards\" has no end: no end of its comment's range follows its start, so it covers no text; select the band's whole text and comment on the selection"])


def band_leaving_its_table():
    t = Template()
    table = t.doc.add_table(rows=1, cols=2)
    cell = table.cell(0, 0).paragraphs[0]._p
    cid = t.comment_start(cell, ["-band", "name: Escapes"])
    t.text(cell, "in the table")
    body = t.doc.element.body
    body.remove(table._tbl)
    body.insert(len(body) - 1, table._tbl)
    after = t.para()
    t.text(after, "after the table")
    t.comment_end(after, cid)
    t.save("band_leaving_its_table",
           ["4501: Invalid report band comment. Start and end must be on the same table row."])


def move_table_to_end(t, table):
    # add_table put the table after the section properties' neighbour; keep it before sectPr.
    body = t.doc.element.body
    body.remove(table._tbl)
    body.insert(len(body) - 1, table._tbl)


def orders_grouped_with_item_table():
    """A whole report: a cover sub page, country groups with sums, and a table-row band with a
    totals row over the same orders. The JSON holds the records and the body the report must
    produce, computed here from the records: paragraphs as "P:text", table rows as "T:a|b"."""
    orders = [("R1", "DE", 1.5), ("R2", "DE", 2.0), ("R3", "FR", 4.25), ("R4", "FR", 0.5), ("R5", "IT", 10.0)]
    t = Template()
    p = t.para()
    c = t.comment_start(p, ["-band", "name: Cover", "type: subpages"])
    t.text(p, "Cover page")
    cover = t.doc.add_table(rows=1, cols=2)
    cover.cell(0, 0).paragraphs[0].add_run("Prepared")
    cover.cell(0, 1).paragraphs[0].add_run("for you")
    move_table_to_end(t, cover)
    p = t.para()
    t.text(p, "End of cover")
    t.comment_end(p, c)
    p = t.para()
    t.text(p, "Text outside every band is not copied")
    p = t.para()
    c = t.comment_start(p, ["-band", "name: Country", "type: groupheader", "condition: Country"])
    t.text(p, "Country ")
    t.complex_field(p, "Country")
    t.comment_end(p, c)
    p = t.para()
    c = t.comment_start(p, ["-band", "name: Lines", "dataset: Orders"])
    t.simple_field(p, "Name")
    t.text(p, " ")
    t.complex_field(p, "Amount", "\\* mask: 0.00")
    t.comment_end(p, c)
    p = t.para()
    c = t.comment_start(p, ["-band", "name: Total", "type: groupfooter"])
    t.text(p, "Sum ")
    t.complex_field(p, "=Lines.Amount|sum", "\\* mask: 0.00", kind="formula")
    t.comment_end(p, c)
    table = t.doc.add_table(rows=3, cols=2)
    table.cell(0, 0).paragraphs[0].add_run("Name")
    table.cell(0, 1).paragraphs[0].add_run("Amount")
    c1 = table.cell(1, 0).paragraphs[0]._p
    c2 = table.cell(1, 1).paragraphs[0]._p
    c = t.comment_start(c1, ["-band", "name: Items", "dataset: Orders"])
    t.simple_field(c1, "Name")
    t.complex_field(c2, "Amount", "\\* mask: 0.00")
    t.comment_end(c2, c)
    t.current = t.bands[-1]
    t.complex_field(table.cell(2, 0).paragraphs[0]._p, "=Items.Amount|sum", "\\* mask: 0.00", kind="formula")
    t.current = None
    move_table_to_end(t, table)

    # What the report holds: the sub page first, then the groups of the first main band, the
    # table band (the second main band) and, at the end of the pass, the last group's footer.
    body = ["P:Cover page", "T:Prepared|for you", "P:End of cover"]
    prev = None
    total = 0.0
    for name, country, amount in orders:
        if country != prev:
            if prev is not None:
                body.append("P:Sum %.2f" % total)
            body.append("P:Country " + country)
            prev, total = country, 0.0
        body.append("P:%s %.2f" % (name, amount))
        total += amount
    last_sum = "P:Sum %.2f" % total
    body.append("T:Name|Amount")
    body.extend("T:%s|%.2f" % (name, amount) for name, _, amount in orders)
    body.append("T:%.2f|" % sum(a for _, _, a in orders))
    body.append(last_sum)
    t.save("orders_grouped_with_item_table", [],
           {"orders": [{"Name": n, "Country": c, "Amount": a} for n, c, a in orders], "body": body})


if __name__ == "__main__":
    orders_grouped_with_item_table()
    band_parameters_every_kind()
    picture_and_barcode_boxes()
    reversed_band_range()
    band_leaving_its_table()

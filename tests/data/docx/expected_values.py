#!/usr/bin/python3
"""Expected values of a DOCX file as python-docx and Python's XML parser read them, one
tab-separated row each, for the tests that load the same file with our reader.

Usage: expected_values.py FILE.docx > FILE.expected.tsv

Rows (lengths in points, colours as RRGGBB, empty for "not set"):
  style     id  type  name  based-on-id  bold  italic  size  font  east-asia  color  underline
            align  indent-left  indent-right  space-before  space-after  keep-next  line  line-rule
  tab       style-id  position  alignment  leader
  numbering abstract-id  level  format  text  start
  num       num-id  abstract-id
  section   index  orientation  width  height  left  right  top  bottom  header  footer
  header    section  text            (the section's default header, paragraphs joined by "\\n")
  paragraph index  style-id  text
  run       paragraph  index  text  bold  italic  size  color  style-id
  cell      table  row  column  text     (each grid position; merged cells repeat their text)
  picture   part  kind  width  height   (each wp:inline or wp:anchor with its extent, in part order)
  count     what  number
  core      key  value
  setting   key  value
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

import docx
from docx.enum.style import WD_STYLE_TYPE

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def esc(text):
    return (text or "").replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def pt(length):
    return "" if length is None else "%g" % round(length.pt, 4)


def flag(value):
    return "" if value is None else ("1" if value else "0")


def rgb(color):
    try:
        return "" if color is None or color.rgb is None else str(color.rgb)
    except (AttributeError, ValueError):
        return ""


def east_asia(style):
    rpr = style.element.find(W + "rPr")
    fonts = rpr.find(W + "rFonts") if rpr is not None else None
    return fonts.get(W + "eastAsia", "") if fonts is not None else ""


def ppr_attr(style, child, attr):
    ppr = style.element.find(W + "pPr")
    el = ppr.find(W + child) if ppr is not None else None
    return el.get(W + attr, "") if el is not None else ""


def row(*cols):
    print("\t".join(esc(str(c)) for c in cols))


def main(path):
    d = docx.Document(path)
    kinds = {WD_STYLE_TYPE.PARAGRAPH: "paragraph", WD_STYLE_TYPE.CHARACTER: "character",
             WD_STYLE_TYPE.TABLE: "table", WD_STYLE_TYPE.LIST: "numbering"}
    for s in d.styles:
        kind = kinds.get(s.type, "")
        base = s.base_style.style_id if getattr(s, "base_style", None) is not None else ""
        font = getattr(s, "font", None)
        pf = getattr(s, "paragraph_format", None)
        underline = "" if font is None or font.underline is None else str(font.underline)
        row("style", s.style_id, kind, s.name, base,
            flag(font.bold) if font else "", flag(font.italic) if font else "",
            pt(font.size) if font else "", (font.name or "") if font else "", east_asia(s),
            rgb(font.color) if font else "", underline, ppr_attr(s, "jc", "val"),
            pt(pf.left_indent) if pf else "", pt(pf.right_indent) if pf else "",
            pt(pf.space_before) if pf else "", pt(pf.space_after) if pf else "",
            flag(pf.keep_with_next) if pf else "", ppr_attr(s, "spacing", "line"),
            ppr_attr(s, "spacing", "lineRule"))
        if pf is not None:
            for t in pf.tab_stops:
                row("tab", s.style_id, pt(t.position), str(t.alignment).split()[0].lower(),
                    str(t.leader).split()[0].lower())

    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())

        def part(name):
            return ET.fromstring(z.read(name)) if name in names else None

        numbering = part("word/numbering.xml")
        if numbering is not None:
            for a in numbering.findall(W + "abstractNum"):
                for lvl in a.findall(W + "lvl"):
                    fmt = lvl.find(W + "numFmt")
                    text = lvl.find(W + "lvlText")
                    start = lvl.find(W + "start")
                    row("numbering", a.get(W + "abstractNumId"), lvl.get(W + "ilvl"),
                        fmt.get(W + "val") if fmt is not None else "",
                        text.get(W + "val") if text is not None else "",
                        start.get(W + "val") if start is not None else "")
            for n in numbering.findall(W + "num"):
                a = n.find(W + "abstractNumId")
                row("num", n.get(W + "numId"), a.get(W + "val") if a is not None else "")

        body = part("word/document.xml")
        counts = {
            "footnotes": 0, "endnotes": 0, "comments": 0,
            "bookmarks": len(body.findall(".//" + W + "bookmarkStart")),
            "fields": len(body.findall(".//" + W + "fldSimple"))
            + len([f for f in body.iter(W + "fldChar") if f.get(W + "fldCharType") == "begin"]),
            "hyperlinks": len(body.findall(".//" + W + "hyperlink")),
            "page-breaks": len([b for b in body.iter(W + "br") if b.get(W + "type") == "page"]),
            "insertions": len(body.findall(".//" + W + "ins")),
            "tables": len(d.tables),
            "sections": len(d.sections),
        }
        for kind in ("footnotes", "endnotes"):
            notes = part("word/%s.xml" % kind)
            if notes is not None:
                tag = W + kind[:-1]
                counts[kind] = len([n for n in notes.findall(tag) if int(n.get(W + "id", "0")) >= 1
                                    and n.get(W + "type", "normal") == "normal"])
        comments = part("word/comments.xml")
        if comments is not None:
            counts["comments"] = len(comments.findall(W + "comment"))

        settings = part("word/settings.xml")
        if settings is not None:
            tab = settings.find(W + "defaultTabStop")
            if tab is not None:
                row("setting", "defaultTabStop", tab.get(W + "val"))
            prot = settings.find(W + "documentProtection")
            if prot is not None:
                row("setting", "documentProtection", prot.get(W + "edit", ""))
            row("setting", "trackRevisions", "1" if settings.find(W + "trackRevisions") is not None else "0")

    for i, s in enumerate(d.sections):
        header = "" if s.header.is_linked_to_previous else "\n".join(p.text for p in s.header.paragraphs)
        footer = "" if s.footer.is_linked_to_previous else "\n".join(p.text for p in s.footer.paragraphs)
        row("section", i, "landscape" if s.orientation else "portrait", pt(s.page_width), pt(s.page_height),
            pt(s.left_margin), pt(s.right_margin), pt(s.top_margin), pt(s.bottom_margin), header, footer)

    for i, p in enumerate(d.paragraphs):
        row("paragraph", i, p.style.style_id if p.style is not None else "", p.text)
        for j, r in enumerate(p.runs):
            row("run", i, j, r.text, flag(r.bold), flag(r.italic), pt(r.font.size), rgb(r.font.color),
                r.style.style_id if r.style is not None and r.element.rPr is not None
                and r.element.rPr.find(W + "rStyle") is not None else "")

    for t, table in enumerate(d.tables):
        for r, tr in enumerate(table.rows):
            for c, cell in enumerate(tr.cells):
                row("cell", t, r, c, cell.text)

    WP = "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}"
    with zipfile.ZipFile(path) as z:
        for name in sorted(n for n in z.namelist() if n.startswith("word/") and n.endswith(".xml")):
            root = ET.fromstring(z.read(name))
            for el in root.iter():
                if el.tag in (WP + "inline", WP + "anchor"):
                    ext = el.find(WP + "extent")
                    row("picture", name, el.tag[len(WP):], "%g" % round(int(ext.get("cx")) / 12700, 4),
                        "%g" % round(int(ext.get("cy")) / 12700, 4))

    for key, value in sorted(counts.items()):
        row("count", key, value)

    cp = d.core_properties
    for key in ("title", "author", "created", "modified"):
        value = getattr(cp, key)
        if hasattr(value, "isoformat"):
            value = value.strftime("%Y-%m-%dT%H:%M:%SZ")
        if value:
            row("core", key, value)


if __name__ == "__main__":
    main(sys.argv[1])

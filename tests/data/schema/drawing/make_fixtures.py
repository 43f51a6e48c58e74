#!/usr/bin/python3
"""Makes the DrawingML colour fixtures with independent tools.

python3-docx (Debian's python3-docx) writes a document with an inline picture; its theme part
and document.xml are kept, and Python's own XML parser lists every colour in them (kind, its
attributes, its transforms in order, the colour element as XML) in colours_expected.tsv.
It also lists the picture fill and the non-visual properties of the picture, the theme's
fill, line and effect styles and the 3D scene and shape of its effect styles (kind, the values
Python reads from them in a short form, the element as XML) in properties_expected.tsv.
The theme's base styles (scheme names, colour slots, fonts, the kinds in each style list) go
to theme_expected.tsv. The picture's w:drawing is listed in drawings_expected.tsv (its extent, the id and name of its
document properties, the blip's relationship id and the transform, as Python reads them, and
the element as XML). Run it from anywhere; it writes next to itself.
"""

import copy
import io
import os
import struct
import tempfile
import zipfile
import zlib
import xml.etree.ElementTree as ET

import docx
from docx.shared import Pt

HERE = os.path.dirname(os.path.abspath(__file__))
A = "http://schemas.openxmlformats.org/drawingml/2006/main"
KINDS = ["scrgbClr", "srgbClr", "hslClr", "sysClr", "schemeClr", "prstClr"]


def tiny_png():
    """A 2 x 2 RGB picture."""
    raw = b"".join(b"\x00" + b"\xff\x00\x00" * 2 for _ in range(2))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def make_docx():
    d = docx.Document()
    d.add_paragraph("A picture:")
    d.add_picture(io.BytesIO(tiny_png()), width=Pt(24))
    out = io.BytesIO()
    d.save(out)
    return zipfile.ZipFile(io.BytesIO(out.getvalue()))


def compact(el):
    """A copy without the blanks between tags, so the element fits on one line."""
    el = copy.deepcopy(el)
    for n in el.iter():
        if n.text is not None and not n.text.strip():
            n.text = None
        n.tail = None
    return el


def colours(name, data):
    ET.register_namespace("a", A)
    rows = []
    for el in ET.fromstring(data).iter():
        if not el.tag.startswith("{" + A + "}"):
            continue
        kind = el.tag.split("}")[1]
        if kind not in KINDS:
            continue
        attrs = ";".join(f"{k}={v}" for k, v in sorted(el.attrib.items()))
        transforms = []
        for t in el:
            tname = t.tag.split("}")[1]
            transforms.append(f"{tname}={t.attrib['val']}" if "val" in t.attrib else tname)
        xml = ET.tostring(compact(el), encoding="unicode").replace(f' xmlns:a="{A}"', "")
        rows.append("\t".join([name, kind, attrs, ";".join(transforms), xml]))
    return rows


PIC = "http://schemas.openxmlformats.org/drawingml/2006/picture"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def q(local, ns=A):
    return "{" + ns + "}" + local


def bool01(text, default):
    if text is None:
        return default
    t = text.lower()
    return "1" if t in ("1", "true", "t") else "0" if t in ("0", "false", "f") else default


def colour_of(el):
    """kind:value of the first colour element below el."""
    for c in el:
        kind = c.tag.split("}")[1]
        if kind in KINDS:
            return f"{kind}:{c.attrib.get('val', '')}"
    return "-"


def summary(kind, el):
    """The values of a fill, line, effect list or picture fill in the form the tests rebuild."""
    if kind == "solidFill":
        return f"colour={colour_of(el)}"
    if kind == "gradFill":
        stops = el.find(q("gsLst"))
        parts = [f"rotWithShape={bool01(el.get('rotWithShape'), '-')}",
                 "stops=" + ",".join(f"{g.get('pos')}/{colour_of(g)}" for g in stops)]
        lin, path = el.find(q("lin")), el.find(q("path"))
        if lin is not None:
            parts.append(f"lin={lin.get('ang')}/{bool01(lin.get('scaled'), '-')}")
        if path is not None:
            r = path.find(q("fillToRect"))
            parts.append(f"path={path.get('path')}/" + ",".join(r.get(k, "0") for k in "ltrb"))
        return ";".join(parts)
    if kind == "ln":
        fill = next((c.tag.split("}")[1] for c in el if c.tag.split("}")[1].endswith("Fill")), "-")
        dash = el.find(q("prstDash"))
        return ";".join([f"w={el.get('w', '0')}", f"cap={el.get('cap', '-')}", f"cmpd={el.get('cmpd', '-')}",
                         f"algn={el.get('algn', '-')}", f"fill={fill}",
                         f"dash={dash.get('val') if dash is not None else '-'}"])
    if kind == "effectLst":
        s = el.find(q("outerShdw"))
        return (f"outerShdw={s.get('blurRad', '0')},{s.get('dist', '0')},{s.get('dir', '0')},"
                f"{bool01(s.get('rotWithShape'), '1')};colour={colour_of(s)}")
    if kind == "cNvPr":
        return (f"id={el.get('id')};name={el.get('name')};descr={el.get('descr') or '-'};"
                f"hidden={bool01(el.get('hidden'), '0')}")
    if kind in ("camera", "lightRig"):
        rot = el.find(q("rot"))
        rot = ",".join(rot.get(k) for k in ("lat", "lon", "rev")) if rot is not None else "-"
        if kind == "camera":
            return f"prst={el.get('prst', '-')};zoom={el.get('zoom', '100000')};rot={rot}"
        return f"rig={el.get('rig', '-')};dir={el.get('dir', '-')};rot={rot}"
    if kind == "sp3d":
        # The schema's defaults: bevels 76200 wide and high, circle; material warmMatte.
        parts = [f"prstMaterial={el.get('prstMaterial', 'warmMatte')}"]
        for side in ("bevelT", "bevelB"):
            b = el.find(q(side))
            parts.append(f"{side}=" + (f"{b.get('w', '76200')},{b.get('h', '76200')},{b.get('prst', 'circle')}"
                                        if b is not None else "-"))
        return ";".join(parts)
    if kind == "blipFill":
        blip, st = el.find(q("blip")), el.find(q("stretch"))
        rect = st.find(q("fillRect")) if st is not None else None
        return ";".join([f"embed={blip.get(q('embed', R))}", f"stretch={'1' if st is not None else '0'}",
                         "fillRect=" + (",".join(rect.get(k, "0") for k in "ltrb") if rect is not None else "-")])
    raise ValueError(kind)


def properties(name, data):
    rows = []
    ET.register_namespace("a", A)
    ET.register_namespace("pic", PIC)
    ET.register_namespace("r", R)
    root = ET.fromstring(data)
    found = []
    for lst in ("fillStyleLst", "bgFillStyleLst"):
        for l in root.iter(q(lst)):
            found += [(c.tag.split("}")[1], c) for c in l]
    found += [("ln", c) for l in root.iter(q("lnStyleLst")) for c in l]
    found += [("effectLst", c) for c in root.iter(q("effectLst"))]
    found += [("blipFill", c) for c in root.iter(q("blipFill", PIC))]
    found += [("cNvPr", c) for c in root.iter(q("cNvPr", PIC))]
    found += [(k, c) for k in ("camera", "lightRig", "sp3d") for c in root.iter(q(k))]
    for kind, el in found:
        xml = ET.tostring(compact(el), encoding="unicode")
        xml = xml.replace(f' xmlns:a="{A}"', "").replace(f' xmlns:pic="{PIC}"', "").replace(f' xmlns:r="{R}"', "")
        rows.append("\t".join([name, kind, summary(kind, el), xml]))
    return rows


W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
WP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"


def drawings(name, data):
    """One row per w:drawing: extent, docPr id/name, blip id, transform, the element as XML."""
    for prefix, uri in (("w", W), ("wp", WP), ("a", A), ("pic", PIC), ("r", R)):
        ET.register_namespace(prefix, uri)
    rows = []
    for d in ET.fromstring(data).iter(q("drawing", W)):
        frame = d[0]
        ext, doc = frame.find(q("extent", WP)), frame.find(q("docPr", WP))
        blip = frame.find(".//" + q("blip"))
        xfrm = frame.find(".//" + q("xfrm"))
        off, xext = xfrm.find(q("off")), xfrm.find(q("ext"))
        values = ";".join([f"frame={frame.tag.split('}')[1]}", f"extent={ext.get('cx')},{ext.get('cy')}",
                           f"docPr={doc.get('id')},{doc.get('name')}", f"embed={blip.get(q('embed', R))}",
                           f"xfrm={off.get('x')},{off.get('y')},{xext.get('cx')},{xext.get('cy')}"])
        xml = ET.tostring(compact(d), encoding="unicode")
        for prefix, uri in (("w", W), ("wp", WP), ("a", A), ("pic", PIC), ("r", R)):
            xml = xml.replace(f' xmlns:{prefix}="{uri}"', "")
        rows.append("\t".join([name, values, xml]))
    return rows


def theme(data):
    """The base styles of a theme as Python reads them: the scheme names, each colour slot, the
    fonts of both collections (supplemental ones as script=typeface, in order) and the kinds
    in each style list, in order."""
    root = ET.fromstring(data)
    el = root.find(q("themeElements"))
    rows = []
    cs = el.find(q("clrScheme"))
    rows.append(f"clrScheme\t{cs.get('name')}")
    for slot in cs:
        c = slot[0]
        kind = c.tag.split("}")[1]
        rows.append(f"colour\t{slot.tag.split('}')[1]}\t{kind}:{c.get('val')}")
    fs = el.find(q("fontScheme"))
    rows.append(f"fontScheme\t{fs.get('name')}")
    for coll in ("majorFont", "minorFont"):
        fonts = [f"{k}={fs.find(q(coll)).find(q(k)).get('typeface')}" for k in ("latin", "ea", "cs")]
        fonts += [f"{f.get('script')}={f.get('typeface')}" for f in fs.find(q(coll)).findall(q("font"))]
        rows.append(f"{coll}\t" + "|".join(fonts))
    fm = el.find(q("fmtScheme"))
    rows.append(f"fmtScheme\t{fm.get('name')}")
    for lst in ("fillStyleLst", "lnStyleLst", "effectStyleLst", "bgFillStyleLst"):
        rows.append(f"{lst}\t" + ",".join(c.tag.split("}")[1] for c in fm.find(q(lst))))
    return rows


def main():
    z = make_docx()
    parts = {
        "theme_from_python_docx.xml": "word/theme/theme1.xml",
        "document_with_inline_picture.xml": "word/document.xml",
    }
    parts_theme = parts["theme_from_python_docx.xml"]
    rows, props, frames = [], [], []
    for out, part in parts.items():
        data = z.read(part)
        with open(os.path.join(HERE, out), "wb") as f:
            f.write(data)
        rows += colours(out, data)
        props += properties(out, data)
        frames += drawings(out, data)
    with open(os.path.join(HERE, "colours_expected.tsv"), "w", encoding="utf-8") as f:
        f.write("# file\tkind\tattributes\ttransforms\telement (made by make_fixtures.py)\n")
        f.write("\n".join(rows) + "\n")
    with open(os.path.join(HERE, "properties_expected.tsv"), "w", encoding="utf-8") as f:
        f.write("# file\tkind\tvalues\telement (made by make_fixtures.py)\n")
        f.write("\n".join(props) + "\n")
    with open(os.path.join(HERE, "theme_expected.tsv"), "w", encoding="utf-8") as f:
        f.write("# what\tvalues (made by make_fixtures.py from theme_from_python_docx.xml)\n")
        f.write("\n".join(theme(z.read(parts_theme))) + "\n")
    with open(os.path.join(HERE, "drawings_expected.tsv"), "w", encoding="utf-8") as f:
        f.write("# file\tvalues\tw:drawing (made by make_fixtures.py)\n")
        f.write("\n".join(frames) + "\n")
    print(f"{len(frames)} drawings, {len(rows)} colours, {len(props)} fills, lines, effect lists, picture fills, non-visual properties "
          "and 3D elements")


if __name__ == "__main__":
    main()

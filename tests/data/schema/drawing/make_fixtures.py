#!/usr/bin/python3
"""Makes the DrawingML colour fixtures with independent tools.

python3-docx (Debian's python3-docx) writes a document with an inline picture; its theme part
and document.xml are kept, and Python's own XML parser lists every colour in them (kind, its
attributes, its transforms in order, the colour element as XML) in colours_expected.tsv.
Run it from anywhere; it writes next to itself.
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


def main():
    z = make_docx()
    parts = {
        "theme_from_python_docx.xml": "word/theme/theme1.xml",
        "document_with_inline_picture.xml": "word/document.xml",
    }
    rows = []
    for out, part in parts.items():
        data = z.read(part)
        with open(os.path.join(HERE, out), "wb") as f:
            f.write(data)
        rows += colours(out, data)
    with open(os.path.join(HERE, "colours_expected.tsv"), "w", encoding="utf-8") as f:
        f.write("# file\tkind\tattributes\ttransforms\telement (made by make_fixtures.py)\n")
        f.write("\n".join(rows) + "\n")
    print(f"{len(rows)} colours")


if __name__ == "__main__":
    main()

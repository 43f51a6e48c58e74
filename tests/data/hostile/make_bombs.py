#!/usr/bin/env python3
"""Writes inputs that are small on disk and huge in memory into a folder, for checking that
./quarn refuses them with a clear error instead of exhausting memory or crashing:

  paragraphs.odt   8 million empty paragraphs (about 80 KB)
  paragraphs.docx  8 million empty paragraphs
  runs.docx        one paragraph of 13 million empty runs
  cells.docx       3 million empty table cells
  lines.txt        5 million empty lines (5 MB)

Usage: make_bombs.py OUTDIR, then check_bombs.sh QUARN OUTDIR (which runs each under a memory
limit). Nothing here is committed but the scripts."""
import os
import sys
import zipfile


def write_zip(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, chunks in parts:
            with z.open(name, "w", force_zip64=True) as f:
                for chunk in chunks:
                    f.write(chunk)


def repeated(head, unit, count, tail, block=100000):
    yield head
    piece = unit * block
    for _ in range(count // block):
        yield piece
    yield unit * (count % block)
    yield tail


W = b'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
CT = (b'<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
      b'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
      b'relationships+xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.'
      b'openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
RELS = (b'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
        b'package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
        b'officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')


def docx(path, body):
    write_zip(path, [("[Content_Types].xml", [CT]), ("_rels/.rels", [RELS]), ("word/document.xml", body)])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    office = (b'<?xml version="1.0" encoding="UTF-8"?><office:document-content '
              b'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
              b'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text>')
    write_zip(os.path.join(out, "paragraphs.odt"),
              [("mimetype", [b"application/vnd.oasis.opendocument.text"]),
               ("content.xml", repeated(office, b"<text:p/>", 8_000_000,
                                        b"</office:text></office:body></office:document-content>"))])
    head = b'<?xml version="1.0" encoding="UTF-8"?><w:document ' + W + b'><w:body>'
    tail = b"</w:body></w:document>"
    docx(os.path.join(out, "paragraphs.docx"), repeated(head, b"<w:p/>", 8_000_000, tail))
    docx(os.path.join(out, "runs.docx"), repeated(head + b"<w:p>", b"<w:r/>", 13_000_000, b"</w:p>" + tail))
    docx(os.path.join(out, "cells.docx"),
         repeated(head + b"<w:tbl><w:tr>", b"<w:tc/>", 3_000_000, b"</w:tr></w:tbl>" + tail))
    with open(os.path.join(out, "lines.txt"), "wb") as f:
        f.write(b"\n" * 5_000_000)


if __name__ == "__main__":
    main()

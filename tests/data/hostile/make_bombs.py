#!/usr/bin/env python3
"""Writes inputs that are small on disk and huge in memory into a folder, for checking that
./quarn refuses them with a clear error instead of exhausting memory or crashing:

  paragraphs.odt   8 million empty paragraphs (about 80 KB)
  paragraphs.docx  8 million empty paragraphs
  runs.docx        one paragraph of 13 million empty runs
  cells.docx       3 million empty table cells
  lines.txt        5 million empty lines (5 MB)

and inputs that a sound reader, layout and writer handle in seconds and well under 1 GB:

  letters.docx     1 million one-letter paragraphs (about 100 KB), for running out of memory on purpose
  letters.odt      2 million one-letter paragraphs
  nested.html      tables nested 24 deep, each cell's width left to its content
  nested.docx      the same in DOCX
  nested.rtf       one cell at nesting level 1000
  unclosed.html    50,000 tables opened and never closed
  tabs.docx        one run of 5 million tabs
  breaks.docx      one run of 5 million line breaks
  tabs.odt         one paragraph of 5 million tabs
  breaks.odt       one paragraph of 5 million line breaks
  pictures.docx    12 all-zero 8192 x 8192 PNG pictures (about 10 KB)
  notes.html       80,000 notes whose references share one id
  bookmarks.docx   100,000 bookmarks in one paragraph
  samename.docx    100,000 bookmarks of one name
  links.docx       20,000 bookmarks each with an internal link to it
  styles.rtf       a stylesheet of 100,000 styles
  footnote.docx    one footnote referenced 20,000 times
  header.docx      a header reference whose relationship is a footer's
  misnamed.doc     a DOCX package named .doc
  fonts/           damaged copies of a real face and a document set in them (make_damaged_fonts.py)

Usage: make_bombs.py OUTDIR, then check_bombs.sh QUARN OUTDIR (which runs each under a memory
limit). Nothing here is committed but the scripts."""
import os
import struct
import sys
import zipfile
import zlib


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


def docx(path, body, extra=(), doc_rels=None, types=b""):
    ct = CT.replace(b"</Types>", types + b"</Types>")
    parts = [("[Content_Types].xml", [ct]), ("_rels/.rels", [RELS]), ("word/document.xml", body)]
    if doc_rels is not None:
        parts.append(("word/_rels/document.xml.rels",
                      [b'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.'
                       b'openxmlformats.org/package/2006/relationships">' + doc_rels + b"</Relationships>"]))
    write_zip(path, parts + list(extra))


REL = b"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def png(width, height):
    """An all-zero greyscale PNG: a few kilobytes that decode to width * height bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = zlib.compress(b"\0" * ((width + 1) * height), 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def picture(rel, n):
    emu = 914400
    return (b'<w:r><w:drawing><wp:inline><wp:extent cx="%d" cy="%d"/><wp:docPr id="%d" name="p%d"/>'
            b'<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
            b'<pic:pic><pic:nvPicPr><pic:cNvPr id="%d" name="p%d"/><pic:cNvPicPr/></pic:nvPicPr>'
            b'<pic:blipFill><a:blip r:embed="%s"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
            b'<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="%d" cy="%d"/></a:xfrm><a:prstGeom prst="rect"/>'
            b'</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>'
            % (emu, emu, n, n, n, n, rel, emu, emu))


NS = (b' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
      b' xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"'
      b' xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'
      b' xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"')


def odt(path, body):
    office = (b'<?xml version="1.0" encoding="UTF-8"?><office:document-content '
              b'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
              b'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text>')
    tail = b"</office:text></office:body></office:document-content>"
    write_zip(path, [("mimetype", [b"application/vnd.oasis.opendocument.text"]),
                     ("content.xml", [office] + list(body) + [tail])])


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

    docx(os.path.join(out, "letters.docx"),
         repeated(head, b"<w:p><w:r><w:t>a</w:t></w:r></w:p>", 1_000_000, tail))
    odt(os.path.join(out, "letters.odt"), repeated(b"", b"<text:p>a</text:p>", 2_000_000, b""))

    depth = 24
    with open(os.path.join(out, "nested.html"), "wb") as f:
        f.write(b"<html><body>" + b"<table><tr><td>" * depth + b"x" + b"</td></tr></table>" * depth +
                b"</body></html>")
    cell = b"<w:p><w:r><w:t>x</w:t></w:r></w:p>"
    for _ in range(depth):
        cell = b"<w:tbl><w:tblPr><w:tblW w:type=\"auto\" w:w=\"0\"/></w:tblPr><w:tr><w:tc>" + cell + \
            b"</w:tc></w:tr></w:tbl><w:p/>"
    docx(os.path.join(out, "nested.docx"), [head, cell, tail])
    with open(os.path.join(out, "nested.rtf"), "wb") as f:
        f.write(b"{\\rtf1\\ansi\\pard\\intbl\\itap1000 x\\nestcell{\\*\\nesttableprops\\nestrow}\\par}")
    with open(os.path.join(out, "unclosed.html"), "wb") as f:
        f.write(b"<html><body>" + b"<table><tr><td>" * 50_000 + b"x</body></html>")

    docx(os.path.join(out, "tabs.docx"), repeated(head + b"<w:p><w:r>", b"<w:tab/>", 5_000_000,
                                                  b"</w:r></w:p>" + tail))
    docx(os.path.join(out, "breaks.docx"), repeated(head + b"<w:p><w:r>", b"<w:br/>", 5_000_000,
                                                    b"</w:r></w:p>" + tail))
    odt(os.path.join(out, "tabs.odt"), repeated(b"<text:p>", b"<text:tab/>", 5_000_000, b"</text:p>"))
    odt(os.path.join(out, "breaks.odt"), repeated(b"<text:p>", b"<text:line-break/>", 5_000_000, b"</text:p>"))

    rels = b"".join(b'<Relationship Id="rId%d" Type="%simage" Target="media/p%d.png"/>' % (i, REL, i)
                    for i in range(1, 13))
    media = [("word/media/p%d.png" % i, [png(8192, 8192)]) for i in range(1, 13)]
    body = b"<w:p>" + b"".join(picture(b"rId%d" % i, i) for i in range(1, 13)) + b"</w:p>"
    docx(os.path.join(out, "pictures.docx"),
         [head.replace(W, W + NS), body, tail], media, rels, b'<Default Extension="png" ContentType="image/png"/>')

    with open(os.path.join(out, "notes.html"), "wb") as f:
        f.write(b"<html><body><p>" + b"".join(b'<a href="#n%d" id="r">%d</a> ' % (i, i) for i in range(80_000)) +
                b"</p><div>" + b"".join(b'<p id="n%d"><a href="#r">%d</a> note</p>' % (i, i) for i in range(80_000)) +
                b"</div></body></html>")
    docx(os.path.join(out, "bookmarks.docx"),
         [head + b"<w:p>"] + [b"".join(b'<w:bookmarkStart w:id="%d" w:name="b%d"/><w:r><w:t>x</w:t></w:r>'
                                       b'<w:bookmarkEnd w:id="%d"/>' % (i, i, i) for i in range(k, k + 1000))
                              for k in range(0, 100_000, 1000)] + [b"</w:p>" + tail])
    docx(os.path.join(out, "samename.docx"),
         [head + b"<w:p>"] + [b"".join(b'<w:bookmarkStart w:id="%d" w:name="same"/><w:r><w:t>x</w:t></w:r>'
                                       b'<w:bookmarkEnd w:id="%d"/>' % (i, i) for i in range(k, k + 1000))
                              for k in range(0, 100_000, 1000)] + [b"</w:p>" + tail])
    docx(os.path.join(out, "links.docx"),
         [head] + [b"".join(b'<w:p><w:bookmarkStart w:id="%d" w:name="_Toc%d"/><w:hyperlink w:anchor="_Toc%d">'
                            b'<w:r><w:t>%d</w:t></w:r></w:hyperlink><w:bookmarkEnd w:id="%d"/></w:p>'
                            % (i, i, (i * 7919) % 20_000, i, i) for i in range(k, k + 1000))
                   for k in range(0, 20_000, 1000)] + [tail])
    with open(os.path.join(out, "styles.rtf"), "wb") as f:
        f.write(b"{\\rtf1\\ansi{\\stylesheet" +
                b"".join(b"{\\s%d\\sbasedon%d style %d;}" % (i, max(0, i - 1), i) for i in range(1, 100_001)) +
                b"}\\pard\\s5 x\\par}")
    footer = (b'<?xml version="1.0" encoding="UTF-8"?><w:ftr ' + W + b'><w:p><w:r><w:t>foot</w:t></w:r></w:p></w:ftr>')
    docx(os.path.join(out, "header.docx"),
         [head.replace(W, W + NS), b'<w:p><w:r><w:t>body</w:t></w:r></w:p><w:sectPr><w:headerReference w:type="default"'
          b' r:id="rId1"/></w:sectPr>', tail],
         [("word/footer1.xml", [footer])], b'<Relationship Id="rId1" Type="%sfooter" Target="footer1.xml"/>' % REL,
         b'<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.'
         b'wordprocessingml.footer+xml"/>')
    docx(os.path.join(out, "misnamed.doc"), [head, b"<w:p><w:r><w:t>package</w:t></w:r></w:p>", tail])
    notes = (b'<?xml version="1.0" encoding="UTF-8"?><w:footnotes ' + W + b'><w:footnote w:id="1"><w:p><w:r>'
             b'<w:t>the note</w:t></w:r></w:p></w:footnote></w:footnotes>')
    docx(os.path.join(out, "footnote.docx"),
         repeated(head + b"<w:p>", b'<w:r><w:footnoteReference w:id="1"/></w:r>', 20_000, b"</w:p>" + tail),
         [("word/footnotes.xml", [notes])], b'<Relationship Id="rId1" Type="%sfootnotes" Target="footnotes.xml"/>' % REL,
         b'<Override PartName="/word/footnotes.xml" ContentType="application/vnd.openxmlformats-officedocument.'
         b'wordprocessingml.footnotes+xml"/>')


    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import make_damaged_fonts
    sys.argv = [sys.argv[0], os.path.join(out, "fonts")]
    make_damaged_fonts.main()


if __name__ == "__main__":
    main()

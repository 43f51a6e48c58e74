#!/usr/bin/python3
"""Writes xml_picture_bullets.docx: hand-written WordprocessingML with a list whose bullet is a
picture (w:numPicBullet, its VML image related to the numbering part, named by the level's
w:lvlPicBulletId), for the end-to-end test that the PDF draws the picture. Page: US Letter,
one-inch margins; 20 pt Liberation Sans, no paragraph spacing, lines exactly 40 pt.

The bullet picture is an 8 x 8 pixel square of pure red FF0000. The level hangs its text 18 pt
from a 36 pt indent, so the bullet stands at the margin plus 18 pt (x 90 pt), about 18 pt tall,
on the first line of each item: items between 72 and 112 pt, and 112 and 152 pt, from the top.
A third paragraph, not in the list, has no bullet.

Usage: make_xml_picture_bullets.py OUTPUT_DIR
"""
import os
import struct
import sys
import zipfile
import zlib

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
VML = ('xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
       'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def red_png(size=8):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"\xff\x00\x00" * size for _ in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


numbering = (HEAD + f'<w:numbering {W} {VML}><w:numPicBullet w:numPicBulletId="0"><w:pict>'
             '<v:shape id="_x0000_i1025" style="width:9pt;height:9pt" o:bullet="t" type="#_x0000_t75">'
             '<v:imagedata r:id="rId1" o:title="red"/></v:shape></w:pict></w:numPicBullet>'
             '<w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="singleLevel"/><w:lvl w:ilvl="0">'
             '<w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="\uf0b7"/>'
             '<w:lvlPicBulletId w:val="0"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/>'
             '</w:pPr><w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol" w:hint="default"/></w:rPr></w:lvl>'
             '</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')
styles = (HEAD + f'<w:styles {W}><w:docDefaults><w:rPrDefault><w:rPr>'
          '<w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/><w:sz w:val="40"/></w:rPr>'
          '</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0" w:line="800" '
          'w:lineRule="exact"/></w:pPr></w:pPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '</w:styles>')
item = '<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t>{}</w:t></w:r></w:p>'
body = item.format("First item") + item.format("Second item") + '<w:p><w:r><w:t>No bullet</w:t></w:r></w:p>'
document = (HEAD + f'<w:document {W}><w:body>{body}<w:sectPr><w:pgSz w:w="12240" w:h="15840"/>'
            '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" '
            'w:gutter="0"/></w:sectPr></w:body></w:document>')

WML = "application/vnd.openxmlformats-officedocument.wordprocessingml."
types = (HEAD + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
         f'<Override PartName="/word/document.xml" ContentType="{WML}document.main+xml"/>'
         f'<Override PartName="/word/styles.xml" ContentType="{WML}styles+xml"/>'
         f'<Override PartName="/word/numbering.xml" ContentType="{WML}numbering+xml"/></Types>')


def relationships(*rels):
    return (HEAD + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
            "".join(f'<Relationship Id="{i}" Type="{REL}{k}" Target="{t}"/>' for i, k, t in rels) +
            '</Relationships>')


with zipfile.ZipFile(os.path.join(sys.argv[1], "xml_picture_bullets.docx"), "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in (("[Content_Types].xml", types),
                       ("_rels/.rels", relationships(("rId1", "officeDocument", "word/document.xml"))),
                       ("word/_rels/document.xml.rels", relationships(("rId1", "styles", "styles.xml"),
                                                                     ("rId2", "numbering", "numbering.xml"))),
                       ("word/_rels/numbering.xml.rels", relationships(("rId1", "image", "media/red.png"))),
                       ("word/document.xml", document), ("word/styles.xml", styles),
                       ("word/numbering.xml", numbering), ("word/media/red.png", red_png())):
        info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data)

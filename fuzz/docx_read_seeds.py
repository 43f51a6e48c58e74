#!/usr/bin/env python3
"""Writes the seed corpus of docx_read_fuzz: every DOCX fixture of tests/data/docx as a whole
package (selector byte 11), and each part of those fixtures that the fuzz target can replace behind
its selector byte (0 document, 1 styles, 2 numbering, 3 settings, 4 theme, 5 core properties,
6 header, 7 the main part's relationships, 8 footnotes, 9 endnotes, 10 comments), and story seeds
with pictures, VML shapes and text boxes behind the story selectors. The fixtures of imported
content (w:altChunk) come whole too, and each kind of chunk part behind its selector (12 nested
package, 13 bare main document part, 14 MIME HTML, 15 HTML, 16 RTF, 17 plain text), with a body
whose section has a gutter and whose first paragraph is an empty formatted run.

Usage: docx_read_seeds.py CORPUS_DIR
"""

import base64
import glob
import io
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "docx")
CHUNK_FIXTURES = [os.path.join(HERE, "..", "tests", "data", "docx_read", name)
                  for name in ("xml_alt_chunks.docx", "xml_docx_chunks.docx", "xml_docx_chunk_depth.docx")]
PARTS = {
    "word/document.xml": 0,
    "word/styles.xml": 1,
    "word/numbering.xml": 2,
    "word/settings.xml": 3,
    "word/theme/theme1.xml": 4,
    "docProps/core.xml": 5,
    "word/header1.xml": 6,
    "word/_rels/document.xml.rels": 7,
    "word/footnotes.xml": 8,
    "word/endnotes.xml": 9,
    "word/comments.xml": 10,
}

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
      'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word"')
# Story content with graphics: an anchored picture, a VML text box holding a text box, a line
# and a horizontal rule; each part's "rImg" relationship names the package's picture.
GRAPHICS = (
    '<w:p><w:r><w:drawing><wp:anchor behindDoc="0" locked="0"><wp:simplePos x="0" y="0"/>'
    '<wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>'
    '<wp:positionV relativeFrom="paragraph"><wp:align>top</wp:align></wp:positionV>'
    '<wp:extent cx="914400" cy="914400"/><wp:wrapSquare wrapText="bothSides"/><wp:docPr id="2" name="a"/>'
    '<a:graphic><a:graphicData><pic:pic><pic:nvPicPr><pic:cNvPr id="2" name="QuarnBarcode+Code128B+9+A"/>'
    '</pic:nvPicPr><pic:blipFill><a:blip r:embed="rImg"/><a:srcRect l="5000"/></pic:blipFill><pic:spPr>'
    '<a:xfrm rot="60000"/><a:solidFill><a:schemeClr val="accent1"><a:lumMod val="75000"/></a:schemeClr>'
    '</a:solidFill></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>'
    '<w:r><w:pict><v:shapetype id="t" coordsize="21600,21600" path="m,l,21600r21600,l21600,xe">'
    '<v:formulas><v:f eqn="val #0"/></v:formulas><v:handles><v:h position="#0,0"/></v:handles></v:shapetype>'
    '<v:shape type="#t" style="position:absolute;width:90pt;height:30pt;mso-wrap-style:square">'
    '<v:textbox><w:txbxContent><w:p><w:r><w:pict><v:shape type="#t" style="width:9pt"><v:textbox>'
    '<w:txbxContent><w:p/></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p></w:txbxContent>'
    '</v:textbox><w10:wrap type="square"/></v:shape></w:pict></w:r>'
    '<w:r><w:pict><v:line from="0,0" to="10pt,-5pt"/><v:rect o:hr="t" o:hrstd="t"/></w:pict></w:r></w:p>')
STORIES = {
    0: '<w:document %s><w:body>%s</w:body></w:document>' % (NS, GRAPHICS),
    6: '<w:hdr %s>%s</w:hdr>' % (NS, GRAPHICS),
    8: '<w:footnotes %s><w:footnote w:id="1">%s</w:footnote></w:footnotes>' % (NS, GRAPHICS),
    9: '<w:endnotes %s><w:endnote w:id="1">%s</w:endnote></w:endnotes>' % (NS, GRAPHICS),
    10: '<w:comments %s><w:comment w:id="0">%s</w:comment></w:comments>' % (NS, GRAPHICS),
}

BODY = ('<w:p><w:r><w:rPr><w:b/><w:sz w:val="40"/></w:rPr></w:r></w:p>'
        '<w:p><w:pPr><w:pStyle w:val="Q"/></w:pPr><w:r><w:t>Nested</w:t></w:r></w:p>'
        '<w:p><w:r><w:drawing><wp:inline><wp:extent cx="12700" cy="12700"/><wp:docPr id="1" name="p"/>'
        '<a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed="rImg"/></pic:blipFill>'
        '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>'
        '<w:sectPr><w:pgSz w:w="15840" w:h="12240" w:orient="landscape"/>'
        '<w:pgMar w:top="720" w:left="720" w:right="720" w:gutter="1440"/></w:sectPr>')
MAIN = '<w:document %s><w:body>%s</w:body></w:document>' % (NS, BODY)
MHT = ('MIME-Version: 1.0\r\nContent-Type: multipart/related; type="text/html";\r\n'
       '    boundary="----=b"; start="<p@x>"\r\n\r\n------=b\r\nContent-Type: text/html; charset="utf-8"\r\n'
       'Content-ID: <p@x>\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n'
       '<html><body><h1>Chunk</h1><p>Caf=C3=A9 =\r\njoined<img src=3D"cid:i@x"></p>'
       '<table><tr><td>A</td><td>B</td></tr></table><ul><li>One</li></ul></body></html>\r\n'
       '------=b\r\nContent-Type: multipart/alternative; boundary="in"\r\n\r\n--in\r\n'
       'Content-Type: text/plain\r\n\r\nplain\r\n--in--\r\n'
       '------=b\r\nContent-Type: image/png\r\nContent-ID: <i@x>\r\nContent-Transfer-Encoding: base64\r\n\r\n'
       'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABc3UBGAAAAABJRU5ErkJggg==\r\n'
       '------=b--\r\n')
HTML = ('<html><head><meta charset="utf-8"><style>p{margin:0}</style></head><body><p style="color:red">'
        'Html <b>chunk</b></p><table border="1"><tr><td>Cell<p>two</p></td></tr></table></body></html>')
RTF = (r'{\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;}\f0\fs24 Rtf \cf1 chunk\par'
       r'\trowd\cellx2000\cellx4000 A\cell B\cell\row\pard\sect\margl2000\gutter720 after\par}')
TEXT = "Text one\r\nText two\n\nlast"


def nested_package():
    """A small Word package of its own: the body above, a styles part and a picture."""
    buf = io.BytesIO()
    w = "application/vnd.openxmlformats-officedocument.wordprocessingml."
    rels = "http://schemas.openxmlformats.org/package/2006/relationships"
    office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    png = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABc3UBGAAAAABJRU5ErkJggg==")
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_STORED) as z:
        z.writestr("[Content_Types].xml",
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="png" ContentType="image/png"/>'
                   f'<Override PartName="/word/document.xml" ContentType="{w}document.main+xml"/>'
                   f'<Override PartName="/word/styles.xml" ContentType="{w}styles+xml"/></Types>')
        z.writestr("_rels/.rels", f'<Relationships xmlns="{rels}"><Relationship Id="rId1" '
                   f'Type="{office}officeDocument" Target="word/document.xml"/></Relationships>')
        z.writestr("word/_rels/document.xml.rels", f'<Relationships xmlns="{rels}">'
                   f'<Relationship Id="rS" Type="{office}styles" Target="styles.xml"/>'
                   f'<Relationship Id="rImg" Type="{office}image" Target="media/i.png"/></Relationships>')
        z.writestr("word/document.xml", MAIN)
        z.writestr("word/styles.xml", '<w:styles %s><w:style w:type="paragraph" w:styleId="Q"><w:name w:val="Q"/>'
                   '<w:rPr><w:i/></w:rPr></w:style></w:styles>' % NS)
        z.writestr("word/media/i.png", png)
    return buf.getvalue()


def chunk_seeds():
    """Each kind of chunk part behind its selector, and the chunk fixtures whole and in parts."""
    seeds = [bytes([12]) + nested_package(), bytes([13]) + MAIN.encode(), bytes([14]) + MHT.encode(),
             bytes([15]) + HTML.encode(), bytes([16]) + RTF.encode(), bytes([17]) + TEXT.encode(),
             bytes([0]) + MAIN.encode()]
    selectors = {".docx": 12, ".xml": 13, ".mht": 14, ".html": 15, ".htm": 15, ".rtf": 16, ".txt": 17}
    for path in CHUNK_FIXTURES:
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            seeds.append(bytes([11]) + f.read())
        with zipfile.ZipFile(path) as z:
            for name in z.namelist():
                ext = os.path.splitext(name)[1].lower()
                if name.startswith("word/") and "/" in name[5:] and ext == ".xml" or ext in selectors and ext != ".xml":
                    seeds.append(bytes([selectors[ext]]) + z.read(name))
    return seeds


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    n = 0
    for path in sorted(glob.glob(os.path.join(DATA, "**", "*.docx"), recursive=True)):
        with open(path, "rb") as f:
            data = f.read()
        if not data.startswith(b"PK"):
            continue  # encrypted packages belong to the crypto target
        seeds = [bytes([11]) + data]
        with zipfile.ZipFile(path) as z:
            for name, selector in PARTS.items():
                if name in z.namelist():
                    seeds.append(bytes([selector]) + z.read(name))
        for seed in seeds:
            with open(os.path.join(out, "seed%04d" % n), "wb") as f:
                f.write(seed)
            n += 1
    for seed in chunk_seeds():
        with open(os.path.join(out, "seed%04d" % n), "wb") as f:
            f.write(seed)
        n += 1
    for selector, xml in STORIES.items():
        with open(os.path.join(out, "seed%04d" % n), "wb") as f:
            f.write(bytes([selector]) + xml.encode())
        n += 1
    print("%d seeds written to %s" % (n, out))


if __name__ == "__main__":
    main()

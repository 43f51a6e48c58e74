#!/usr/bin/env python3
"""Writes the seed corpus of docx_read_fuzz: every DOCX fixture of tests/data/docx as a whole
package (selector byte 11), and each part of those fixtures that the fuzz target can replace behind
its selector byte (0 document, 1 styles, 2 numbering, 3 settings, 4 theme, 5 core properties,
6 header, 7 the main part's relationships, 8 footnotes, 9 endnotes, 10 comments), and story seeds
with pictures, VML shapes and text boxes behind the story selectors.

Usage: docx_read_seeds.py CORPUS_DIR
"""

import glob
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "docx")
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
    for selector, xml in STORIES.items():
        with open(os.path.join(out, "seed%04d" % n), "wb") as f:
            f.write(bytes([selector]) + xml.encode())
        n += 1
    print("%d seeds written to %s" % (n, out))


if __name__ == "__main__":
    main()

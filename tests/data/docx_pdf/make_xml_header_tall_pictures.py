#!/usr/bin/python3
"""Writes xml_header_tall_pictures.docx: hand-written WordprocessingML with black pictures anchored
in a header and a footer that reach out of their band into the body's room, for the test that page
pictures draw them whole, as the PDF does. Page: Letter, one-inch margins, the header 36 pt below
the page's top edge and the footer 36 pt above its bottom edge; paragraphs without spacing.

  Header: a paragraph "Head" (from 36 pt down) anchoring two pictures of 60 x 100 pt placed from
  its column and its top: one wrapped square at the column's left (x 72 to 132 pt, y 36 to 136 pt)
  and one in front of the text 300 pt into the column (x 372 to 432 pt, y 36 to 136 pt).
  Footer: a paragraph "Foot" anchoring a picture of 60 x 100 pt wrapped square at the column's
  left, its top 100 pt above the paragraph's top: it ends where the paragraph begins.
  Body: one paragraph "Body".

Usage: make_xml_header_tall_pictures.py OUTPUT_DIR
"""
import os
import sys
import zipfile

from docx_package import black_png, write_docx, NS

EMU = 12700  # a point


def picture(n, x, y, wrap):
    """A 60 x 100 pt picture x pt from its column's left and y pt below its paragraph's top."""
    w, h = 60, 100
    return f"""<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0"
relativeHeight="{n + 1}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">
<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="paragraph"><wp:posOffset>{y * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>{wrap}
<wp:docPr id="{n}" name="Picture {n}"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">
<pic:pic><pic:nvPicPr><pic:cNvPr id="{n}" name="black.png"/><pic:cNvPicPr/></pic:nvPicPr>
<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>
<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>
</pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"""


SQUARE = '<wp:wrapSquare wrapText="right"/>'
FRONT = '<wp:wrapNone/>'


def p(content):
    return f'<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>{content}</w:p>'


def text(t):
    return f'<w:r><w:t xml:space="preserve">{t}</w:t></w:r>'


XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
header = f'{XML}<w:hdr {NS}>' + p(text("Head") + picture(1, 0, 0, SQUARE) + picture(2, 300, 0, FRONT)) + '</w:hdr>'
footer = f'{XML}<w:ftr {NS}>' + p(text("Foot") + picture(3, 0, -100, SQUARE)) + '</w:ftr>'
document = (f'{XML}<w:document {NS}><w:body>' + p(text("Body")) +
            '<w:sectPr><w:headerReference w:type="default" r:id="rId1"/>'
            '<w:footerReference w:type="default" r:id="rId2"/>'
            '<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" '
            'w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>')

path = os.path.join(sys.argv[1], "xml_header_tall_pictures.docx")
png = black_png()
write_docx(path, document, parts=[("header", header), ("footer", footer)],
           images=[("rIdImg", "media/black.png", "image/png", png)])
# The header and the footer name the picture through relationship parts of their own.
rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">\n'
        '<Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/image" Target="media/black.png"/>\n</Relationships>')
with zipfile.ZipFile(path, "a", zipfile.ZIP_DEFLATED) as z:
    for part in ("header", "footer"):
        info = zipfile.ZipInfo(f"word/_rels/{part}.xml.rels", date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, rels)

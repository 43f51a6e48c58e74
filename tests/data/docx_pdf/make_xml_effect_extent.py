#!/usr/bin/python3
"""Writes xml_effect_extent.docx: hand-written WordprocessingML with black pictures whose drawings
name room for their effects (wp:effectExtent), for the end-to-end tests of the room a line gives a
picture and the room text keeps from a float. Page: Letter, one-inch margins; paragraphs without
spacing.

  1. "Above", then "Before" [inline picture 72 x 36 pt with effect room l 12, t 18, r 24, b 9 pt]
     "After", then "Below".
  2. The same lines with the same picture and no effect room: "Over", "Left" [picture] "Right",
     "Under". The line of (1) is 18 + 9 points taller and 12 + 24 points wider than this one.
  3. A picture of 100 x 50 pt floating at the column's left edge, from the top of its paragraph,
     wrapped square with its text on the right, with effect room r 30 and b 20 pt: the text
     "Beside ..." starts 130 points into the column, and comes back to the column's edge only
     70 points below the paragraph's top.

Usage: make_xml_effect_extent.py OUTPUT_DIR
"""
import os
import sys

from docx_package import black_png, write_docx, NS

EMU = 12700  # a point


_ids = [0]


def graphic(w, h):
    _ids[0] += 1
    n = _ids[0]
    return f"""<wp:docPr id="{n}" name="Picture {n}"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">
<pic:pic><pic:nvPicPr><pic:cNvPr id="{n}" name="black.png"/><pic:cNvPicPr/></pic:nvPicPr>
<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>
<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>
</pic:pic></a:graphicData></a:graphic>"""


def effect(l, t, r, b):
    return f'<wp:effectExtent l="{l * EMU}" t="{t * EMU}" r="{r * EMU}" b="{b * EMU}"/>'


def inline(w, h, room):
    return (f'<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="{w * EMU}" '
            f'cy="{h * EMU}"/>{effect(*room)}{graphic(w, h)}</wp:inline></w:drawing></w:r>')


def floating(w, h, room):
    return f"""<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0"
relativeHeight="2" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">
<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>
<wp:extent cx="{w * EMU}" cy="{h * EMU}"/>{effect(*room)}<wp:wrapSquare wrapText="right"/>{graphic(w, h)}</wp:anchor></w:drawing></w:r>"""


def text(t):
    return f'<w:r><w:t xml:space="preserve">{t}</w:t></w:r>'


def p(content):
    return f'<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>{content}</w:p>'


words = " ".join(f"w{i}" for i in range(1, 160))
body = "".join([
    p(text("Above")), p(text("Before ") + inline(72, 36, (12, 18, 24, 9)) + text(" After")), p(text("Below")),
    p(text("Over")), p(text("Left ") + inline(72, 36, (0, 0, 0, 0)) + text(" Right")), p(text("Under")),
    p(floating(100, 50, (0, 0, 30, 20)) + text("Beside " + words)),
])
document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {NS}><w:body>{body}
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

write_docx(os.path.join(sys.argv[1], "xml_effect_extent.docx"), document,
           images=[("rIdImg", "media/black.png", "image/png", black_png())])

#!/usr/bin/python3
"""Writes xml_shape_text_inset.docx: hand-written WordprocessingML with ellipses holding text, whose
text rectangle (the box inscribed in the outline, 14.6 % of each side in from the edges) is inset
from the shape's box. The text is laid out to that rectangle's width and must be drawn inside it,
not from the box's plain margins, where it would spill past the outline. Page: US Letter, inch
margins, 11 pt Liberation Sans; insets 7.2 pt left and right, 3.6 pt above and below, no outline.

  1. A 216 x 144 pt ellipse placed at 144, 144 pt from the page's top left (in front of the text),
     holding twelve words "alpha" .. "lima" anchored at the top, left aligned: its text rectangle
     runs from 175.6 to 328.4 pt across and from 165.1 pt down.
  2. Below it (from 300 pt down), a 144 x 96 pt ellipse in line after "Before", holding "Inlined", anchored at the top.

Usage: make_xml_shape_text_inset.py OUTPUT_DIR
"""
import os
import sys

from docx_package import EMU, SHAPES_NS, letter_document, plain_styles, run, write_docx

WORDS = "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima"
BODY_PR = ('<wps:bodyPr rot="0" vert="horz" wrap="square" lIns="91440" tIns="45720" rIns="91440" '
           'bIns="45720" anchor="t"><a:noAutofit/></wps:bodyPr>')


def shape(w, h, text):
    return (f'<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
            f'<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/>'
            '</a:xfrm><a:prstGeom prst="ellipse"><a:avLst/></a:prstGeom>'
            '<a:solidFill><a:srgbClr val="E2EFD9"/></a:solidFill><a:ln><a:noFill/></a:ln></wps:spPr>'
            f'<wps:txbx><w:txbxContent><w:p>{run(text)}</w:p></w:txbxContent></wps:txbx>{BODY_PR}'
            '</wps:wsp></a:graphicData></a:graphic>')


def floating(n, x, y, w, h, text):
    return (f'<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" '
            f'relativeHeight="{251659264 + n}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
            '<wp:simplePos x="0" y="0"/>'
            f'<wp:positionH relativeFrom="page"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>'
            f'<wp:positionV relativeFrom="page"><wp:posOffset>{y * EMU}</wp:posOffset></wp:positionV>'
            f'<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>'
            f'<wp:docPr id="{n}" name="Ellipse {n}"/><wp:cNvGraphicFramePr/>{shape(w, h, text)}'
            '</wp:anchor></w:drawing></w:r>')


def inline(n, w, h, text):
    return (f'<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">'
            f'<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>'
            f'<wp:docPr id="{n}" name="Ellipse {n}"/><wp:cNvGraphicFramePr/>{shape(w, h, text)}'
            '</wp:inline></w:drawing></w:r>')


def main():
    out = sys.argv[1]
    body = [f'<w:p>{floating(1, 144, 144, 216, 144, WORDS)}</w:p>']
    body += ['<w:p/>'] * 18
    body.append(f'<w:p>{run("Before ")}{inline(2, 144, 96, "Inlined")}</w:p>')
    write_docx(os.path.join(out, "xml_shape_text_inset.docx"), letter_document(body, SHAPES_NS),
               parts=[("styles", plain_styles())])


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes xml_inline_shape_text.docx: hand-written WordprocessingML with word-processing shapes
(wps:wsp) in line with the text, each holding a text box, as application code writes a labelled box
into a sentence. Page: US Letter, inch margins, 11 pt text without paragraph spacing.

  1. "Before", a 100 x 60 pt rectangle holding "Rect" (text anchored at the top), "after": the word
     "Rect" stands inside the rectangle, near its top.
  2. A 100 x 60 pt ellipse holding "Oval", its text anchored in the middle, then "tail".
  3. A 100 x 60 pt rounded rectangle holding "Round", its text anchored at the bottom, then "end".

Each shape is drawn in its line (its black outline shows); the words in them must show as well,
each inside its own shape.

Usage: make_xml_inline_shape_text.py OUTPUT_DIR
"""
import os
import sys

from docx_package import EMU, SHAPES_NS, letter_document, run, write_docx

W, H = 100, 60


def inline_shape(n, geometry, text, anchor):
    return f"""<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">
<wp:extent cx="{W * EMU}" cy="{H * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>
<wp:docPr id="{n}" name="Shape {n}"/><wp:cNvGraphicFramePr/>
<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{W * EMU}" cy="{H * EMU}"/></a:xfrm>
<a:prstGeom prst="{geometry}"><a:avLst/></a:prstGeom><a:noFill/>
<a:ln w="12700"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln></wps:spPr>
<wps:txbx><w:txbxContent><w:p><w:pPr><w:jc w:val="center"/></w:pPr>{run(text)}</w:p></w:txbxContent></wps:txbx>
<wps:bodyPr rot="0" vert="horz" wrap="square" lIns="91440" tIns="45720" rIns="91440" bIns="45720" anchor="{anchor}">
<a:noAutofit/></wps:bodyPr></wps:wsp></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>"""


def main():
    out = sys.argv[1]
    body = [f"<w:p>{run('Before ')}{inline_shape(1, 'rect', 'Rect', 't')}{run(' after')}</w:p>",
            f"<w:p>{inline_shape(2, 'ellipse', 'Oval', 'ctr')}{run(' tail')}</w:p>",
            f"<w:p>{inline_shape(3, 'roundRect', 'Round', 'b')}{run(' end')}</w:p>"]
    write_docx(os.path.join(out, "xml_inline_shape_text.docx"), letter_document(body, SHAPES_NS))


if __name__ == "__main__":
    main()

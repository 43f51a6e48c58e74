#!/usr/bin/python3
"""Writes xml_choice_lines.docx: hand-written WordprocessingML with text boxes written twice, as
producers of later editions write them: an mc:AlternateContent whose mc:Choice (Requires="wps")
holds a word-processing shape and whose mc:Fallback holds the same box as VML. A reader that takes
the fallback must still draw the line (and fill) the shape states where the VML leaves them to
VML's defaults (a black frame, a white fill). Page: US Letter; every box is placed on the page,
216 x 72 pt, with a word at its top left.

  1. At (72, 72) pt: the shape has no line (a:ln with a:noFill) and a yellow FFFF00 fill; the VML
     says nothing of its line or fill. No frame; filled yellow.
  2. At (72, 200) pt: the shape has no line, but the VML states a blue 0000FF line of 3 pt
     (stroked="t", strokecolor, strokeweight). The VML's line stays: a blue frame.
  3. At (72, 328) pt: the shape has a red FF0000 line of 2 pt (w="25400"); the VML says nothing
     of its line. A red frame.
  4. At (72, 456) pt: the shape has no a:ln and no theme style (so no line) and no fill; the VML
     says nothing. No frame, no fill: the page's white shows.
  5. At (360, 72) pt: VML alone, without alternate content, saying nothing of its line: VML's own
     default, a black frame.

Usage: make_xml_choice_lines.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
      'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word" mc:Ignorable="w14"')
EMU = 12700
W, H = 216, 72


def content(word):
    return (f'<w:txbxContent><w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>'
            f'<w:r><w:t>{word}</w:t></w:r></w:p></w:txbxContent>')


def vml(n, x, y, word, attrs=""):
    return (f'<w:pict><v:rect id="Box{n}" {attrs} style="position:absolute;margin-left:{x}pt;margin-top:{y}pt;'
            f'width:{W}pt;height:{H}pt;z-index:{n};mso-position-horizontal-relative:page;'
            f'mso-position-vertical-relative:page"><v:textbox inset="6pt,6pt,6pt,6pt">{content(word)}</v:textbox>'
            f'<w10:wrap type="none"/></v:rect></w:pict>')


def box(n, x, y, word, props, fallback_attrs=""):
    choice = f"""<w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="{n}"
behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>
<wp:positionH relativeFrom="page"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="page"><wp:posOffset>{y * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{W * EMU}" cy="{H * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>
<wp:docPr id="{n}" name="Box {n}"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{W * EMU}" cy="{H * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>{props}</wps:spPr><wps:txbx>{content(word)}</wps:txbx>
<wps:bodyPr lIns="76200" tIns="76200" rIns="76200" bIns="76200"/></wps:wsp>
</a:graphicData></a:graphic></wp:anchor></w:drawing>"""
    return (f'<w:r><mc:AlternateContent><mc:Choice Requires="wps">{choice}</mc:Choice>'
            f'<mc:Fallback>{vml(n, x, y, word, fallback_attrs)}</mc:Fallback></mc:AlternateContent></w:r>')


NO_LINE = '<a:ln><a:noFill/></a:ln>'
BOXES = [
    box(1, 72, 72, "Yellow", '<a:solidFill><a:srgbClr val="FFFF00"/></a:solidFill>' + NO_LINE),
    box(2, 72, 200, "Blue", '<a:solidFill><a:srgbClr val="FFFFFF"/></a:solidFill>' + NO_LINE,
        'stroked="t" strokecolor="#0000ff" strokeweight="3pt"'),
    box(3, 72, 328, "Red", '<a:solidFill><a:srgbClr val="FFFFFF"/></a:solidFill>'
        '<a:ln w="25400"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:ln>'),
    box(4, 72, 456, "Bare", ''),
    f'<w:r>{vml(5, 360, 72, "Plain")}</w:r>',
]

document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {NS}><w:body>
<w:p><w:r><w:t>Boxes written twice</w:t></w:r>{"".join(BOXES)}</w:p>
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out_dir, "xml_choice_lines.docx"), document)

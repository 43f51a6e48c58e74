#!/usr/bin/python3
"""Writes pydocx_textbox_place.docx: a python-docx document whose paragraphs anchor floating text
boxes written by hand as DrawingML anchors (and one as VML), for the end-to-end placement tests.
Page: Letter, margins 1.5 inches at the left, 0.5 inch at the right, 1 inch at top and bottom, so
the middle of the margins (x 342 pt) is not the middle of the page (x 306 pt). Paragraphs have no
space before or after; each case stands on a page of its own.

  1. "AboveBox": a box the text wraps beside (wrapSquare) centred in the column, 14.4 pt below the
     paragraph's top, 2 inches wide in its extent but 40 % of the margins' width (187.2 pt), one
     line of text ("CentreCol") and an extent 1 inch tall, fitted to its text (a:spAutoFit).
  2. "PageMid", "MarginMid" and "PageRight": boxes in front of the text (wrapNone), 2 inches wide,
     centred on the page, centred in the margins and at the page's right edge.
  3. "Beside": a box the text wraps beside at the right of the margins (positionH margin, right).
  4. "FitOne" to "FitFive": a box of five paragraphs, 3 inches tall in its extent, fitted to its
     text; a VML box of one line ("VmlFit"), 100 pt tall in its style, with
     v:textbox style="mso-fit-shape-to-text:t".
Usage: make_pydocx_textbox_place.py OUTPUT_DIR
"""
import os
import sys

from docx import Document
from docx.enum.text import WD_BREAK
from docx.oxml import parse_xml
from docx.shared import Inches, Pt

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:wp14="http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word"')
EMU = 12700  # a point
_ids = [0]


def para_xml(text):
    return (f'<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>'
            f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r></w:p>')


def anchor(texts, wrap, pos_h, pos_v, width_pt, height_pt, autofit=False, pct_width=None):
    """A run holding a wps text box anchored with the given wrap element and positions."""
    _ids[0] += 1
    body = "".join(para_xml(t) for t in texts)
    fit = "<a:spAutoFit/>" if autofit else "<a:noAutofit/>"
    pct = (f'<wp14:sizeRelH relativeFrom="margin"><wp14:pctWidth>{pct_width}</wp14:pctWidth></wp14:sizeRelH>'
           if pct_width else "")
    cx, cy = int(width_pt * EMU), int(height_pt * EMU)
    return parse_xml(
        f'<w:r {NS}><w:drawing><wp:anchor distT="45720" distB="45720" distL="114300" distR="114300" '
        f'simplePos="0" relativeHeight="{_ids[0]}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
        f'<wp:simplePos x="0" y="0"/>{pos_h}{pos_v}<wp:extent cx="{cx}" cy="{cy}"/>'
        f'<wp:effectExtent l="0" t="0" r="0" b="0"/>{wrap}<wp:docPr id="{_ids[0]}" name="Box {_ids[0]}"/>'
        f'<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
        f'<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/>'
        f'</a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="FFFFFF"/>'
        f'</a:solidFill><a:ln w="12700"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln></wps:spPr>'
        f'<wps:txbx><w:txbxContent>{body}</w:txbxContent></wps:txbx>'
        f'<wps:bodyPr lIns="91440" tIns="45720" rIns="91440" bIns="45720" anchor="t">{fit}</wps:bodyPr>'
        f'</wps:wsp></a:graphicData></a:graphic>{pct}</wp:anchor></w:drawing></w:r>')


def vml_box(text, width_pt, height_pt):
    """A run holding a VML text box in front of the text that fits its text."""
    _ids[0] += 1
    style = (f"position:absolute;margin-left:0;margin-top:0;width:{width_pt}pt;height:{height_pt}pt;"
             f"z-index:{_ids[0]};mso-position-horizontal:absolute;mso-position-horizontal-relative:margin;"
             "mso-position-vertical:absolute;mso-position-vertical-relative:text")
    return parse_xml(
        f'<w:r {NS}><w:pict><v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" '
        f'path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path gradientshapeok="t" '
        f'o:connecttype="rect"/></v:shapetype><v:shape id="vml{_ids[0]}" type="#_x0000_t202" style="{style}" '
        f'strokecolor="black" strokeweight="1pt"><v:textbox style="mso-fit-shape-to-text:t"><w:txbxContent>'
        f'{para_xml(text)}</w:txbxContent></v:textbox></v:shape></w:pict></w:r>')


def h(rel, align=None, offset_pt=None):
    inner = f"<wp:align>{align}</wp:align>" if align else f"<wp:posOffset>{int(offset_pt * EMU)}</wp:posOffset>"
    return f'<wp:positionH relativeFrom="{rel}">{inner}</wp:positionH>'


def v(rel, offset_pt):
    return f'<wp:positionV relativeFrom="{rel}"><wp:posOffset>{int(offset_pt * EMU)}</wp:posOffset></wp:positionV>'


SQUARE = '<wp:wrapSquare wrapText="bothSides"/>'
NONE = "<wp:wrapNone/>"

doc = Document()
section = doc.sections[0]
section.page_width, section.page_height = Inches(8.5), Inches(11)
section.left_margin, section.right_margin = Inches(1.5), Inches(0.5)
section.top_margin = section.bottom_margin = Inches(1)
style = doc.styles["Normal"]
style.paragraph_format.space_before = style.paragraph_format.space_after = Pt(0)
style.font.size = Pt(11)


def paragraph(text, *runs):
    p = doc.add_paragraph()
    for r in runs:
        p._p.append(r)
    p.add_run(text)
    return p


def new_page():
    doc.add_paragraph().add_run().add_break(WD_BREAK.PAGE)


paragraph("AboveBox", anchor(["CentreCol"], SQUARE, h("column", "center"), v("paragraph", 14.4), 144, 72,
                             autofit=True, pct_width=40000))
new_page()
paragraph("Front", anchor(["PageMid"], NONE, h("page", "center"), v("paragraph", 0), 144, 36))
for _ in range(5):
    doc.add_paragraph("")
paragraph("Front", anchor(["MarginMid"], NONE, h("margin", "center"), v("paragraph", 0), 144, 36))
for _ in range(5):
    doc.add_paragraph("")
paragraph("Front", anchor(["PageRight"], NONE, h("page", "right"), v("paragraph", 0), 144, 36))
new_page()
paragraph("Beside", anchor(["Narrow"], SQUARE, h("margin", "right"), v("paragraph", 0), 72, 36))
new_page()
paragraph("FiveLines", anchor(["FitOne", "FitTwo", "FitThree", "FitFour", "FitFive"], NONE,
                              h("margin", None, 0), v("paragraph", 0), 144, 216, autofit=True))
for _ in range(20):
    doc.add_paragraph("")
paragraph("VmlAnchor", vml_box("VmlFit", 144, 100))

out = os.path.join(sys.argv[1], "pydocx_textbox_place.docx")
doc.save(out)
print(out)

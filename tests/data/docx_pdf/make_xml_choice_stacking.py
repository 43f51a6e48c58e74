#!/usr/bin/python3
"""Writes xml_choice_stacking.docx: hand-written WordprocessingML in which text boxes written twice
(an mc:AlternateContent of a word-processing shape and its VML fallback, the VML being what is
read) overlap black pictures anchored as DrawingML, each in a paragraph of its own. The pictures
stack by their anchors' relativeHeight; a box's VML may leave its z-index out, as some producers
write it, and then its shape's relativeHeight is its place among them. Page: US Letter; every
picture is 200 x 100 pt, every box 100 x 50 pt with a yellow FFFF00 fill, placed on the page.

  1. Picture at (72, 72), relativeHeight 2; box at (122, 97), relativeHeight 3, no z-index in its
     VML: the box stands over the picture (yellow at (172, 122)).
  2. Picture at (72, 272), relativeHeight 5; box at (122, 297), relativeHeight 1, no z-index: the
     picture covers the box (black at (172, 322)).
  3. Picture at (72, 472), relativeHeight 5; box at (122, 497), relativeHeight 1, but z-index 9 in
     its VML: what the VML states stands, the box over the picture (yellow at (172, 522)).

Usage: make_xml_choice_stacking.py OUTPUT_DIR
"""
import os
import sys

from docx_package import EMU, black_png, write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
      'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word" mc:Ignorable="w14"')


def anchor(n, height, x, y, w, h, graphic):
    return (f'<wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="{height}" '
            'behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
            f'<wp:positionH relativeFrom="page"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>'
            f'<wp:positionV relativeFrom="page"><wp:posOffset>{y * EMU}</wp:posOffset></wp:positionV>'
            f'<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>'
            f'<wp:docPr id="{n}" name="Drawing {n}"/><a:graphic>{graphic}</a:graphic></wp:anchor>')


def picture(n, height, x, y):
    return ('<w:p><w:r><w:drawing>' + anchor(n, height, x, y, 200, 100,
            '<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>'
            f'<pic:nvPicPr><pic:cNvPr id="{n}" name="black.png"/><pic:cNvPicPr/></pic:nvPicPr>'
            '<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
            f'<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{200 * EMU}" cy="{100 * EMU}"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>')
            + '</w:drawing></w:r></w:p>')


def box(n, height, x, y, z_index=""):
    text = '<w:txbxContent><w:p><w:r><w:t>Box</w:t></w:r></w:p></w:txbxContent>'
    shape = ('<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp>'
             f'<wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{100 * EMU}" '
             f'cy="{50 * EMU}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill>'
             '<a:srgbClr val="FFFF00"/></a:solidFill><a:ln><a:noFill/></a:ln></wps:spPr>'
             f'<wps:txbx>{text}</wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData>')
    vml = (f'<w:pict><v:rect id="Box{n}" fillcolor="#FFFF00" stroked="f" style="position:absolute;{z_index}'
           f'margin-left:{x}pt;margin-top:{y}pt;width:100pt;height:50pt;mso-position-horizontal-relative:page;'
           f'mso-position-vertical-relative:page"><v:textbox>{text}</v:textbox><w10:wrap type="none"/>'
           '</v:rect></w:pict>')
    return (f'<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing>'
            f'{anchor(n, height, x, y, 100, 50, shape)}</w:drawing></mc:Choice>'
            f'<mc:Fallback>{vml}</mc:Fallback></mc:AlternateContent></w:r></w:p>')


body = [picture(1, 2, 72, 72), box(2, 3, 122, 97),
        picture(3, 5, 72, 272), box(4, 1, 122, 297),
        picture(5, 5, 72, 472), box(6, 1, 122, 497, "z-index:9;")]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {NS}><w:body>' + "".join(body)
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" '
            'w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_choice_stacking.docx"), document,
           images=[("rIdImg", "media/black.png", "image/png", black_png())])

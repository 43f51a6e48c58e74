#!/usr/bin/python3
"""Writes xml_choice_group_wrap.docx: hand-written WordprocessingML in which groups are written
twice, an mc:AlternateContent of a word-processing group (wpg, not read) and its VML v:group
fallback, which is what is read. The anchors of the groups name their wrap and stacking; the VML
groups state no wrap of their own (each of their rectangles carries a w10:wrap, which counts for
nothing inside a group) and no z-index, as some producers write them. Page: US Letter, 72 pt
margins, 11 pt text.

  1. A 150 x 100 pt white group at the column's left, at its paragraph's top, wrapSquare on both
     sides with 9 pt between it and the text: the paragraph's "Alpha" words run beside it, from
     231 pt across, until they pass its bottom.
  2. The same, but the VML group states w10:wrap type="none": what the VML states stands, the
     group is in front of the text, and the "Bravo" words run from the column's left edge.
  3. A one-cell table whose paragraph anchors a 120 x 80 pt group laid out in the cell, wrapSquare:
     the "Cell" text runs beside it and the row grows to hold it, so "After", the paragraph after
     the table, stands below it.
  4. Black 200 x 80 pt pictures anchored on the page at (300, 560) and (300, 660), relativeHeight
     5, each overlapped by a 100 x 40 pt yellow FFFF00 group 20 pt in and 20 pt down:
     the first group's anchor has relativeHeight 6 and its VML no z-index, so it stands in front
     (yellow at (370, 600)); the second's anchor has relativeHeight 9 but its VML states z-index 1,
     which stands, so the picture covers it (black at (370, 700)).

Usage: make_xml_choice_group_wrap.py OUTPUT_DIR
"""
import os
import sys

from docx_package import EMU, black_png, plain_styles, write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
      'xmlns:wpg="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup" '
      'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word" mc:Ignorable="w14"')


def anchor(n, height, place, w, h, wrap, graphic):
    """place: (x, y) on the page, or None for the column's left at the paragraph's top."""
    if place:
        pos = (f'<wp:positionH relativeFrom="page"><wp:posOffset>{place[0] * EMU}</wp:posOffset></wp:positionH>'
               f'<wp:positionV relativeFrom="page"><wp:posOffset>{place[1] * EMU}</wp:posOffset></wp:positionV>')
    else:
        pos = ('<wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>'
               '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>')
    return (f'<wp:anchor distT="0" distB="0" distL="{9 * EMU}" distR="{9 * EMU}" simplePos="0" '
            f'relativeHeight="{height}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
            f'<wp:simplePos x="0" y="0"/>{pos}<wp:extent cx="{w * EMU}" cy="{h * EMU}"/>'
            f'<wp:effectExtent l="0" t="0" r="0" b="0"/>{wrap}<wp:docPr id="{n}" name="Drawing {n}"/>'
            f'<a:graphic>{graphic}</a:graphic></wp:anchor>')


def picture(n, x, y):
    return ('<w:p><w:r><w:drawing>' + anchor(n, 5, (x, y), 200, 80, '<wp:wrapNone/>',
            '<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>'
            f'<pic:nvPicPr><pic:cNvPr id="{n}" name="black.png"/><pic:cNvPicPr/></pic:nvPicPr>'
            '<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
            f'<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{200 * EMU}" cy="{80 * EMU}"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>')
            + '</w:drawing></w:r></w:p>')


def group(n, height, w, h, fill, place=None, wrap='<wp:wrapSquare wrapText="bothSides"/>', vml_wrap="",
          z_index=""):
    """A run holding the group written twice; vml_wrap is the VML group's own w10:wrap, if any."""
    shape = (f'<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{w * EMU}" '
             f'cy="{h * EMU}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill>'
             f'<a:srgbClr val="{fill}"/></a:solidFill></wps:spPr><wps:bodyPr/></wps:wsp>')
    wgp = ('<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"><wpg:wgp>'
           f'<wpg:cNvGrpSpPr/><wpg:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/>'
           f'<a:chOff x="0" y="0"/><a:chExt cx="{w * EMU}" cy="{h * EMU}"/></a:xfrm></wpg:grpSpPr>{shape}'
           '</wpg:wgp></a:graphicData>')
    if place:
        at = (f'margin-left:{place[0]}pt;margin-top:{place[1]}pt;mso-position-horizontal-relative:page;'
              'mso-position-vertical-relative:page')
    else:
        at = 'margin-left:0;margin-top:0;mso-position-horizontal-relative:text;mso-position-vertical-relative:text'
    # The rectangles' own wraps: inside a group only the group's counts.
    vml = (f'<w:pict><v:group id="Group{n}" style="position:absolute;{z_index}width:{w}pt;height:{h}pt;{at}" '
           f'coordsize="{w},{h}"><v:rect id="Box{n}" style="position:absolute;left:0;top:0;width:{w};height:{h}" '
           f'fillcolor="#{fill}" strokecolor="black"><w10:wrap type="square"/></v:rect>'
           f'<v:rect id="Bar{n}" style="position:absolute;left:0;top:{h - 10};width:{w};height:10" '
           f'fillcolor="#4472C4" stroked="f"><w10:wrap type="square"/></v:rect>{vml_wrap}</v:group></w:pict>')
    return (f'<w:r><mc:AlternateContent><mc:Choice Requires="wpg"><w:drawing>'
            f'{anchor(n, height, place, w, h, wrap, wgp)}</w:drawing></mc:Choice>'
            f'<mc:Fallback>{vml}</mc:Fallback></mc:AlternateContent></w:r>')


def text(word, count):
    return f'<w:r><w:t xml:space="preserve">{" ".join([word] * count)}</w:t></w:r>'


cell = (f'<w:tbl><w:tblPr><w:tblW w:w="{400 * 20}" w:type="dxa"/><w:tblLayout w:type="fixed"/></w:tblPr>'
        f'<w:tblGrid><w:gridCol w:w="{400 * 20}"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="{400 * 20}" '
        f'w:type="dxa"/></w:tcPr><w:p>{group(3, 4, 120, 80, "FFFFFF")}{text("Cell", 3)}</w:p></w:tc></w:tr>'
        '</w:tbl>')
NO_WRAP = '<w10:wrap type="none"/>'
body = [f'<w:p>{group(1, 3, 150, 100, "FFFFFF")}{text("Alpha", 100)}</w:p>',
        f'<w:p>{group(2, 3, 150, 100, "FFFFFF", vml_wrap=NO_WRAP)}{text("Bravo", 60)}</w:p>',
        '<w:p/>', cell, f'<w:p>{text("After", 1)}</w:p>',
        picture(4, 300, 560), f'<w:p>{group(5, 6, 100, 40, "FFFF00", (320, 580), "<wp:wrapNone/>")}</w:p>',
        picture(6, 300, 660),
        f'<w:p>{group(7, 9, 100, 40, "FFFF00", (320, 680), "<wp:wrapNone/>", z_index="z-index:1;")}</w:p>']
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {NS}><w:body>' + "".join(body)
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" '
            'w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_choice_group_wrap.docx"), document,
           parts=[("styles", plain_styles())],
           images=[("rIdImg", "media/black.png", "image/png", black_png())])

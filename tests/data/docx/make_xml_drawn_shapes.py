#!/usr/bin/python3
"""Writes xml_roundtrip_drawn_shapes.docx: hand-written WordprocessingML holding drawings without a
text box of every kind the reader keeps, for the round-trip tests (open, save, open again) and the
PDF of the saved file. Boxes are in points from the page's top left (US Letter) unless said.

  VML, floating over the text:
    line           from 72,96 to 252,136, dark red C00000, 3 pt, dashed
    oval           324,72 120 x 80, not filled, outline blue 0070C0 2 pt long dash-dot, turned 30 degrees
    free-form      72,180 150 x 150, a pentagon drawn by a path of its own (no shape type),
                   purple 7030A0, outline black with doubled lines
    arrow          324,180 150 x 100, a shape type of its own with formulas, adjust values, a
                   text-box rectangle and a handle; the shape sets its first adjust value (a longer
                   head) itself; orange FFC000
    open path      72,380 150 x 60, a zig-zag path not filled, arrow heads at both ends
    behind text    324,380 150 x 60, a rounded rectangle behind the text, green 00B050
  VML, wrapped:    a rounded rectangle 100 x 60 kept to the right of the paragraph it wraps
  VML, in line:    a triangle path of its own 20 x 20, grey 808080, in the second paragraph
  DrawingML (wps, without alternate content or a text box):
    ellipse        324,500 120 x 80 anchored to the page, light blue 00B0F0, outline 1 pt black
    rounded rect   in the line of the third paragraph, 60 x 30, pink FF66CC, no outline
  Header:          a diamond path of its own 40 x 40 behind the header's text, teal 008080.

Usage: make_xml_drawn_shapes.py OUTPUT_DIR
"""
import os
import sys

import make_xml_roundtrip_fixtures as base

base.NS += (' xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"')
EMU = 12700


def page_style(x, y, w, h, z=1, extra=""):
    return (f"position:absolute;margin-left:{x}pt;margin-top:{y}pt;width:{w}pt;height:{h}pt;z-index:{z};"
            f"mso-position-horizontal-relative:page;mso-position-vertical-relative:page{extra}")


def pict(vml):
    return f"<w:r><w:pict>{vml}</w:pict></w:r>"


ARROW_TYPE = (
    '<v:shapetype id="RightArrow1" coordsize="21600,21600" adj="16200,5400" '
    'path="m@0,l@0@1,0@1,0@2@0@2@0,21600,21600,10800xe">'
    '<v:formulas><v:f eqn="val #0"/><v:f eqn="val #1"/><v:f eqn="sum height 0 #1"/>'
    '<v:f eqn="sum 10800 0 #1"/><v:f eqn="sum width 0 #0"/><v:f eqn="prod @4 @3 10800"/>'
    '<v:f eqn="sum width 0 @5"/></v:formulas>'
    '<v:path o:connecttype="custom" o:connectlocs="@0,0;0,10800;@0,21600;21600,10800" '
    'textboxrect="0,@1,@6,@2"/>'
    '<v:handles><v:h position="#0,#1" xrange="0,21600" yrange="0,10800"/></v:handles></v:shapetype>')


def wps(prst, fill, line, cx, cy):
    return (f'<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
            f'<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'
            f'<a:prstGeom prst="{prst}"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="{fill}"/></a:solidFill>'
            f'{line}</wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>')


def drawn_shapes(out):
    floating = (
        pict('<v:line id="Line1" style="position:absolute;z-index:1;mso-position-horizontal-relative:page;'
             'mso-position-vertical-relative:page" from="72pt,96pt" to="252pt,136pt" strokecolor="#C00000" '
             'strokeweight="3pt"><v:stroke dashstyle="dash"/></v:line>')
        + pict(f'<v:oval id="Oval1" style="{page_style(324, 72, 120, 80, 2, ";rotation:30")}" filled="f" '
               'strokecolor="#0070C0" strokeweight="2pt"><v:stroke dashstyle="longDashDot"/></v:oval>')
        + pict(f'<v:shape id="Pentagon1" coordsize="1000,1000" path="m500,l1000,400,800,1000,200,1000,,400xe" '
               f'style="{page_style(72, 180, 150, 150, 3)}" fillcolor="#7030A0" strokecolor="black" '
               'strokeweight="1.5pt"><v:stroke linestyle="thinThin"/></v:shape>')
        + pict(ARROW_TYPE + f'<v:shape id="Arrow1" type="#RightArrow1" adj="18000" '
               f'style="{page_style(324, 180, 150, 100, 4)}" fillcolor="#FFC000" strokecolor="black" '
               'alt="Title: Onward - Description: An arrow pointing right"/>')
        + pict(f'<v:shape id="Zigzag1" coordsize="21600,21600" path="m,l7200,21600,14400,,21600,21600e" '
               f'style="{page_style(72, 380, 150, 60, 5)}" filled="f" strokecolor="black" strokeweight="1pt">'
               '<v:stroke startarrow="oval" endarrow="classic" endarrowlength="long" endarrowwidth="wide"/>'
               '</v:shape>')
        + pict(f'<v:roundrect id="Behind1" style="{page_style(324, 380, 150, 60, -251658240)}" arcsize="30%" '
               'fillcolor="#00B050" stroked="f"/>')
        + '<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="9" '
        'behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
        f'<wp:positionH relativeFrom="page"><wp:posOffset>{324 * EMU}</wp:posOffset></wp:positionH>'
        f'<wp:positionV relativeFrom="page"><wp:posOffset>{500 * EMU}</wp:posOffset></wp:positionV>'
        f'<wp:extent cx="{120 * EMU}" cy="{80 * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>'
        '<wp:docPr id="9" name="Ellipse 9"/>'
        + wps("ellipse", "00B0F0", '<a:ln w="12700"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln>',
              120 * EMU, 80 * EMU)
        + '</wp:anchor></w:drawing></w:r>')
    wrapped = pict(
        '<v:roundrect id="Side1" style="position:absolute;margin-left:0;margin-top:6pt;width:100pt;height:60pt;'
        'z-index:7;mso-position-horizontal:right;mso-position-horizontal-relative:margin;'
        'mso-position-vertical-relative:paragraph" arcsize="20%" fillcolor="#FFFF00" strokecolor="black">'
        '<w10:wrap type="square"/></v:roundrect>')
    in_line = pict(
        '<v:shape id="Tri1" coordsize="21600,21600" path="m10800,l,21600r21600,xe" '
        'style="width:20pt;height:20pt" fillcolor="#808080" stroked="f"/>')
    drawing_inline = (
        '<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">'
        f'<wp:extent cx="{60 * EMU}" cy="{30 * EMU}"/><wp:docPr id="10" name="Rounded 10"/>'
        + wps("roundRect", "FF66CC", '<a:ln><a:noFill/></a:ln>', 60 * EMU, 30 * EMU)
        + '</wp:inline></w:drawing></w:r>')
    body = (
        '<w:p><w:r><w:t>Drawn shapes without text boxes.</w:t></w:r>' + floating + '</w:p>'
        + '<w:p>' + wrapped + '<w:r><w:t xml:space="preserve">A paragraph wrapping a box kept to its right, '
        'and a small triangle in the line: </w:t></w:r>' + in_line + '</w:p>'
        + '<w:p><w:r><w:t xml:space="preserve">A rounded rectangle drawn in DrawingML in the line: </w:t></w:r>'
        + drawing_inline + '</w:p>'
        + base.sect("rIdH1"))
    header = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:hdr {base.NS}><w:p>'
              + pict('<v:shape id="Diamond1" coordsize="2,2" path="m1,l2,1,1,2,,1xe" '
                     'style="position:absolute;margin-left:0;margin-top:0;width:40pt;height:40pt;z-index:-251657216;'
                     'mso-position-horizontal-relative:margin;mso-position-vertical-relative:paragraph" '
                     'fillcolor="#008080" stroked="f"/>')
              + '<w:r><w:t>Drawn shapes</w:t></w:r></w:p></w:hdr>')
    base.package(os.path.join(out, "xml_roundtrip_drawn_shapes.docx"), body, base.STYLES,
                 [("rIdH1", "header", "header1.xml")], {"word/header1.xml": header})


if __name__ == "__main__":
    drawn_shapes(sys.argv[1])

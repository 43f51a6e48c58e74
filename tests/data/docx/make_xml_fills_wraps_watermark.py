#!/usr/bin/python3
"""Writes xml_roundtrip_fills_wraps_watermark.docx: hand-written WordprocessingML holding the VML
drawings whose fills, wrap distances, places, stacking and faces a save used to drop, for the
round-trip tests (open, save, open again). Boxes are in points.

  Header:     a watermark: the text path "DRAFT" 400 x 120, turned 315 degrees, centred on the
              margins behind the text (z-index -251658752), filled E4E4E4 at half opacity, in
              Arial bold italic.
  Body:
    text box  180 x 60, square-wrapped with the text on both sides, placed at 45% of the page's
              width and 30% of its height, 3.6 pt from the text above and below and 9 pt beside,
              stacked at 251659264, black outline.
    rectangle with a text box, 300 x 200 on the page behind the text (z-index -251654656), filled
              with a linear blend from 9CC2E5 through 5B9BD5 at a quarter to DEEAF6 at 60 degrees.
    rounded   rectangle 120 x 80 on the page in front of the text, stacked at 251660288, filled
              with a radial blend from FFFFFF at its centre (a third across, two thirds down) to
              C00000, at 40% opacity, 6 pt from the text on every side.
    picture   frame in the line (w:object: a v:shape of the picture-frame type, which draws no
              outline) showing a 4 x 2 pixel blue PNG, 96 x 48.

Usage: make_xml_fills_wraps_watermark.py OUTPUT_DIR
"""
import os
import sys

import make_xml_roundtrip_fixtures as base

WATERMARK_TYPE = (
    '<v:shapetype id="_x0000_t136" coordsize="21600,21600" o:spt="136" adj="10800" '
    'path="m@7,l@8,m@5,21600l@6,21600e"><v:formulas><v:f eqn="sum #0 0 10800"/><v:f eqn="prod #0 2 1"/>'
    '<v:f eqn="sum 21600 0 @1"/><v:f eqn="sum 0 0 @2"/><v:f eqn="sum 21600 0 @3"/><v:f eqn="if @0 @3 0"/>'
    '<v:f eqn="if @0 21600 @1"/><v:f eqn="if @0 0 @2"/><v:f eqn="if @0 @4 21600"/><v:f eqn="mid @5 @6"/>'
    '<v:f eqn="mid @8 @5"/><v:f eqn="mid @7 @8"/><v:f eqn="mid @6 @7"/><v:f eqn="sum @6 0 @5"/></v:formulas>'
    '<v:path textpathok="t" o:connecttype="custom" o:connectlocs="@9,0;@10,10800;@11,21600;@12,10800" '
    'o:connectangles="270,180,90,0"/><v:textpath on="t" fitshape="t"/>'
    '<o:lock v:ext="edit" text="t" shapetype="t"/></v:shapetype>')

TEXT_BOX_TYPE = (
    '<v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe">'
    '<v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>')

FRAME_TYPE = (
    '<v:shapetype id="_x0000_t75" coordsize="21600,21600" o:spt="75" o:preferrelative="t" '
    'path="m@4@5l@4@11@9@11@9@5xe" filled="f" stroked="f"><v:stroke joinstyle="miter"/>'
    '<v:formulas><v:f eqn="if lineDrawn pixelLineWidth 0"/><v:f eqn="sum @0 1 0"/><v:f eqn="sum 0 0 @1"/>'
    '<v:f eqn="prod @2 1 2"/><v:f eqn="prod @3 21600 pixelWidth"/><v:f eqn="prod @3 21600 pixelHeight"/>'
    '<v:f eqn="sum @0 0 1"/><v:f eqn="prod @6 1 2"/><v:f eqn="prod @7 21600 pixelWidth"/>'
    '<v:f eqn="sum @8 21600 0"/><v:f eqn="prod @7 21600 pixelHeight"/><v:f eqn="sum @10 21600 0"/></v:formulas>'
    '<v:path o:extrusionok="f" gradientshapeok="t" o:connecttype="rect"/><o:lock v:ext="edit" aspectratio="t"/>'
    '</v:shapetype>')


def pict(vml):
    return f"<w:r><w:pict>{vml}</w:pict></w:r>"


def box_text(text):
    return f'<v:textbox><w:txbxContent>{base.para(text)}</w:txbxContent></v:textbox>'


def fills_wraps_watermark(out):
    watermark = pict(
        WATERMARK_TYPE + '<v:shape id="PowerPlusWaterMarkObject1" o:spid="_x0000_s2049" type="#_x0000_t136" '
        'style="position:absolute;margin-left:0;margin-top:0;width:400pt;height:120pt;rotation:315;'
        'z-index:-251658752;mso-position-horizontal:center;mso-position-horizontal-relative:margin;'
        'mso-position-vertical:center;mso-position-vertical-relative:margin" o:allowincell="f" '
        'fillcolor="#e4e4e4" stroked="f"><v:fill opacity=".5"/>'
        '<v:textpath style="font-family:&quot;Arial&quot;;font-size:1pt;font-weight:bold;font-style:italic" '
        'string="DRAFT"/><w10:wrap anchorx="margin" anchory="margin"/></v:shape>')
    header = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:hdr {base.NS}><w:p>'
              + watermark + '<w:r><w:t>Fills, wraps and a watermark</w:t></w:r></w:p></w:hdr>')
    wrapped = pict(
        TEXT_BOX_TYPE + '<v:shape id="Wrapped1" type="#_x0000_t202" style="position:absolute;margin-left:0;'
        'margin-top:0;width:180pt;height:60pt;z-index:251659264;mso-wrap-distance-left:9pt;'
        'mso-wrap-distance-top:3.6pt;mso-wrap-distance-right:9pt;mso-wrap-distance-bottom:3.6pt;'
        'mso-left-percent:450;mso-top-percent:300;mso-position-horizontal-relative:page;'
        'mso-position-vertical-relative:page" strokecolor="black" strokeweight=".75pt">'
        + box_text("A box placed by shares of the page") + '<w10:wrap type="square"/></v:shape>')
    blend = pict(
        '<v:rect id="Blend1" style="position:absolute;margin-left:72pt;margin-top:400pt;width:300pt;'
        'height:200pt;z-index:-251654656;mso-position-horizontal-relative:page;'
        'mso-position-vertical-relative:page" fillcolor="#9cc2e5" stroked="f">'
        '<v:fill type="gradient" color2="#deeaf6" colors="0 #9cc2e5;.25 #5b9bd5;1 #deeaf6" angle="60"/>'
        + box_text("A box behind the text, filled with a blend") + '</v:rect>')
    radial = pict(
        '<v:roundrect id="Radial1" style="position:absolute;margin-left:400pt;margin-top:400pt;width:120pt;'
        'height:80pt;z-index:251660288;mso-wrap-distance-left:6pt;mso-wrap-distance-top:6pt;'
        'mso-wrap-distance-right:6pt;mso-wrap-distance-bottom:6pt;mso-position-horizontal-relative:page;'
        'mso-position-vertical-relative:page" arcsize="20%" fillcolor="#c00000" strokecolor="black">'
        '<v:fill type="gradientRadial" color2="#ffffff" opacity=".4" focusposition=".33333,.66667"/>'
        '</v:roundrect>')
    frame = (
        '<w:r><w:object w:dxaOrig="1920" w:dyaOrig="960">' + FRAME_TYPE
        + '<v:shape id="Frame1" type="#_x0000_t75" style="width:96pt;height:48pt" o:ole="">'
        '<v:imagedata r:id="rIdImg1" o:title=""/></v:shape></w:object></w:r>')
    body = (
        '<w:p>' + wrapped + blend + radial + '<w:r><w:t xml:space="preserve">A paragraph beside a text box '
        'placed by shares of the page, over a box filled with a blend, under a rounded rectangle filled '
        'with a radial blend one sees through.</w:t></w:r></w:p>'
        + '<w:p><w:r><w:t xml:space="preserve">A picture frame in the line: </w:t></w:r>' + frame + '</w:p>'
        + base.sect("rIdH1"))
    base.package(os.path.join(out, "xml_roundtrip_fills_wraps_watermark.docx"), body, base.STYLES,
                 [("rIdH1", "header", "header1.xml"), ("rIdImg1", "image", "media/frame1.png")],
                 {"word/header1.xml": header, "word/media/frame1.png": base.png(4, 2, (0x1F, 0x4E, 0x9A))})


if __name__ == "__main__":
    fills_wraps_watermark(sys.argv[1])

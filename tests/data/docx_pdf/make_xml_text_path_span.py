#!/usr/bin/python3
"""Writes xml_text_path_span.docx: hand-written WordprocessingML whose body holds one unturned VML
text-path shape (the WordArt shape type, fitted to its box) in front of the text. The page is
400 x 200 pt without margins' text beyond one short paragraph.

  Text path: "HIH" in black, a box 300 x 60 pt placed from the page at (50, 70) pt.

Letters such as "H" keep room of their own on both sides (side bearings): a text path that fits
its shape stretches the letters themselves out to the box's left and right edges.

Usage: make_xml_text_path_span.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word"')

SHAPETYPE = (
    '<v:shapetype id="_x0000_t136" coordsize="21600,21600" o:spt="136" adj="10800" '
    'path="m@7,l@8,m@5,21600l@6,21600e"><v:formulas><v:f eqn="sum #0 0 10800"/>'
    '<v:f eqn="prod #0 2 1"/><v:f eqn="sum 21600 0 @1"/><v:f eqn="sum 0 0 @2"/>'
    '<v:f eqn="sum 21600 0 @3"/><v:f eqn="if @0 @3 0"/><v:f eqn="if @0 21600 @1"/>'
    '<v:f eqn="if @0 0 @2"/><v:f eqn="if @0 @4 21600"/><v:f eqn="mid @5 @6"/><v:f eqn="mid @8 @5"/>'
    '<v:f eqn="mid @7 @8"/><v:f eqn="mid @6 @7"/><v:f eqn="sum @6 0 @5"/></v:formulas>'
    '<v:path textpathok="t" o:connecttype="custom" o:connectlocs="@9,0;@10,10800;@11,21600;@12,10800" '
    'o:connectangles="270,180,90,0"/><v:textpath on="t" fitshape="t"/>'
    '<o:lock v:ext="edit" text="t" shapetype="t"/></v:shapetype>')

STYLE = ("position:absolute;margin-left:50pt;margin-top:70pt;width:300pt;height:60pt;z-index:251659264;"
         "mso-position-horizontal:absolute;mso-position-horizontal-relative:page;"
         "mso-position-vertical:absolute;mso-position-vertical-relative:page")

SHAPE = (f'<w:r><w:pict>{SHAPETYPE}<v:shape id="WordArt1" o:spid="_x0000_s1025" type="#_x0000_t136" '
         f'style="{STYLE}" fillcolor="black" stroked="f"><v:textpath '
         'style="font-family:&quot;Liberation Sans&quot;;font-size:1pt" string="HIH"/></v:shape></w:pict></w:r>')

document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            f'<w:p><w:r><w:t>x</w:t></w:r>{SHAPE}</w:p>'
            '<w:sectPr><w:pgSz w:w="8000" w:h="4000"/><w:pgMar w:top="400" w:right="400" '
            'w:bottom="400" w:left="400" w:header="200" w:footer="200" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_text_path_span.docx")
write_docx(out, document)
print(out)

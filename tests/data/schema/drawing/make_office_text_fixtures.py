#!/usr/bin/python3
"""Opt-in (not run by ./test.sh): has LibreOffice headless (Debian libreoffice-impress-nogui)
export a small flat ODP to PPTX and keeps the DrawingML it writes for text and geometry as
fixtures, one element per line:

- office_text_run_properties.xml: the a:rPr and a:endParaRPr of formatted text (bold, italic,
  underline, colour, size, fonts) and of a hyperlink;
- office_paragraph_properties_lists_spacing.xml: the a:pPr of a bulleted and a numbered list and
  of a paragraph with proportional line spacing and paragraph spacing (the source has a
  paragraph with tab stops too; the exporter of LibreOffice 7.4 leaves them out, a later one
  may write its a:tabLst);
- office_custom_geometry_polygon.xml: the definitions inside the a:custGeom of a freeform
  polygon (guides, handles, connection sites, text rectangle, paths);
- office_text_autofit.xml: the autofit elements of the text frames and of a shape that grows
  with its text;
- office_non_visual_properties.xml: the p:cNvPr of every shape;
- office_shapes_with_text.xml: every p:sp of the slide (text frames, a growing shape and the
  freeform) with its non-visual part, shape properties, style and text body.

Each distinct element is kept once, in the order of the slide.

The tests read and round-trip these files when they exist and skip otherwise.
Usage: make_office_text_fixtures.py (writes next to itself).
"""

import os
import re
import sys

from make_office_fixtures import office_export

HERE = os.path.dirname(os.path.abspath(__file__))

FODP = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.3"
 office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:automatic-styles>
  <style:page-layout style:name="PM1">
   <style:page-layout-properties fo:page-width="28cm" fo:page-height="15.75cm"/>
  </style:page-layout>
  <style:style style:name="grow" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="none" draw:auto-grow-height="true"
    draw:auto-grow-width="false" fo:min-height="1cm"/>
  </style:style>
  <style:style style:name="poly" style:family="graphic">
   <style:graphic-properties draw:stroke="solid" svg:stroke-color="#000080" draw:fill="solid"
    draw:fill-color="#ffcc00"/>
  </style:style>
  <style:style style:name="tabs" style:family="paragraph">
   <style:paragraph-properties>
    <style:tab-stops>
     <style:tab-stop style:position="2cm"/>
     <style:tab-stop style:position="6cm" style:type="center"/>
     <style:tab-stop style:position="10cm" style:type="right"/>
    </style:tab-stops>
   </style:paragraph-properties>
  </style:style>
  <style:style style:name="spaced" style:family="paragraph">
   <style:paragraph-properties fo:line-height="150%" fo:margin-top="0.2cm" fo:margin-bottom="0.3cm"/>
  </style:style>
  <style:style style:name="strong" style:family="text">
   <style:text-properties fo:font-weight="bold" fo:font-style="italic" style:text-underline-style="solid"
    style:text-underline-width="auto" style:text-underline-color="font-color" fo:color="#c00000"
    fo:font-size="20pt" style:font-name="DejaVu Serif" fo:font-family="'DejaVu Serif'"/>
  </style:style>
  <text:list-style style:name="bullets">
   <text:list-level-style-bullet text:level="1" text:bullet-char="&#x2022;">
    <style:list-level-properties text:space-before="0.6cm" text:min-label-width="0.6cm"/>
    <style:text-properties fo:font-family="OpenSymbol"/>
   </text:list-level-style-bullet>
  </text:list-style>
  <text:list-style style:name="numbers">
   <text:list-level-style-number text:level="1" style:num-format="1" style:num-suffix=")" text:start-value="3">
    <style:list-level-properties text:space-before="0.6cm" text:min-label-width="0.8cm"/>
   </text:list-level-style-number>
  </text:list-style>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Default" style:page-layout-name="PM1"/>
 </office:master-styles>
 <office:body><office:presentation>
  <draw:page draw:name="Text" draw:master-page-name="Default">
   <draw:frame draw:name="Formatted" draw:style-name="grow" svg:x="1cm" svg:y="1cm" svg:width="24cm" svg:height="6cm">
    <draw:text-box>
     <text:p>Plain and <text:span text:style-name="strong">strong</text:span> text with
      <text:a xlink:href="https://example.org/quarn" xlink:type="simple">a hyperlink</text:a>.</text:p>
     <text:list text:style-name="bullets">
      <text:list-item><text:p>First bullet</text:p></text:list-item>
      <text:list-item><text:p>Second bullet</text:p></text:list-item>
     </text:list>
     <text:list text:style-name="numbers">
      <text:list-item><text:p>Third item</text:p></text:list-item>
      <text:list-item><text:p>Fourth item</text:p></text:list-item>
     </text:list>
     <text:p text:style-name="tabs">Name<text:tab/>Middle<text:tab/>Right</text:p>
     <text:p text:style-name="spaced">Line spacing of one and a half lines.</text:p>
    </draw:text-box>
   </draw:frame>
   <draw:custom-shape draw:name="Growing" draw:style-name="grow" svg:x="1cm" svg:y="12cm" svg:width="10cm"
    svg:height="1cm">
    <text:p>Grows with its text</text:p>
    <draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="rectangle"
     draw:enhanced-path="M 0 0 L 21600 0 21600 21600 0 21600 0 0 Z N"/>
   </draw:custom-shape>
   <draw:polygon draw:name="Freeform" draw:style-name="poly" svg:x="2cm" svg:y="8cm" svg:width="6cm"
    svg:height="4cm" svg:viewBox="0 0 6000 4000" draw:points="0,4000 3000,0 6000,4000 4500,2500 1500,2500"/>
  </draw:page>
 </office:presentation></office:body>
</office:document>
"""


def elements(xml, name):
    """Every distinct <name ...> element (empty or with content, not nested in itself), in the
    order of its first appearance."""
    out = []
    for m in re.finditer(rf"<{name}\b(?:[^>]*/>|[^>]*>.*?</{name}>)", xml, re.S):
        if m.group(0) not in out:
            out.append(m.group(0))
    return out


def main():
    xml = office_export(FODP, "text.fodp", "pptx", "ppt/slides/slide1.xml", "libreoffice-impress-nogui")
    geometry = elements(xml, "a:custGeom")
    if not geometry:
        sys.exit("the export holds no custom geometry")
    inner = re.sub(r"^<a:custGeom>|</a:custGeom>$", "", geometry[0])
    found = {
        "office_text_run_properties.xml": elements(xml, "a:rPr") + elements(xml, "a:endParaRPr"),
        "office_paragraph_properties_lists_spacing.xml": elements(xml, "a:pPr"),
        "office_custom_geometry_polygon.xml": [inner],
        "office_text_autofit.xml": elements(xml, "a:noAutofit") + elements(xml, "a:normAutofit")
        + elements(xml, "a:spAutoFit"),
        "office_non_visual_properties.xml": elements(xml, "p:cNvPr"),
        "office_shapes_with_text.xml": elements(xml, "p:sp"),
    }
    for name, items in found.items():
        if not items:
            sys.exit(f"the export holds no element for {name}")
        with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
            f.write("\n".join(items) + "\n")
        print(name, len(items))


if __name__ == "__main__":
    main()

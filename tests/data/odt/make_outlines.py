#!/usr/bin/env python3
"""Writes outlines.odt: an OpenDocument text, zipped by hand, with custom shapes whose geometry is
their own path and frames that name no width.
Paragraph 1: a five-pointed star of plain numbers, holding no text.
Paragraph 2: an arrow pointing right holding the text "Go", its corners worked out from equations
over its two modifiers (the head starts at 16200 across, the shaft is 5400 from the top and the
bottom), mirrored left to right so it points left.
Paragraph 3: a shape whose path has an ellipse segment ("U", which the reader has no outline for:
the shape keeps its box), and a
shape whose equation names itself (the reference to itself counts as 0, so "?f0 +1" is 1: the reader
must not loop), both without text.
Paragraph 4: a text frame without svg:width whose text box is at least 3in wide, and one naming
half the text's width (style:rel-width), on a page of 8.5in with 1in margins (6.5in of text).
Paragraph 5: a straight and an elbow connector whose 1pt line starts with a round end 6pt wide
and ends with a filled arrow 0.15in wide and half as long again (the document's markers).
Run from anywhere: python3 tests/data/odt/make_outlines.py"""
from odt_package import write_odt

NS = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
    'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
    'office:version="1.3"'
)

STYLES = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles {NS}>
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <draw:marker draw:name="Arrow" svg:viewBox="0 0 20 30" svg:d="M10 0l-10 30h20z"/>
  <draw:marker draw:name="msArrowOvalStart_20_5" draw:display-name="msArrowOvalStart 5" svg:viewBox="0 0 10 10"
      svg:d="M5 0a5 5 0 1 0 0.1 0z"/>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-left="1in"
      fo:margin-right="1in" fo:margin-top="1in" fo:margin-bottom="1in"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1"/>
 </office:master-styles>
</office:document-styles>
"""

STAR = ("M 10800 0 L 13300 8300 21600 8300 14900 13400 17400 21600 10800 16600 4200 21600 "
        "6700 13400 0 8300 8300 8300 Z N")

CONTENT = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-content {NS}>
 <office:automatic-styles>
  <style:style style:name="gr1" style:family="graphic">
   <style:graphic-properties draw:stroke="solid" svg:stroke-color="#000000" draw:fill="solid"
      draw:fill-color="#ffcc00" style:wrap="none" style:vertical-pos="from-top"
      style:vertical-rel="paragraph" style:horizontal-pos="from-left" style:horizontal-rel="paragraph"/>
  </style:style>
  <style:style style:name="gr2" style:family="graphic">
   <style:graphic-properties draw:stroke="solid" svg:stroke-width="1pt" svg:stroke-color="#000000"
      draw:marker-start="msArrowOvalStart_20_5" draw:marker-start-width="6pt" draw:marker-end="Arrow"
      draw:marker-end-width="0.15in" style:wrap="none"/>
  </style:style>
  <style:style style:name="fr1" style:family="graphic">
   <style:graphic-properties fo:border="0.5pt solid #000000" style:wrap="none"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:p>Star<draw:custom-shape text:anchor-type="char" draw:style-name="gr1" svg:x="1in" svg:y="0in"
      svg:width="1in" svg:height="1in"><text:p/><draw:enhanced-geometry svg:viewBox="0 0 21600 21600"
      draw:type="star5" draw:enhanced-path="{STAR}"/></draw:custom-shape></text:p>
   <text:p>Arrow<draw:custom-shape text:anchor-type="char" draw:style-name="gr1" svg:x="1in" svg:y="0in"
      svg:width="2in" svg:height="1in"><text:p>Go</text:p><draw:enhanced-geometry
      svg:viewBox="0 0 21600 21600" draw:type="right-arrow" draw:modifiers="16200 5400"
      draw:mirror-horizontal="true"
      draw:enhanced-path="M 0 ?f1 L ?f0 ?f1 ?f0 0 21600 10800 ?f0 21600 ?f0 ?f2 0 ?f2 Z N"><draw:equation
      draw:name="f0" draw:formula="$0 "/><draw:equation draw:name="f1" draw:formula="$1"/><draw:equation
      draw:name="f2" draw:formula="21600-?f1 "/></draw:enhanced-geometry></draw:custom-shape></text:p>
   <text:p>Left out<draw:custom-shape text:anchor-type="char" draw:style-name="gr1" svg:width="1in"
      svg:height="1in"><text:p/><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="mso-spt100"
      draw:enhanced-path="U 10800 10800 10800 10800 0 360 Z N"/></draw:custom-shape><draw:custom-shape
      text:anchor-type="char" draw:style-name="gr1" svg:width="1in" svg:height="1in"><text:p/><draw:enhanced-geometry
      svg:viewBox="0 0 21600 21600" draw:type="mso-spt100" draw:enhanced-path="M 0 0 L ?f0 21600 0 21600 Z N"><draw:equation
      draw:name="f0" draw:formula="?f0 +1"/></draw:enhanced-geometry></draw:custom-shape></text:p>
   <text:p>Frames<draw:frame text:anchor-type="paragraph" draw:style-name="fr1" svg:height="0.5in"><draw:text-box
      fo:min-width="3in"><text:p>least width</text:p></draw:text-box></draw:frame><draw:frame
      text:anchor-type="paragraph" draw:style-name="fr1" style:rel-width="50%" svg:height="0.5in"><draw:text-box><text:p>half</text:p></draw:text-box></draw:frame></text:p>
   <text:p>Connectors<draw:custom-shape text:anchor-type="char" draw:style-name="gr2" svg:x="1in" svg:y="0in"
      svg:width="1in" svg:height="0.5in"><text:p/><draw:enhanced-geometry svg:viewBox="0 0 0 0"
      draw:type="ooxml-straightConnector1" draw:enhanced-path="M 0 0 L ?f1 ?f0 N"><draw:equation draw:name="f0"
      draw:formula="logheight"/><draw:equation draw:name="f1" draw:formula="logwidth"/></draw:enhanced-geometry></draw:custom-shape><draw:custom-shape
      text:anchor-type="char" draw:style-name="gr2" svg:x="3in" svg:y="0in" svg:width="1in" svg:height="0.5in"><text:p/><draw:enhanced-geometry
      svg:viewBox="0 0 0 0" draw:type="ooxml-bentConnector3" draw:modifiers="50000"/></draw:custom-shape></text:p>
  </office:text>
 </office:body>
</office:document-content>
"""


def main():
    write_odt("outlines.odt", [("content.xml", CONTENT), ("styles.xml", STYLES)])


if __name__ == "__main__":
    main()

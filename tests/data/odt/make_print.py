#!/usr/bin/env python3
"""Writes print.odt: an OpenDocument text, zipped by hand, with what decides how a word processor's
file prints: the default paragraph style's spacing and line height (every paragraph naming no other
takes them), proportional, exact and at-least line heights, a size given as a percentage of the
parent style's, font faces whose names differ from their families ("Serif1" is a face of DejaVu
Serif), text in capitals and small capitals, headings numbered by the outline style (one whose
style names no list style, "", is not), paragraphs of a style that leaves out the spacing between
paragraphs of that style (contextual spacing), and a paragraph in the middle of the text whose style names a master page, which starts a
new page with that master page's size and margins (a landscape page here). The first master page
has a header and a footer whose heights (spacing included) put the body further from the page's
edges than its margins, where the header and footer stand.
Run from anywhere: python3 tests/data/odt/make_print.py"""
from odt_package import write_odt

NS = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
    'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
    'office:version="1.3"'
)

FACES = """<office:font-face-decls>
  <style:font-face style:name="Serif1" svg:font-family="&apos;DejaVu Serif&apos;" style:font-family-generic="roman"/>
  <style:font-face style:name="Sans" svg:font-family="DejaVu Sans"/>
 </office:font-face-decls>"""

STYLES = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles {NS}>
 {FACES}
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:paragraph-properties fo:margin-bottom="0.1in" fo:line-height="115%"/>
   <style:text-properties style:font-name="Serif1" fo:font-size="11pt"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard">
   <style:text-properties style:font-name="Sans" fo:font-size="14pt"/>
  </style:style>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph"
     style:parent-style-name="Heading" style:default-outline-level="1">
   <style:text-properties fo:font-size="150%"/>
  </style:style>
  <style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph"
     style:parent-style-name="Heading" style:list-style-name="" style:default-outline-level="2"/>
  <style:style style:name="Listy" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-top="6pt" fo:margin-bottom="6pt" style:contextual-spacing="true"/>
  </style:style>
  <style:style style:name="Tight" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-bottom="0in" fo:line-height="0.25in"/>
  </style:style>
  <style:style style:name="Roomy" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties style:line-height-at-least="18pt" fo:keep-with-next="always"/>
  </style:style>
  <text:outline-style style:name="Outline">
   <text:outline-level-style text:level="1" style:num-format="1" style:num-suffix="."/>
   <text:outline-level-style text:level="2" style:num-format="1" style:num-suffix=")"/>
  </text:outline-style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-top="1in"
      fo:margin-bottom="1in" fo:margin-left="1in" fo:margin-right="1in"/>
   <style:header-style><style:header-footer-properties fo:min-height="0.5in" fo:margin-bottom="0.4in"/></style:header-style>
   <style:footer-style><style:header-footer-properties fo:min-height="0.25in" fo:margin-top="0.2in"/></style:footer-style>
  </style:page-layout>
  <style:page-layout style:name="pm2">
   <style:page-layout-properties fo:page-width="11in" fo:page-height="8.5in" fo:margin-top="0.5in"
      fo:margin-bottom="0.5in" fo:margin-left="0.75in" fo:margin-right="0.75in"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p>Head</text:p></style:header>
   <style:footer><text:p>Foot</text:p></style:footer>
  </style:master-page>
  <style:master-page style:name="Converted1" style:page-layout-name="pm2"/>
 </office:master-styles>
</office:document-styles>
"""

CONTENT = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-content {NS}>
 {FACES}
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"
     style:master-page-name="Converted1">
   <style:paragraph-properties style:page-number="auto"/>
  </style:style>
  <style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard"
     style:master-page-name="">
   <style:paragraph-properties fo:margin-bottom="0.2in"/>
  </style:style>
  <style:style style:name="T1" style:family="text">
   <style:text-properties fo:font-size="50%"/>
  </style:style>
  <style:style style:name="T2" style:family="text">
   <style:text-properties fo:text-transform="uppercase"/>
  </style:style>
  <style:style style:name="T3" style:family="text">
   <style:text-properties fo:font-variant="small-caps"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:h text:style-name="Heading_20_1" text:outline-level="1">Title</text:h>
   <text:p>Plain words with <text:span text:style-name="T1">small print</text:span>.</text:p>
   <text:p text:style-name="Tight">Tight lines</text:p>
   <text:p text:style-name="Roomy">Roomy lines</text:p>
   <text:p text:style-name="P1">Second page</text:p>
   <text:p text:style-name="P2">Same page</text:p>
   <text:h text:style-name="Heading_20_2" text:outline-level="2">Unnumbered</text:h>
   <text:p text:style-name="Listy">Item one</text:p>
   <text:p text:style-name="Listy">Item two</text:p>
   <text:p>Say <text:span text:style-name="T2">loud</text:span> and <text:span text:style-name="T3">quiet</text:span></text:p>
  </office:text>
 </office:body>
</office:document-content>
"""


def main():
    write_odt("print.odt", [("content.xml", CONTENT), ("styles.xml", STYLES)])


if __name__ == "__main__":
    main()

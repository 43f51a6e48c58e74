#!/usr/bin/env python3
"""Writes boxes.odt and boxes_margin_tabs.odt: OpenDocument texts, zipped by hand, with what places
boxes and stops on the page. Tables name their width and alignment (centred, at a left margin,
between the margins, a share of the room with columns given as shares only) and their rows a least
or an exact height; a cell spans two columns over a covered cell. Paragraph styles give borders (a double one, whose width the format gives for both
lines and the gap), padding and a background, which a child style partly overrides, and tab
stops of every kind, which a child style clears with an empty list. The two packages differ only
in their settings: boxes_margin_tabs.odt says tab stops count from the page margin
(TabsRelativeToIndent false), boxes.odt has no settings, so they count from the paragraph's indent.
Run from anywhere: python3 tests/data/odt/make_boxes.py"""
from odt_package import write_odt

NS = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
    'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
    'office:version="1.3"'
)

STYLES = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles {NS}>
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Boxed" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-left="0.5in" fo:border="1.5pt solid #ff0000" fo:padding="4pt"
      fo:background-color="#ffff00"/>
  </style:style>
  <style:style style:name="BoxedChild" style:family="paragraph" style:parent-style-name="Boxed">
   <style:paragraph-properties fo:border-bottom="6pt double #0000ff" fo:padding-bottom="1pt"
      fo:background-color="transparent"/>
  </style:style>
  <style:style style:name="Tabbed" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-left="1in">
    <style:tab-stops>
     <style:tab-stop style:position="1in"/>
     <style:tab-stop style:position="2in" style:type="center" style:leader-style="dotted" style:leader-text="."/>
     <style:tab-stop style:position="3in" style:type="right" style:leader-style="solid"/>
     <style:tab-stop style:position="4in" style:type="char" style:char=","/>
    </style:tab-stops>
   </style:paragraph-properties>
  </style:style>
  <style:style style:name="Untabbed" style:family="paragraph" style:parent-style-name="Tabbed">
   <style:paragraph-properties><style:tab-stops/></style:paragraph-properties>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-top="1in"
      fo:margin-bottom="1in" fo:margin-left="1in" fo:margin-right="1in"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1"/>
 </office:master-styles>
</office:document-styles>
"""

CONTENT = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-content {NS}>
 <office:automatic-styles>
  <style:style style:name="Centred" style:family="table">
   <style:table-properties style:width="4in" table:align="center"/>
  </style:style>
  <style:style style:name="Indented" style:family="table">
   <style:table-properties style:width="3in" fo:margin-left="0.25in" table:align="left"/>
  </style:style>
  <style:style style:name="Filling" style:family="table">
   <style:table-properties style:width="6.5in" table:align="margins"/>
  </style:style>
  <style:style style:name="Half" style:family="table">
   <style:table-properties style:rel-width="50%" table:align="left"/>
  </style:style>
  <style:style style:name="One" style:family="table-column">
   <style:table-column-properties style:rel-column-width="1*"/>
  </style:style>
  <style:style style:name="Three" style:family="table-column">
   <style:table-column-properties style:rel-column-width="3*"/>
  </style:style>
  <style:style style:name="Col" style:family="table-column">
   <style:table-column-properties style:column-width="2in"/>
  </style:style>
  <style:style style:name="Least" style:family="table-row">
   <style:table-row-properties style:min-row-height="0.5in"/>
  </style:style>
  <style:style style:name="Exact" style:family="table-row">
   <style:table-row-properties style:row-height="0.25in"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <table:table table:name="Centred" table:style-name="Centred">
    <table:table-column table:style-name="Col" table:number-columns-repeated="2"/>
    <table:table-row table:style-name="Least">
     <table:table-cell table:number-columns-spanned="2"><text:p>wide</text:p></table:table-cell>
     <table:covered-table-cell/>
    </table:table-row>
    <table:table-row table:style-name="Exact">
     <table:table-cell><text:p>a</text:p></table:table-cell>
     <table:table-cell><text:p>b</text:p></table:table-cell>
    </table:table-row>
   </table:table>
   <table:table table:name="Indented" table:style-name="Indented">
    <table:table-column table:style-name="Col"/>
    <table:table-row><table:table-cell><text:p>c</text:p></table:table-cell></table:table-row>
   </table:table>
   <table:table table:name="Filling" table:style-name="Filling">
    <table:table-column table:style-name="Col"/>
    <table:table-row><table:table-cell><text:p>d</text:p></table:table-cell></table:table-row>
   </table:table>
   <table:table table:name="Half" table:style-name="Half">
    <table:table-column table:style-name="One"/>
    <table:table-column table:style-name="Three"/>
    <table:table-row>
     <table:table-cell><text:p>e</text:p></table:table-cell>
     <table:table-cell><text:p>f</text:p></table:table-cell>
    </table:table-row>
   </table:table>
   <text:p text:style-name="Boxed">Boxed</text:p>
   <text:p text:style-name="BoxedChild">Boxed child</text:p>
   <text:p text:style-name="Tabbed">one<text:tab/>two<text:tab/>three</text:p>
   <text:p text:style-name="Untabbed">no stops</text:p>
  </office:text>
 </office:body>
</office:document-content>
"""

SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-settings xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" office:version="1.3">
 <office:settings>
  <config:config-item-set config:name="ooo:configuration-settings">
   <config:config-item config:name="TabsRelativeToIndent" config:type="boolean">false</config:config-item>
  </config:config-item-set>
 </office:settings>
</office:document-settings>
"""


def write(name, settings):
    parts = [("content.xml", CONTENT), ("styles.xml", STYLES)]
    if settings:
        parts.append(("settings.xml", SETTINGS))
    write_odt(name, parts)


def main():
    write("boxes.odt", False)
    write("boxes_margin_tabs.odt", True)


if __name__ == "__main__":
    main()

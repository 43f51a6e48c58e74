#!/usr/bin/env python3
"""Writes parts.odt: an OpenDocument text as a word processor saves one, zipped by hand, with what a
reader loses most easily: named styles of styles.xml (a heading, an emphasis style with a parent),
automatic text styles with slant, underline, strike-through, superscript and hidden text, a
footnote and an endnote, a tracked deletion, a first master page on Letter paper whose footer holds a page number,
and Arabic text whose complex-script font, size, weight and slant differ from the Latin text's.
Run from anywhere: python3 tests/data/odt/make_parts.py"""
from odt_package import write_odt

NS = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
    'xmlns:dc="http://purl.org/dc/elements/1.1/" '
    'office:version="1.3"'
)

STYLES = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles {NS}>
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-top="0.1665in" fo:margin-bottom="0.0835in"/>
   <style:text-properties style:font-name="Liberation Sans" fo:font-size="14pt"/>
  </style:style>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph"
     style:parent-style-name="Heading" style:default-outline-level="1">
   <style:text-properties fo:font-size="130%" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Quote" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-left="0.5in" fo:margin-right="0.5in" fo:text-align="center"/>
   <style:text-properties fo:font-style="italic"/>
  </style:style>
  <style:style style:name="Arabic" style:family="paragraph" style:parent-style-name="Standard">
   <style:text-properties fo:font-size="10pt" style:font-size-complex="14pt" style:font-name-complex="DejaVu Sans"
      fo:font-weight="bold" style:font-weight-complex="normal"/>
  </style:style>
  <style:style style:name="Emphasis" style:family="text">
   <style:text-properties fo:font-style="italic"/>
  </style:style>
  <style:style style:name="Strong_20_Emphasis" style:display-name="Strong Emphasis" style:family="text"
     style:parent-style-name="Emphasis">
   <style:text-properties fo:font-weight="bold"/>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-top="0.5in"
      fo:margin-bottom="0.75in" fo:margin-left="1in" fo:margin-right="1.25in"/>
  </style:page-layout>
  <style:style style:name="MP1" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:text-align="center"/>
  </style:style>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p>Quarterly report</text:p></style:header>
   <style:footer><text:p text:style-name="MP1">Page <text:page-number text:select-page="current">1</text:page-number> of the report</text:p></style:footer>
  </style:master-page>
  <style:master-page style:name="Landscape" style:page-layout-name="pm1"/>
 </office:master-styles>
</office:document-styles>
"""

CONTENT = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-content {NS}>
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties style:text-underline-style="solid"/></style:style>
  <style:style style:name="T3" style:family="text"><style:text-properties style:text-line-through-style="solid"/></style:style>
  <style:style style:name="T4" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>
  <style:style style:name="T5" style:family="text"><style:text-properties text:display="none"/></style:style>
  <style:style style:name="T6" style:family="text"><style:text-properties style:text-position="-33% 58%"/></style:style>
  <style:style style:name="T7" style:family="text"><style:text-properties style:font-size-complex="150%" style:font-weight-complex="bold" style:font-style-complex="italic"/></style:style>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-left="1in" fo:text-indent="-0.25in"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:tracked-changes text:track-changes="false">
    <text:changed-region xml:id="ct1" text:id="ct1">
     <text:deletion>
      <office:change-info><dc:creator>Ann Editor</dc:creator><dc:date>2026-01-01T10:00:00</dc:date></office:change-info>
      <text:p>the old <text:span text:style-name="T1">wording</text:span></text:p>
     </text:deletion>
    </text:changed-region>
   </text:tracked-changes>
   <text:h text:style-name="Heading_20_1" text:outline-level="1">Results</text:h>
   <text:p text:style-name="Standard"><text:span text:style-name="T1">slanted</text:span> <text:span text:style-name="T2">lined</text:span> <text:span text:style-name="T3">struck</text:span> x<text:span text:style-name="T4">2</text:span> H<text:span text:style-name="T6">2</text:span>O<text:span text:style-name="T5">secret</text:span></text:p>
   <text:p text:style-name="Quote">Quoted words</text:p>
   <text:p text:style-name="P1">Claim<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Source of the claim.</text:p><text:p>Second note line.</text:p></text:note-body></text:note> holds<text:note text:id="edn1" text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>Closing remark.</text:p></text:note-body></text:note> today, <text:span text:style-name="Strong_20_Emphasis">strongly</text:span>.</text:p>
   <text:p text:style-name="Arabic">مرحبا <text:span text:style-name="T7">عالم</text:span></text:p>
   <text:p>Kept <text:change text:change-id="ct1"/>text.</text:p>
  </office:text>
 </office:body>
</office:document-content>
"""


def main():
    write_odt("parts.odt", [("content.xml", CONTENT), ("styles.xml", STYLES)])


if __name__ == "__main__":
    main()

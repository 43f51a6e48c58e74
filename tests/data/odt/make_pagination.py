#!/usr/bin/env python3
"""Writes pagination.odt: an OpenDocument text zipped by hand whose paragraphs ask for a new page
before them or for their lines to stay on one page, as the DOCX fixture
tests/data/docx_pdf/xml_page_break_before.docx asks it:

- Opening: an automatic style with fo:break-before="page"; Alpha: nothing.
- Broken: fo:break-before="column" (a page holds one column: the next page).
- Styled: the named style "New Page" (styles.xml) breaks the page; Overridden: an automatic style
  whose parent is "New Page" turns the break off (fo:break-before="auto").
- Together and Long: fo:keep-together="always".

Run from anywhere: python3 tests/data/odt/make_pagination.py"""
from odt_package import write_odt

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'office:version="1.3"')

STYLES = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles {NS}>
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="New_20_Page" style:display-name="New Page" style:family="paragraph"
     style:parent-style-name="Standard">
   <style:paragraph-properties fo:break-before="page"/>
  </style:style>
 </office:styles>
</office:document-styles>
"""


def auto(name, props, parent="Standard"):
    return (f'<style:style style:name="{name}" style:family="paragraph" style:parent-style-name="{parent}">'
            f'<style:paragraph-properties {props}/></style:style>')


def para(text, style="Standard"):
    return f'<text:p text:style-name="{style}">{text}</text:p>'


CONTENT = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-content {NS}>
 <office:automatic-styles>
  {auto("P1", 'fo:break-before="page"')}
  {auto("P2", 'fo:break-before="column"')}
  {auto("P3", 'fo:break-before="auto"', "New_20_Page")}
  {auto("P4", 'fo:keep-together="always"')}
 </office:automatic-styles>
 <office:body>
  <office:text>
   {para("Opening", "P1")}{para("Alpha")}{para("Broken", "P2")}{para("Styled", "New_20_Page")}
   {para("Overridden", "P3")}{para("Together", "P4")}{para("Long", "P4")}
  </office:text>
 </office:body>
</office:document-content>
"""


print(write_odt("pagination.odt", [("content.xml", CONTENT), ("styles.xml", STYLES)]))

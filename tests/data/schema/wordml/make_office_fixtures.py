#!/usr/bin/python3
"""Opt-in (not run by ./test.sh): has LibreOffice headless (Debian libreoffice-writer-nogui)
export a small flat ODT to DOCX and keeps parts of what it writes as fixtures:

- office_styles_headings_lists.xml: the styles part (a heading style, a list paragraph style,
  the office suite's defaults and latent styles);
- office_numbering_three_levels.xml: the numbering part of a three-level list (numbers, letters,
  bullets);
- office_font_table.xml: the font-table part;
- office_section_borders_columns_lines.xml: the w:sectPr of the body (page borders, two columns,
  line numbering, footnote properties), with the namespace declarations of w: and r: added;
- office_table_bordered_shaded.xml: the w:tblPr, w:tblGrid and the w:trPr and w:tcPr of the
  first row of a table with red cell borders and grey shading, each inside a <w:fragment>.

The tests read and round-trip these files when they exist and skip otherwise.
Usage: make_office_fixtures.py (writes next to itself).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph"
   style:default-outline-level="1">
   <style:paragraph-properties fo:margin-top="0.4cm" fo:margin-bottom="0.2cm" fo:keep-with-next="always"/>
   <style:text-properties fo:font-size="16pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="List_20_Para" style:display-name="List Para" style:family="paragraph"
   style:list-style-name="L1">
   <style:paragraph-properties fo:margin-left="0cm" fo:text-indent="0cm"/>
  </style:style>
  <text:list-style style:name="L1">
   <text:list-level-style-number text:level="1" style:num-format="1" style:num-suffix=".">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/>
    </style:list-level-properties>
   </text:list-level-style-number>
   <text:list-level-style-number text:level="2" style:num-format="a" style:num-suffix=")">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="space" fo:text-indent="-0.635cm" fo:margin-left="1.905cm"/>
    </style:list-level-properties>
   </text:list-level-style-number>
   <text:list-level-style-bullet text:level="3" text:bullet-char="&#x2022;">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="2.54cm"/>
    </style:list-level-properties>
   </text:list-level-style-bullet>
  </text:list-style>
  <text:notes-configuration text:note-class="footnote" style:num-format="i" text:start-value="0"
   text:footnotes-position="page" text:start-numbering-at="page"/>
  <text:linenumbering-configuration text:number-lines="true" text:increment="5" text:offset="0.5cm"
   style:num-format="1" text:number-position="left" text:restart-on-page="true"/>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm"
    fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm" fo:border="1.5pt double #0000ff" fo:padding="0.5cm">
    <style:columns fo:column-count="2" fo:column-gap="1cm"/>
   </style:page-layout-properties>
  </style:page-layout>
  <style:style style:name="Tbl" style:family="table">
   <style:table-properties style:width="10cm" table:align="left"/>
  </style:style>
  <style:style style:name="Cell" style:family="table-cell">
   <style:table-cell-properties fo:background-color="#dddddd" fo:border="0.5pt solid #ff0000" fo:padding="0.1cm"/>
  </style:style>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body><office:text>
  <text:h text:style-name="Heading_20_1" text:outline-level="1">Title</text:h>
  <text:list text:style-name="L1"><text:list-item><text:p text:style-name="List_20_Para">One</text:p>
   <text:list><text:list-item><text:p text:style-name="List_20_Para">Two</text:p>
    <text:list><text:list-item><text:p text:style-name="List_20_Para">Three</text:p></text:list-item></text:list>
   </text:list-item></text:list></text:list-item></text:list>
  <text:p>Note<text:note text:id="n1" text:note-class="footnote"><text:note-citation>i</text:note-citation>
   <text:note-body><text:p>Foot</text:p></text:note-body></text:note></text:p>
  <table:table table:name="T" table:style-name="Tbl">
   <table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell table:style-name="Cell"><text:p>a</text:p></table:table-cell>
    <table:table-cell table:style-name="Cell"><text:p>b</text:p></table:table-cell></table:table-row>
  </table:table>
 </office:text></office:body>
</office:document>
"""


def first(pattern, text, what):
    m = re.search(pattern, text, re.S)
    if not m:
        sys.exit(f"the export holds no {what}")
    return m.group(0)


def main():
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        sys.exit("LibreOffice is not installed (apt-get install libreoffice-writer-nogui)")
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "parts.fodt")
        with open(src, "w", encoding="utf-8") as f:
            f.write(FODT)
        subprocess.run([soffice, "--headless", f"-env:UserInstallation=file://{d}/profile", "--convert-to", "docx",
                        "--outdir", d, src], check=True, capture_output=True)
        z = zipfile.ZipFile(os.path.join(d, "parts.docx"))
        parts = {name: z.read(name) for name in ("word/styles.xml", "word/numbering.xml", "word/fontTable.xml",
                                                  "word/document.xml")}
    document = parts["word/document.xml"].decode("utf-8")
    sect = first(r"<w:sectPr\b(?:(?!<w:sectPr\b).)*?</w:sectPr>\s*</w:body>", document, "w:sectPr")
    sect = sect[:sect.rfind("</w:sectPr>") + len("</w:sectPr>")]
    sect = f'<w:sectPr xmlns:w="{W}" xmlns:r="{R}"' + sect[len("<w:sectPr"):]
    table = first(r"<w:tbl>.*?</w:tbl>", document, "w:tbl")
    pieces = [first(r"<w:tblPr>.*?</w:tblPr>", table, "w:tblPr"), first(r"<w:tblGrid>.*?</w:tblGrid>", table, "w:tblGrid")]
    row = first(r"<w:tr\b.*?</w:tr>", table, "w:tr")
    for pattern in (r"<w:trPr>.*?</w:trPr>", r"<w:tcPr>.*?</w:tcPr>"):
        m = re.search(pattern, row, re.S)
        if m:
            pieces.append(m.group(0))
    fragment = f'<w:fragment xmlns:w="{W}" xmlns:r="{R}">' + "".join(pieces) + "</w:fragment>"
    out = {
        "office_styles_headings_lists.xml": parts["word/styles.xml"],
        "office_numbering_three_levels.xml": parts["word/numbering.xml"],
        "office_font_table.xml": parts["word/fontTable.xml"],
        "office_section_borders_columns_lines.xml": sect.encode("utf-8"),
        "office_table_bordered_shaded.xml": fragment.encode("utf-8"),
    }
    for name, data in out.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
        print(name, len(data))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes lists_frames.fodt, a flat OpenDocument text written by hand, and lets LibreOffice
(headless) save it as lists_frames.odt, the package as that producer writes one. It holds what
the reader lost: numbered and nested lists with their label formats and indents, a list that
continues the numbering of an earlier one and an item that restarts it, a bullet list; a picture
in the text with its description, a picture anchored to the page, a floating text box, a picture
with its caption in a frame; a
table whose cells have borders; a tracked insertion. And shapes_comments.fodt to shapes_comments.odt:
comments over a range and at a point, drawing shapes (a custom shape, a rectangle, an ellipse, one
anchored to the page) holding text, a letter page with a page-number footer, named heading, paragraph
and text styles, hidden text, a tracked deletion and a bordered cell. first_page_master.fodt: a body
that starts on a title page style of its own; note_paragraphs.fodt: notes of several paragraphs.
Needs soffice; the outputs are
committed. even_page_headers.fodt and bookmarks.fodt (by hand, not rewritten here) become their .odt.
Run from anywhere: python3 tests/data/odt/make_lo_fixtures.py [NAME...] (names: only those .odt)"""
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width, height, rgb):
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


RED = base64.b64encode(png(8, 8, (255, 0, 0))).decode()
BLUE = base64.b64encode(png(8, 4, (0, 0, 255))).decode()

FODT = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Frame" style:family="graphic"/>
  <style:style style:name="Graphics" style:family="graphic"/>
  <style:style style:name="Caption" style:family="paragraph" style:parent-style-name="Standard">
   <style:text-properties fo:font-style="italic"/>
  </style:style>
  <text:list-style style:name="Numbered">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="0.5in"
        fo:text-indent="-0.25in" fo:margin-left="0.5in"/>
    </style:list-level-properties>
   </text:list-level-style-number>
   <text:list-level-style-number text:level="2" style:num-suffix=")" style:num-format="a">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="1in"
        fo:text-indent="-0.25in" fo:margin-left="1in"/>
    </style:list-level-properties>
   </text:list-level-style-number>
  </text:list-style>
 </office:styles>
 <office:automatic-styles>
  <text:list-style style:name="Bullets">
   <text:list-level-style-bullet text:level="1" text:bullet-char="\u2022">
    <style:list-level-properties text:space-before="0.25in" text:min-label-width="0.25in"/>
   </text:list-level-style-bullet>
  </text:list-style>
  <text:list-style style:name="Roman">
   <text:list-level-style-number text:level="1" style:num-prefix="(" style:num-suffix=")" style:num-format="i">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.3in" fo:margin-left="0.6in"/>
    </style:list-level-properties>
   </text:list-level-style-number>
  </text:list-style>
  <style:style style:name="Tbl" style:family="table">
   <style:table-properties style:width="4in" table:align="left"/>
  </style:style>
  <style:style style:name="Tbl.A" style:family="table-column">
   <style:table-column-properties style:column-width="2in"/>
  </style:style>
  <style:style style:name="Boxed" style:family="table-cell">
   <style:table-cell-properties fo:border="0.5pt solid #000000" fo:padding="0.04in"/>
  </style:style>
  <style:style style:name="UnderOnly" style:family="table-cell">
   <style:table-cell-properties fo:border-left="none" fo:border-right="none" fo:border-top="none"
      fo:border-bottom="1.5pt solid #ff0000"/>
  </style:style>
  <style:style style:name="fr1" style:family="graphic" style:parent-style-name="Frame">
   <style:graphic-properties style:wrap="none" style:vertical-pos="top" style:horizontal-pos="center"/>
  </style:style>
  <style:style style:name="fr2" style:family="graphic" style:parent-style-name="Frame">
   <style:graphic-properties style:wrap="parallel" fo:border="0.5pt solid #000000" fo:padding="0.05in"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:tracked-changes text:track-changes="false">
    <text:changed-region xml:id="ins1" text:id="ins1">
     <text:insertion>
      <office:change-info><dc:creator>Ann Editor</dc:creator><dc:date>2026-01-01T10:00:00</dc:date></office:change-info>
     </text:insertion>
    </text:changed-region>
   </text:tracked-changes>
   <draw:frame draw:name="PageRed" draw:z-index="4" text:anchor-type="page" text:anchor-page-number="1" svg:x="5in" svg:y="1in" svg:width="0.5in" svg:height="0.5in"><draw:image><office:binary-data>{RED}</office:binary-data></draw:image><svg:desc>A picture on the page</svg:desc></draw:frame>
   <text:p text:style-name="Standard">Lists first.</text:p>
   <text:list xml:id="list1" text:style-name="Numbered">
    <text:list-item><text:p text:style-name="Standard">Alpha</text:p></text:list-item>
    <text:list-item><text:p text:style-name="Standard">Beta</text:p>
     <text:list>
      <text:list-item><text:p text:style-name="Standard">Beta one</text:p></text:list-item>
      <text:list-item><text:p text:style-name="Standard">Beta two</text:p></text:list-item>
     </text:list>
    </text:list-item>
    <text:list-item><text:p text:style-name="Standard">Gamma</text:p></text:list-item>
   </text:list>
   <text:p text:style-name="Standard">Between the lists.</text:p>
   <text:list text:continue-list="list1" text:style-name="Numbered">
    <text:list-item><text:p text:style-name="Standard">Delta</text:p></text:list-item>
   </text:list>
   <text:list text:style-name="Numbered">
    <text:list-item><text:p text:style-name="Standard">Fresh one</text:p></text:list-item>
    <text:list-item text:start-value="7"><text:p text:style-name="Standard">Seventh</text:p></text:list-item>
   </text:list>
   <text:list text:style-name="Roman">
    <text:list-item><text:p text:style-name="Standard">Roman one</text:p></text:list-item>
    <text:list-item><text:p text:style-name="Standard">Roman two</text:p></text:list-item>
   </text:list>
   <text:list text:style-name="Bullets">
    <text:list-item><text:p text:style-name="Standard">Dotted</text:p></text:list-item>
   </text:list>
   <text:p text:style-name="Standard">Inline <draw:frame draw:name="Red" draw:z-index="2" text:anchor-type="as-char" svg:width="0.5in" svg:height="0.5in"><draw:image><office:binary-data>{RED}</office:binary-data></draw:image><svg:title>Red title</svg:title><svg:desc>A red square</svg:desc></draw:frame> picture.</text:p>
   <text:p text:style-name="Standard"><draw:frame draw:style-name="fr2" draw:name="Box" draw:z-index="0" text:anchor-type="paragraph" svg:width="2in" svg:height="0.8in" svg:x="0.5in" svg:y="0.1in"><draw:text-box><text:p text:style-name="Standard">Boxed words.</text:p></draw:text-box></draw:frame>Text beside the box.</text:p>
   <text:p text:style-name="Standard"><draw:frame draw:style-name="fr1" draw:name="Figure" draw:z-index="1" text:anchor-type="paragraph" svg:width="2in"><draw:text-box fo:min-height="1in"><text:p text:style-name="Caption"><draw:frame draw:name="Blue" text:anchor-type="as-char" svg:width="1in" svg:height="0.5in"><draw:image><office:binary-data>{BLUE}</office:binary-data></draw:image></draw:frame><text:line-break/>Figure <text:sequence text:ref-name="refFigure0" text:name="Figure" text:formula="ooow:Figure+1" style:num-format="1">1</text:sequence>: A blue band</text:p></draw:text-box></draw:frame>After the figure.</text:p>
   <table:table table:name="Tbl" table:style-name="Tbl">
    <table:table-column table:style-name="Tbl.A" table:number-columns-repeated="2"/>
    <table:table-row>
     <table:table-cell table:style-name="Boxed" office:value-type="string"><text:p>boxed</text:p></table:table-cell>
     <table:table-cell table:style-name="UnderOnly" office:value-type="string"><text:p>underlined</text:p></table:table-cell>
    </table:table-row>
   </table:table>
   <text:p text:style-name="Standard">Kept <text:change-start text:change-id="ins1"/>added words<text:change-end text:change-id="ins1"/> here.</text:p>
  </office:text>
 </office:body>
</office:document>
"""


SHAPES_FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard">
   <style:text-properties fo:font-size="14pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Heading" style:default-outline-level="1"/>
  <style:style style:name="Quote" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-left="1in"/>
   <style:text-properties fo:font-style="italic"/>
  </style:style>
  <style:style style:name="Emphasis" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="Struck" style:family="text"><style:text-properties style:text-line-through-style="solid" style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties text:display="none"/></style:style>
  <style:style style:name="Boxed" style:family="table-cell">
   <style:table-cell-properties fo:border="0.75pt solid #0000ff" fo:padding="0.05in"/>
  </style:style>
  <style:style style:name="gr1" style:family="graphic">
   <style:graphic-properties draw:fill="solid" draw:fill-color="#ffff00" style:wrap="parallel"/>
  </style:style>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-top="0.5in" fo:margin-bottom="0.5in" fo:margin-left="1in" fo:margin-right="1in"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:footer><text:p text:style-name="Standard">Page <text:page-number text:select-page="current">1</text:page-number></text:p></style:footer>
  </style:master-page>
 </office:master-styles>
 <office:body>
  <office:text>
   <text:tracked-changes text:track-changes="false">
    <text:changed-region xml:id="del1" text:id="del1">
     <text:deletion>
      <office:change-info><dc:creator>Dee Leter</dc:creator><dc:date>2026-01-02T09:00:00</dc:date></office:change-info>
      <text:p text:style-name="Standard">removed words</text:p>
     </text:deletion>
    </text:changed-region>
   </text:tracked-changes>
   <draw:rect text:anchor-type="page" text:anchor-page-number="1" svg:x="6in" svg:y="9in" svg:width="1in" svg:height="0.5in"><text:p>Words on the page</text:p></draw:rect>
   <text:h text:style-name="Heading_20_1" text:outline-level="1">Shapes and comments</text:h>
   <text:p text:style-name="Quote">Quoted <text:span text:style-name="Struck">struck</text:span> and <text:span text:style-name="Emphasis">emphasised</text:span> words<text:span text:style-name="T1"> hidden</text:span>.</text:p>
   <text:p text:style-name="Standard">Before <office:annotation office:name="c1"><dc:creator>Rita Reviewer</dc:creator><dc:date>2026-02-03T04:05:06</dc:date><text:p>First remark line.</text:p><text:p>Second <text:span text:style-name="Emphasis">remark</text:span> line.</text:p></office:annotation>commented span<office:annotation-end office:name="c1"/> after.</text:p>
   <text:p text:style-name="Standard">A point<office:annotation><dc:creator>Pat Point</dc:creator><text:p>Just here.</text:p></office:annotation> remark.</text:p>
   <text:p text:style-name="Standard">Shapes follow.<draw:custom-shape draw:style-name="gr1" draw:name="Star" text:anchor-type="paragraph" svg:x="0.2in" svg:y="0.1in" svg:width="2in" svg:height="1in"><text:p text:style-name="Standard">Words in a custom shape</text:p><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="rectangle" draw:enhanced-path="M 0 0 L 21600 0 21600 21600 0 21600 0 0 Z N"/></draw:custom-shape><draw:rect draw:style-name="gr1" text:anchor-type="paragraph" svg:x="3in" svg:y="0.1in" svg:width="1.5in" svg:height="0.75in"><text:p>Words in a rectangle</text:p></draw:rect><draw:ellipse draw:style-name="gr1" text:anchor-type="paragraph" svg:x="5in" svg:y="0.1in" svg:width="1.5in" svg:height="0.75in"><text:p>Words in an ellipse</text:p></draw:ellipse> Text after shapes.</text:p>
   <text:p text:style-name="Standard">Kept <text:change text:change-id="del1"/>here.</text:p>
   <table:table table:name="T">
    <table:table-column/>
    <table:table-row><table:table-cell table:style-name="Boxed" office:value-type="string"><text:p>cell</text:p></table:table-cell></table:table-row>
   </table:table>
  </office:text>
 </office:body>
</office:document>
"""


# The body starts on a title page style of its own ("First Page", which hands the following pages to
# "Standard"): its first paragraph's style names that master page. The title page has a footer and
# no header, the following pages a header and a footer with the page number; the title page's
# layout has a deeper top margin.
FIRST_PAGE_FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard" style:master-page-name="First_20_Page"/>
  <style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:break-before="page"/>
  </style:style>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-top="0.5in" fo:margin-bottom="0.5in" fo:margin-left="1in" fo:margin-right="1in"/>
   <style:header-style><style:header-footer-properties fo:min-height="0in" fo:margin-bottom="0.1in"/></style:header-style>
   <style:footer-style><style:header-footer-properties fo:min-height="0in" fo:margin-top="0.1in"/></style:footer-style>
  </style:page-layout>
  <style:page-layout style:name="pm2">
   <style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-top="2in" fo:margin-bottom="0.5in" fo:margin-left="1in" fo:margin-right="1in"/>
   <style:header-style/>
   <style:footer-style><style:header-footer-properties fo:min-height="0in" fo:margin-top="0.1in"/></style:footer-style>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p>Running head</text:p></style:header>
   <style:footer><text:p>Page <text:page-number text:select-page="current">2</text:page-number></text:p></style:footer>
  </style:master-page>
  <style:master-page style:name="First_20_Page" style:display-name="First Page" style:page-layout-name="pm2" style:next-style-name="Standard">
   <style:footer><text:p>Title page foot</text:p></style:footer>
  </style:master-page>
 </office:master-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="P1">The title page</text:p>
   <text:p text:style-name="P2">The second page</text:p>
  </office:text>
 </office:body>
</office:document>
"""


# Footnotes and an endnote of several paragraphs, and a one-paragraph footnote after them.
NOTES_FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
 </office:styles>
 <office:body>
  <office:text>
   <text:p text:style-name="Standard">Claim<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Note first paragraph.</text:p><text:p>Note second paragraph.</text:p><text:p>Note third paragraph.</text:p></text:note-body></text:note> made.</text:p>
   <text:p text:style-name="Standard">Another<text:note text:id="ftn2" text:note-class="footnote"><text:note-citation>2</text:note-citation><text:note-body><text:p>Lone note.</text:p></text:note-body></text:note> and more<text:note text:id="edn1" text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>Endnote one.</text:p><text:p>Endnote two.</text:p></text:note-body></text:note>.</text:p>
  </office:text>
 </office:body>
</office:document>
"""


def main():
    names = {"lists_frames": FODT, "shapes_comments": SHAPES_FODT, "first_page_master": FIRST_PAGE_FODT,
             "note_paragraphs": NOTES_FODT}
    for name, text in names.items():
        with open(os.path.join(HERE, name + ".fodt"), "w", encoding="utf-8") as f:
            f.write(text)
    if not shutil.which("soffice"):
        sys.exit("soffice not found: the .odt packages are kept as they are")
    # Names given on the command line remake those packages alone; the others stay as they are.
    wanted = sys.argv[1:]
    with tempfile.TemporaryDirectory() as work:
        # even_page_headers.fodt is kept as written by hand: a mirrored page style whose left
        # (even) pages have a header and a footer of their own.
        for name in list(names) + ["even_page_headers", "bookmarks"]:
            if wanted and name not in wanted:
                continue
            subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + work +
                            "/profile", "--convert-to", "odt", "--outdir", work, os.path.join(HERE, name + ".fodt")],
                           check=True, capture_output=True)
            shutil.copy(os.path.join(work, name + ".odt"), os.path.join(HERE, name + ".odt"))


if __name__ == "__main__":
    main()

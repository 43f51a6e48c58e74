#!/usr/bin/python3
"""Opt-in (not run by ./test.sh): has LibreOffice headless (Debian libreoffice-writer-nogui)
export a small flat ODT to DOCX and keeps its story parts as fixtures:

- office_story_textbox_shapes_changes_nested_table.xml: the main document part: a text box, a
  rectangle and an ellipse (each a drawing with a VML fallback), tracked insertion, deletion and
  format change, a content control, a bookmark, page-number and date fields, a footnote, an
  endnote and a comment reference, and a table nested in a table cell;
- office_story_footnotes.xml, office_story_endnotes.xml, office_story_comments.xml: the notes
  and comments parts;
- office_story_vml_fallback_pictures.xml: the VML fallbacks (w:pict) of the text box, the
  rectangle and the ellipse, each in a paragraph of its own under the part's root element;
- office_story_counts.tsv: part, element (local name), count, from Python's own XML parser, for
  the elements the tests compare.

The tests load and save these parts when they exist and skip otherwise.
Usage: make_office_story_fixtures.py (writes next to itself).
"""

import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="fr1" style:family="graphic">
   <style:graphic-properties style:wrap="parallel" fo:border="0.5pt solid #000000"/>
  </style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:tracked-changes text:track-changes="true">
   <text:changed-region xml:id="ct1" text:id="ct1"><text:insertion><office:change-info>
    <dc:creator>Ann</dc:creator><dc:date>2024-03-04T05:06:07</dc:date></office:change-info></text:insertion>
   </text:changed-region>
   <text:changed-region xml:id="ct2" text:id="ct2"><text:deletion><office:change-info>
    <dc:creator>Ben</dc:creator><dc:date>2024-03-04T05:06:08</dc:date></office:change-info>
    <text:p>gone</text:p></text:deletion></text:changed-region>
   <text:changed-region xml:id="ct3" text:id="ct3"><text:format-change><office:change-info>
    <dc:creator>Ann</dc:creator><dc:date>2024-03-04T05:06:09</dc:date></office:change-info></text:format-change>
   </text:changed-region>
  </text:tracked-changes>
  <text:p>Start <text:bookmark-start text:name="mark"/>marked<text:bookmark-end text:name="mark"/>
   <text:change-start text:change-id="ct1"/>added<text:change-end text:change-id="ct1"/>
   <text:change text:change-id="ct2"/> <text:change-start text:change-id="ct3"/><text:span text:style-name="T1">bold</text:span><text:change-end text:change-id="ct3"/></text:p>
  <text:p>Page <text:page-number text:select-page="current">1</text:page-number> on
   <text:date style:data-style-name="N37" text:date-value="2024-03-04">04.03.24</text:date></text:p>
  <text:p>Notes<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation>
   <text:note-body><text:p>Foot text</text:p></text:note-body></text:note> and<text:note text:id="edn1"
   text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>End text</text:p>
   </text:note-body></text:note> a comment<office:annotation office:name="c1"><dc:creator>Cleo</dc:creator>
   <dc:date>2024-03-04T05:06:10</dc:date><text:p>Comment text</text:p></office:annotation>here<office:annotation-end
   office:name="c1"/>.</text:p>
  <text:p>Control: <loext:content-control>filled in</loext:content-control></text:p>
  <text:p><draw:frame draw:style-name="fr1" draw:name="Box" text:anchor-type="as-char" svg:width="4cm"
   svg:height="1.5cm" draw:z-index="0"><draw:text-box><text:p>In the box</text:p></draw:text-box></draw:frame>
   <draw:rect draw:name="Rect" text:anchor-type="as-char" svg:width="2cm" svg:height="1cm" draw:z-index="1"/>
   <draw:ellipse draw:name="Oval" text:anchor-type="as-char" svg:width="2cm" svg:height="1cm" draw:z-index="2"/></text:p>
  <table:table table:name="Outer">
   <table:table-column table:number-columns-repeated="2"/>
   <table:table-row>
    <table:table-cell><text:p>outer a</text:p></table:table-cell>
    <table:table-cell>
     <table:table table:name="Inner">
      <table:table-column table:number-columns-repeated="2"/>
      <table:table-row><table:table-cell><text:p>inner a</text:p></table:table-cell>
       <table:table-cell><text:p>inner b</text:p></table:table-cell></table:table-row>
     </table:table>
     <text:p/>
    </table:table-cell>
   </table:table-row>
  </table:table>
  <text:p>End</text:p>
 </office:text></office:body>
</office:document>
"""

PARTS = {
    "word/document.xml": "office_story_textbox_shapes_changes_nested_table.xml",
    "word/footnotes.xml": "office_story_footnotes.xml",
    "word/endnotes.xml": "office_story_endnotes.xml",
    "word/comments.xml": "office_story_comments.xml",
}
COUNTED = ["p", "shapetype", "shape", "rect", "oval", "textbox", "r", "t", "tbl", "tr", "tc", "footnote", "endnote", "comment", "ins", "del", "rPrChange",
           "bookmarkStart", "bookmarkEnd", "sdt", "fldChar", "fldSimple", "txbxContent", "pict", "drawing"]
MC_FALLBACK = "{http://schemas.openxmlformats.org/markup-compatibility/2006}Fallback"


def count(data):
    counts = collections.Counter()

    def walk(node):
        # The reader takes the first choice of alternate content; a fallback is not read.
        if node.tag == MC_FALLBACK:
            return
        local = node.tag.rsplit("}", 1)[-1]
        counts[local] += 1
        # A drawing's content is the drawing frame's: drawings are counted, not what they hold.
        if local == "drawing":
            return
        for child in node:
            walk(child)

    walk(ET.fromstring(data))
    return counts


def main():
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        sys.exit("LibreOffice is not installed (apt-get install libreoffice-writer-nogui)")
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "story.fodt")
        with open(src, "w", encoding="utf-8") as f:
            f.write(FODT)
        subprocess.run([soffice, "--headless", f"-env:UserInstallation=file://{d}/profile", "--convert-to", "docx",
                        "--outdir", d, src], check=True, capture_output=True)
        z = zipfile.ZipFile(os.path.join(d, "story.docx"))
        names = set(z.namelist())
        parts = {out: z.read(name) for name, out in PARTS.items() if name in names}
    document = parts[PARTS["word/document.xml"]].decode("utf-8")
    root = re.search(r"<w:document\b[^>]*>", document).group(0)
    picts = re.findall(r"<mc:Fallback>\s*(<w:pict>.*?</w:pict>)\s*</mc:Fallback>", document, re.S)
    if not picts:
        sys.exit("the export holds no VML fallback")
    body = "".join(f"<w:p><w:r>{pict}</w:r></w:p>" for pict in picts)
    parts["office_story_vml_fallback_pictures.xml"] = (root + f"<w:body>{body}</w:body></w:document>").encode("utf-8")
    rows = []
    for out, data in parts.items():
        with open(os.path.join(HERE, out), "wb") as f:
            f.write(data)
        counts = count(data)
        rows += [f"{out}\t{name}\t{counts[name]}" for name in COUNTED]
        print(out, len(data))
    with open(os.path.join(HERE, "office_story_counts.tsv"), "w", encoding="utf-8") as f:
        f.write("# part\telement\tcount (Python's XML parser; alternate-content fallbacks and what drawings hold not counted)\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()

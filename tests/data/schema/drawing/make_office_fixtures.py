#!/usr/bin/python3
"""Opt-in (not run by ./test.sh): has LibreOffice headless (Debian libreoffice-writer-nogui)
export a small flat ODT to DOCX and keeps the drawing elements it writes as fixtures:

- office_picture_fill_transparent_brightened.xml: the pic:blipFill of a picture drawn at 50 %
  transparency with brightness +20 % and contrast -10 %;
- office_outline_dashed_arrow.xml: the a:ln of a dashed line with an arrow at its end (preset or
  custom dash, as the exporter chooses);
- office_drawing_anchor_square_page.xml: the w:drawing of a picture anchored to its paragraph,
  wrapped square, placed relative to the page, with alt text;
- office_drawing_anchor_behind_text.xml: the w:drawing of a picture behind the text.

The tests read and round-trip these files when they exist and skip otherwise.
Usage: make_office_fixtures.py (writes next to itself).
"""

import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

from make_fixtures import tiny_png

HERE = os.path.dirname(os.path.abspath(__file__))


FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <draw:stroke-dash draw:name="Dash" draw:style="rect" draw:dots1="1" draw:dots1-length="0.2cm" draw:distance="0.1cm"/>
  <draw:marker draw:name="Arrow" svg:viewBox="0 0 20 30" svg:d="M10 0l-10 30h20z"/>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="pic" style:family="graphic">
   <style:graphic-properties draw:image-opacity="50%" draw:luminance="20%" draw:contrast="-10%"/>
  </style:style>
  <style:style style:name="square" style:family="graphic">
   <style:graphic-properties style:wrap="parallel" style:horizontal-pos="from-left" style:horizontal-rel="page"
    style:vertical-pos="from-top" style:vertical-rel="page" fo:margin-left="0.2cm" fo:margin-right="0.2cm"/>
  </style:style>
  <style:style style:name="behind" style:family="graphic">
   <style:graphic-properties style:wrap="run-through" style:run-through="background"
    style:horizontal-pos="center" style:horizontal-rel="paragraph" style:vertical-pos="top"
    style:vertical-rel="paragraph"/>
  </style:style>
  <style:style style:name="line" style:family="graphic">
   <style:graphic-properties draw:stroke="dash" draw:stroke-dash="Dash" svg:stroke-width="0.05cm"
    svg:stroke-color="#ff0000" draw:marker-end="Arrow" draw:marker-end-width="0.3cm"/>
  </style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p>Picture: <draw:frame draw:style-name="pic" draw:name="P" text:anchor-type="as-char" svg:width="1cm" svg:height="1cm">
   <draw:image><office:binary-data>{png}</office:binary-data></draw:image></draw:frame></text:p>
  <text:p>Anchored: <draw:frame draw:style-name="square" draw:name="Square" text:anchor-type="paragraph"
   svg:x="3cm" svg:y="4cm" svg:width="2cm" svg:height="1cm"><draw:image><office:binary-data>{png}</office:binary-data>
   </draw:image><svg:title>Red square</svg:title><svg:desc>A small red square</svg:desc></draw:frame>
   Text flows around the picture on both sides.</text:p>
  <text:p>Behind: <draw:frame draw:style-name="behind" draw:name="Behind" text:anchor-type="paragraph"
   svg:width="1cm" svg:height="1cm"><draw:image><office:binary-data>{png}</office:binary-data></draw:image>
   </draw:frame>Text over the picture.</text:p>
  <text:p>Line: <draw:line draw:style-name="line" text:anchor-type="as-char" svg:x1="0cm" svg:y1="0cm" svg:x2="3cm" svg:y2="0cm"/></text:p>
 </office:text></office:body>
</office:document>
"""


def office_export(source_text, source_name, target_format, part, package):
    """The text of part in the file that LibreOffice headless converts the flat ODF document
    source_text (saved as source_name) to; exits when LibreOffice (package) is not installed."""
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        sys.exit(f"LibreOffice is not installed (apt-get install {package})")
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, source_name)
        with open(src, "w", encoding="utf-8") as f:
            f.write(source_text)
        subprocess.run([soffice, "--headless", f"-env:UserInstallation=file://{d}/profile", "--convert-to",
                        target_format, "--outdir", d, src], check=True, capture_output=True)
        target = os.path.join(d, os.path.splitext(source_name)[0] + "." + target_format)
        return zipfile.ZipFile(target).read(part).decode("utf-8")


def main():
    xml = office_export(FODT.format(png=base64.b64encode(tiny_png()).decode()), "drawing.fodt", "docx",
                        "word/document.xml", "libreoffice-writer-nogui")
    drawings = re.findall(r"<w:drawing>(?:(?!</w:drawing>).)*</w:drawing>", xml, re.S)
    found = {
        "office_picture_fill_transparent_brightened.xml": re.search(r"<pic:blipFill\b.*?</pic:blipFill>", xml, re.S),
        "office_outline_dashed_arrow.xml": re.search(r"<a:ln\b(?:(?!<a:ln\b).)*?<a:(?:prstDash|custDash)\b.*?</a:ln>", xml, re.S),
        "office_drawing_anchor_square_page.xml": next((d for d in drawings if "wrapSquare" in d), None),
        "office_drawing_anchor_behind_text.xml": next((d for d in drawings if 'behindDoc="1"' in d and "wrapNone" in d), None),
    }
    for name, m in found.items():
        if not m:
            sys.exit(f"the export holds no element for {name}")
        with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
            f.write((m if isinstance(m, str) else m.group(0)) + "\n")
        print(name)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes xml_theme_colours.docx: hand-written WordprocessingML whose runs name their colours
through the theme, as libraries writing from code set them (a theme colour beside a value left
black or automatic, or with no value at all), for the end-to-end test of the colours the PDF
shows. Page: US Letter, one-inch margins; each paragraph one line of "HHHHHH" in 40 pt bold
Liberation Sans, its line exactly 60 pt, so paragraph N (from 0) stands between 72 + 60 N and
132 + 60 N pt from the page's top.

The theme's scheme: dk1 000000, lt1 FFFFFF, dk2 44546A, lt2 E7E6E6, accent1 4472C4,
accent2 ED7D31, accent3 A5A5A5, accent4 FFC000, accent5 5B9BD5, accent6 70AD47, hlink 0563C1,
folHlink 954F72.

  0. val 000000, themeColor accent1: 4472C4 (black beside a reference is a placeholder).
  1. themeColor accent6 and no value: 70AD47.
  2. val auto, themeColor hyperlink: 0563C1.
  3. val 000000, themeColor accent2, themeShade BF: C45911 (lightness scaled by BF / FF).
  4. themeColor text1, themeTint 80: 7F7F7F (lightness taken half way to white).
  5. val FF0000 and no theme colour: FF0000.
  6. No colour of its own; its character style "Accent" says val 000000, themeColor accent5:
     5B9BD5.

Usage: make_xml_theme_colours.py OUTPUT_DIR
"""
import os
import sys
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'

SCHEME = (("dk1", "000000"), ("lt1", "FFFFFF"), ("dk2", "44546A"), ("lt2", "E7E6E6"), ("accent1", "4472C4"),
          ("accent2", "ED7D31"), ("accent3", "A5A5A5"), ("accent4", "FFC000"), ("accent5", "5B9BD5"),
          ("accent6", "70AD47"), ("hlink", "0563C1"), ("folHlink", "954F72"))
theme = (HEAD + '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Recipe">'
         '<a:themeElements><a:clrScheme name="Recipe">' +
         "".join(f'<a:{slot}><a:srgbClr val="{rgb}"/></a:{slot}>' for slot, rgb in SCHEME) +
         '</a:clrScheme><a:fontScheme name="Recipe"><a:majorFont><a:latin typeface="Liberation Sans"/>'
         '<a:ea typeface=""/><a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="Liberation Sans"/>'
         '<a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme>'
         '<a:fmtScheme name="Recipe"><a:fillStyleLst/><a:lnStyleLst/><a:effectStyleLst/><a:bgFillStyleLst/>'
         '</a:fmtScheme></a:themeElements></a:theme>')

styles = (HEAD + f'<w:styles {W}><w:docDefaults><w:rPrDefault><w:rPr>'
          '<w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/><w:b/><w:sz w:val="80"/></w:rPr>'
          '</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0" w:line="1200" '
          'w:lineRule="exact"/></w:pPr></w:pPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="character" w:customStyle="1" w:styleId="Accent"><w:name w:val="Accent"/>'
          '<w:rPr><w:color w:val="000000" w:themeColor="accent5"/></w:rPr></w:style></w:styles>')

colours = ('<w:color w:val="000000" w:themeColor="accent1"/>', '<w:color w:themeColor="accent6"/>',
           '<w:color w:val="auto" w:themeColor="hyperlink"/>',
           '<w:color w:val="000000" w:themeColor="accent2" w:themeShade="BF"/>',
           '<w:color w:themeColor="text1" w:themeTint="80"/>', '<w:color w:val="FF0000"/>',
           '<w:rStyle w:val="Accent"/>')
body = "".join(f'<w:p><w:r><w:rPr>{c}</w:rPr><w:t>HHHHHH</w:t></w:r></w:p>' for c in colours)
document = (HEAD + f'<w:document {W}><w:body>{body}<w:sectPr><w:pgSz w:w="12240" w:h="15840"/>'
            '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" '
            'w:gutter="0"/></w:sectPr></w:body></w:document>')

WML = "application/vnd.openxmlformats-officedocument.wordprocessingml."
types = (HEAD + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         f'<Override PartName="/word/document.xml" ContentType="{WML}document.main+xml"/>'
         f'<Override PartName="/word/styles.xml" ContentType="{WML}styles+xml"/>'
         '<Override PartName="/word/theme/theme1.xml" '
         'ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/></Types>')
rels = (HEAD + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{REL}officeDocument" Target="word/document.xml"/></Relationships>')
doc_rels = (HEAD + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="{REL}styles" Target="styles.xml"/>'
            f'<Relationship Id="rId2" Type="{REL}theme" Target="theme/theme1.xml"/></Relationships>')

with zipfile.ZipFile(os.path.join(sys.argv[1], "xml_theme_colours.docx"), "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in (("[Content_Types].xml", types), ("_rels/.rels", rels),
                       ("word/_rels/document.xml.rels", doc_rels), ("word/document.xml", document),
                       ("word/styles.xml", styles), ("word/theme/theme1.xml", theme)):
        info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data)

#!/usr/bin/python3
"""Writes xml_theme_shading.docx: hand-written WordprocessingML whose shading and borders name
their colours through the theme (w:themeFill, w:themeColor with tints and shades, beside fills
and colours left automatic or absent), as producers writing table styles and templates set them,
and whose settings map the theme's colour names otherwise than the usual way round, for the
end-to-end test of the colours the PDF shows. US Letter, one-inch margins; text only in the
shaded, underlined and filled runs and the table's cells, so each colour below shows only where it
is meant to.

The theme's scheme: dk1 000000, lt1 FFFFFF, dk2 44546A, lt2 E7E6E6, accent1 4472C4,
accent2 ED7D31, accent3 A5A5A5, accent4 FFC000, accent5 5B9BD5, accent6 70AD47, hlink 0563C1,
folHlink 954F72. The settings' w:clrSchemeMapping swaps text and background: bg1 -> dark1,
t1 -> light1 (the rest as usual).

A tint takes a colour's lightness towards white (L * T / 255 + 1 - T / 255), a shade scales it
(L * S / 255), hue and saturation kept; the channels are cut, not rounded. The colours each
part shows (computed below with colorsys, printed with --list):

  paragraph, clear shading, fill auto, themeFill accent1, themeFillTint 33
  paragraph, clear shading, no fill, themeFill accent6, themeFillShade BF
  paragraph, solid shading: pattern colour auto, themeColor accent5, themeShade 80
  paragraph, fill FF0000 beside themeFill accent1: FF0000 (a value of its own stays)
  paragraph, 6 pt bottom border, colour auto, themeColor accent2
  paragraph, 6 pt left border, no colour, themeColor accent4, themeTint 99
  run shading, fill auto, themeFill accent4, on "HHHH" (the text black)
  a thick underline, colour auto, themeColor accent1, themeShade BF, under "HHHHHH"
  paragraph, clear shading, themeFill background1 (dark1 here: black), its run colour auto
    with themeColor text1 (light1 here: white)
  table of style "ThemeGrid": the style's header row fills with themeFill accent5 (fill auto);
    the table's own borders 3 pt, colour auto, themeColor accent2, themeShade 80; a cell filled
    themeFill accent3, themeFillTint 66; a cell with 6 pt borders, themeColor accent6.

Usage: make_xml_theme_shading.py OUTPUT_DIR   (or --list to print the colours)
"""
import colorsys
import math
import os
import sys
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'

SCHEME = (("dk1", "000000"), ("lt1", "FFFFFF"), ("dk2", "44546A"), ("lt2", "E7E6E6"), ("accent1", "4472C4"),
          ("accent2", "ED7D31"), ("accent3", "A5A5A5"), ("accent4", "FFC000"), ("accent5", "5B9BD5"),
          ("accent6", "70AD47"), ("hlink", "0563C1"), ("folHlink", "954F72"))


def themed(slot, tint=None, shade=None):
    """The colour a theme reference shows: lightness tinted or shaded, channels cut."""
    rgb = dict(SCHEME)[slot]
    r, g, b = (int(rgb[i:i + 2], 16) / 255 for i in (0, 2, 4))
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    if shade is not None:
        l = l * shade / 255
    if tint is not None:
        l = l * tint / 255 + (1 - tint / 255)
    return "".join(f"{math.floor(min(max(c, 0), 1) * 255 + 1e-9):02X}" for c in colorsys.hls_to_rgb(h, l, s))


EXPECTED = [
    ("paragraph themeFill accent1 tint 33", themed("accent1", tint=0x33)),
    ("paragraph themeFill accent6 shade BF", themed("accent6", shade=0xBF)),
    ("paragraph solid pattern accent5 shade 80", themed("accent5", shade=0x80)),
    ("paragraph fill of its own beside a theme fill", "FF0000"),
    ("paragraph bottom border accent2", themed("accent2")),
    ("paragraph left border accent4 tint 99", themed("accent4", tint=0x99)),
    ("run shading accent4", themed("accent4")),
    ("underline accent1 shade BF", themed("accent1", shade=0xBF)),
    ("table style header row accent5", themed("accent5")),
    ("table borders accent2 shade 80", themed("accent2", shade=0x80)),
    ("cell fill accent3 tint 66", themed("accent3", tint=0x66)),
    ("cell borders accent6", themed("accent6")),
]
if len(sys.argv) > 1 and sys.argv[1] == "--list":
    for what, rgb in EXPECTED:
        print(f"{rgb}  {what}")
    sys.exit(0)

theme = (HEAD + '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Swapped">'
         '<a:themeElements><a:clrScheme name="Swapped">' +
         "".join(f'<a:{slot}><a:srgbClr val="{rgb}"/></a:{slot}>' for slot, rgb in SCHEME) +
         '</a:clrScheme><a:fontScheme name="Swapped"><a:majorFont><a:latin typeface="Liberation Sans"/>'
         '<a:ea typeface=""/><a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="Liberation Sans"/>'
         '<a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme>'
         '<a:fmtScheme name="Swapped"><a:fillStyleLst/><a:lnStyleLst/><a:effectStyleLst/><a:bgFillStyleLst/>'
         '</a:fmtScheme></a:themeElements></a:theme>')

settings = (HEAD + f'<w:settings {W}><w:defaultTabStop w:val="720"/>'
            '<w:clrSchemeMapping w:bg1="dark1" w:t1="light1" w:bg2="light2" w:t2="dark2" w:accent1="accent1" '
            'w:accent2="accent2" w:accent3="accent3" w:accent4="accent4" w:accent5="accent5" w:accent6="accent6" '
            'w:hyperlink="hyperlink" w:followedHyperlink="followedHyperlink"/></w:settings>')

# The header row's fill comes from the style's conditional format only.
styles = (HEAD + f'<w:styles {W}><w:docDefaults><w:rPrDefault><w:rPr>'
          '<w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/><w:b/><w:sz w:val="48"/></w:rPr>'
          '</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0" w:line="600" '
          'w:lineRule="exact"/></w:pPr></w:pPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="table" w:styleId="ThemeGrid"><w:name w:val="Theme Grid"/><w:tblPr>'
          '<w:tblCellMar><w:left w:w="108" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar>'
          '</w:tblPr><w:tblStylePr w:type="firstRow"><w:tcPr>'
          '<w:shd w:val="clear" w:color="auto" w:fill="auto" w:themeFill="accent5"/></w:tcPr></w:tblStylePr>'
          '</w:style></w:styles>')


def para(ppr="", runs=""):
    return f"<w:p><w:pPr>{ppr}</w:pPr>{runs}</w:p>"


SPACER = para()
body = [
    para('<w:shd w:val="clear" w:color="auto" w:fill="auto" w:themeFill="accent1" w:themeFillTint="33"/>'),
    SPACER,
    para('<w:shd w:val="clear" w:themeFill="accent6" w:themeFillShade="BF"/>'),
    SPACER,
    para('<w:shd w:val="solid" w:color="auto" w:themeColor="accent5" w:themeShade="80" w:fill="auto"/>'),
    SPACER,
    para('<w:shd w:val="clear" w:color="auto" w:fill="FF0000" w:themeFill="accent1"/>'),
    SPACER,
    para('<w:pBdr><w:left w:val="single" w:sz="48" w:space="4" w:themeColor="accent4" w:themeTint="99"/>'
         '<w:bottom w:val="single" w:sz="48" w:space="1" w:color="auto" w:themeColor="accent2"/></w:pBdr>'
         '<w:ind w:left="720"/>'),
    SPACER,
    para("", '<w:r><w:rPr><w:shd w:val="clear" w:color="auto" w:fill="auto" w:themeFill="accent4"/></w:rPr>'
         '<w:t>HHHH</w:t></w:r>'),
    SPACER,
    para("", '<w:r><w:rPr><w:u w:val="thick" w:color="auto" w:themeColor="accent1" w:themeShade="BF"/></w:rPr>'
         '<w:t>HHHHHH</w:t></w:r>'),
    SPACER,
    para('<w:shd w:val="clear" w:color="auto" w:fill="auto" w:themeFill="background1"/>',
         '<w:r><w:rPr><w:color w:val="auto" w:themeColor="text1"/></w:rPr><w:t>HHHH</w:t></w:r>'),
    SPACER,
]
border = '<w:{side} w:val="single" w:sz="24" w:space="0" w:color="auto" w:themeColor="accent2" w:themeShade="80"/>'
cell_border = '<w:{side} w:val="single" w:sz="48" w:space="0" w:themeColor="accent6"/>'


def cell(tcpr="", text="HH"):
    return f'<w:tc><w:tcPr><w:tcW w:w="2880" w:type="dxa"/>{tcpr}</w:tcPr><w:p><w:r><w:t>{text}</w:t></w:r></w:p></w:tc>'


table = ('<w:tbl><w:tblPr><w:tblStyle w:val="ThemeGrid"/><w:tblW w:w="8640" w:type="dxa"/><w:tblBorders>' +
         "".join(border.format(side=s) for s in ("top", "left", "bottom", "right", "insideH", "insideV")) +
         '</w:tblBorders><w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" '
         'w:noHBand="0" w:noVBand="1"/></w:tblPr><w:tblGrid>' + '<w:gridCol w:w="2880"/>' * 3 + '</w:tblGrid>'
         '<w:tr>' + cell() * 3 + '</w:tr>'
         '<w:tr>' + cell('<w:shd w:val="clear" w:color="auto" w:fill="auto" w:themeFill="accent3" '
                         'w:themeFillTint="66"/>') + cell() +
         cell('<w:tcBorders>' + "".join(cell_border.format(side=s) for s in ("top", "left", "bottom", "right")) +
              '</w:tcBorders>') + '</w:tr></w:tbl>')
document = (HEAD + f'<w:document {W}><w:body>{"".join(body)}{table}<w:p/><w:sectPr>'
            '<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" '
            'w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>')

WML = "application/vnd.openxmlformats-officedocument.wordprocessingml."
types = (HEAD + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         f'<Override PartName="/word/document.xml" ContentType="{WML}document.main+xml"/>'
         f'<Override PartName="/word/styles.xml" ContentType="{WML}styles+xml"/>'
         f'<Override PartName="/word/settings.xml" ContentType="{WML}settings+xml"/>'
         '<Override PartName="/word/theme/theme1.xml" '
         'ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/></Types>')
rels = (HEAD + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{REL}officeDocument" Target="word/document.xml"/></Relationships>')
doc_rels = (HEAD + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="{REL}styles" Target="styles.xml"/>'
            f'<Relationship Id="rId2" Type="{REL}theme" Target="theme/theme1.xml"/>'
            f'<Relationship Id="rId3" Type="{REL}settings" Target="settings.xml"/></Relationships>')

with zipfile.ZipFile(os.path.join(sys.argv[1], "xml_theme_shading.docx"), "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in (("[Content_Types].xml", types), ("_rels/.rels", rels),
                       ("word/_rels/document.xml.rels", doc_rels), ("word/document.xml", document),
                       ("word/styles.xml", styles), ("word/settings.xml", settings),
                       ("word/theme/theme1.xml", theme)):
        info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data)

#!/usr/bin/python3
"""Hand-written WordprocessingML packages holding what a save used to lose, for the round-trip
tests (open, save, open again):

  xml_roundtrip_styles_sections.docx
    - a theme of its own (fonts Georgia / Verdana, accent 1 a brick red) that the styles and runs
      name by reference (w:asciiTheme, w:themeColor with a shade);
    - the default styles flagged w:default="1"; a heading with w:next, w:link to its character
      style (and back), w:qFormat, w:semiHidden/w:unhideWhenUsed on a helper style;
    - paragraphs of single spacing written with w:lineRule="auto" and of exact spacing;
    - three sections, each with a default header of its own ("Section 1 header" ...), one
      default footer named by the first section only (the others show it too), the first
      section's pages numbered from 24 in lower-case roman numerals.
  xml_roundtrip_shapes_pictures.docx
    - VML drawings without a text box: a line, an ellipse, a rounded rectangle, a plain
      rectangle; VML pictures (v:imagedata), one of a picture type the file never declares; a
      text box holding an inline picture;
    - a DrawingML picture with alternative text (wp:docPr/@descr) and a name of its own;
    - a VML text box aligned right with square wrapping.
  xml_roundtrip_overrides_markers.docx
    - explicit "off" values that override a style: a run set upright in an italic style, a style
      that turns off the keep-with-next and contextual spacing of the style it is based on;
    - East Asian faces without a Latin one (w:rFonts w:eastAsia alone) on a style and a run;
    - a complex field whose begin, instruction and result runs are bold;
    - a list style (w:numPr in the style) with one item and one paragraph that is no item
      (w:numId 0);
    - bookmarks side by side: two starts written before the end of a bookmark opened in the
      paragraph before.
    - a bookmark that ends between paragraphs, after an empty paragraph;
    - the footnote text style with no character properties of its own (an empty w:rPr).
  xml_roundtrip_second_save.docx (each the first save differed from the second)
    - styles of built-in ids stating fewer flags than the built-in ones: the footnote reference
      style neither w:semiHidden nor w:unhideWhenUsed, the list paragraph style without w:qFormat;
    - a paragraph ending in two bookmark starts whose ends are in the next paragraph;
    - a table whose middle grid column is only ever spanned: grid 3070 / 3071 / 3071 twips, a
      cell of 6141 spanning the first two, then one of 6142 spanning the last two;
    - a default header of one paragraph with a bottom border, a run of empty text and an element
      of a foreign namespace (no text at all), beside a first-page header with text.
  xml_roundtrip_padded_numbers.docx
    - list levels padded to three, four and five digits ("001", "0001", "00001": custom formats
      in alternate content with a decimal fallback), one of two digits (decimalZero) and one of a
      custom sample that pads nothing ("1, 2, 3, ...").
  xml_roundtrip_notes_breaks_direction.docx
    - a footnote stored with no paragraph at all (<w:footnote w:id="1"/>) beside one with text;
    - two empty paragraphs before a paragraph holding nothing but a continuous section's
      properties, which ends the section with the empty paragraph before it;
    - a default paragraph style running right to left, a paragraph of it naming no style that
      turns back to left to right (w:bidi w:val="0") and one that keeps the style's direction.

Usage: make_xml_roundtrip_fixtures.py OUTPUT_DIR
"""
import os
import struct
import sys
import zipfile
import zlib

NS = (
    'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
    'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
    'xmlns:w10="urn:schemas-microsoft-com:office:word" '
    'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
    'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"'
)
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
CT_MAIN = "application/vnd.openxmlformats-officedocument.wordprocessingml"


def png(width, height, rgb):
    """A small one-colour PNG."""
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def para(text, ppr="", rpr=""):
    ppr = f"<w:pPr>{ppr}</w:pPr>" if ppr else ""
    rpr = f"<w:rPr>{rpr}</w:rPr>" if rpr else ""
    return f'<w:p>{ppr}<w:r>{rpr}<w:t xml:space="preserve">{text}</w:t></w:r></w:p>'


def theme(major, minor, accent1):
    colours = "".join(
        f'<a:{n}><a:srgbClr val="{v}"/></a:{n}>'
        for n, v in [("dk1", "000000"), ("lt1", "FFFFFF"), ("dk2", "1F2F3F"), ("lt2", "EEECE1"),
                     ("accent1", accent1), ("accent2", "4F81BD"), ("accent3", "9BBB59"), ("accent4", "8064A2"),
                     ("accent5", "4BACC6"), ("accent6", "F79646"), ("hlink", "0000FF"), ("folHlink", "800080")])
    fill = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    line = '<a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
    return (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Brick">'
        f'<a:themeElements><a:clrScheme name="Brick">{colours}</a:clrScheme>'
        f'<a:fontScheme name="Brick"><a:majorFont><a:latin typeface="{major}"/><a:ea typeface=""/><a:cs typeface=""/>'
        f'</a:majorFont><a:minorFont><a:latin typeface="{minor}"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont>'
        '</a:fontScheme><a:fmtScheme name="Brick">'
        f'<a:fillStyleLst>{fill * 3}</a:fillStyleLst><a:lnStyleLst>{line * 3}</a:lnStyleLst>'
        '<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>'
        '<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>'
        f'<a:bgFillStyleLst>{fill * 3}</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>')


def package(path, document, styles, rels, parts):
    """rels: (id, type, target) of the main part; parts: name -> bytes or str."""
    overrides = {
        "/word/document.xml": f"{CT_MAIN}.document.main+xml",
        "/word/styles.xml": f"{CT_MAIN}.styles+xml",
    }
    for name in parts:
        if name.startswith("word/header"):
            overrides["/" + name] = f"{CT_MAIN}.header+xml"
        elif name.startswith("word/footer"):
            overrides["/" + name] = f"{CT_MAIN}.footer+xml"
        elif name == "word/numbering.xml":
            overrides["/" + name] = f"{CT_MAIN}.numbering+xml"
        elif name == "word/footnotes.xml":
            overrides["/" + name] = f"{CT_MAIN}.footnotes+xml"
        elif name.startswith("word/theme/"):
            overrides["/" + name] = "application/vnd.openxmlformats-officedocument.theme+xml"
    ct = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
          '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
          '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
          '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
          + "".join(f'<Override PartName="{k}" ContentType="{v}"/>' for k, v in overrides.items()) + "</Types>")
    all_rels = [("rIdStyles", "styles", "styles.xml")] + rels
    main_rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                 '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 + "".join(f'<Relationship Id="{i}" Type="{REL}/{t}" Target="{g}"/>' for i, t, g in all_rels)
                 + "</Relationships>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", ct)
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="word/document.xml"/></Relationships>')
        z.writestr("word/_rels/document.xml.rels", main_rels)
        z.writestr("word/document.xml", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   f'<w:document {NS}><w:body>{document}</w:body></w:document>')
        z.writestr("word/styles.xml", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:styles {NS}>{styles}</w:styles>')
        for name, data in parts.items():
            z.writestr(name, data)


STYLES = (
    '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi" '
    'w:eastAsiaTheme="minorEastAsia" w:cstheme="minorBidi"/><w:sz w:val="22"/></w:rPr></w:rPrDefault>'
    '<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>'
    '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>'
    '<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont"><w:name w:val="Default Paragraph Font"/>'
    '<w:uiPriority w:val="1"/><w:semiHidden/><w:unhideWhenUsed/></w:style>'
    '<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:uiPriority w:val="99"/>'
    '<w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/></w:tblPr></w:style>'
    '<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>'
    '<w:next w:val="Normal"/><w:link w:val="Heading1Char"/><w:uiPriority w:val="9"/><w:qFormat/>'
    '<w:pPr><w:keepNext/><w:spacing w:before="240" w:after="0"/><w:outlineLvl w:val="0"/></w:pPr>'
    '<w:rPr><w:rFonts w:asciiTheme="majorHAnsi" w:hAnsiTheme="majorHAnsi" w:eastAsiaTheme="majorEastAsia" '
    'w:cstheme="majorBidi"/><w:color w:val="902A1F" w:themeColor="accent1" w:themeShade="BF"/><w:sz w:val="32"/></w:rPr></w:style>'
    '<w:style w:type="character" w:customStyle="1" w:styleId="Heading1Char"><w:name w:val="Heading 1 Char"/>'
    '<w:basedOn w:val="DefaultParagraphFont"/><w:link w:val="Heading1"/><w:uiPriority w:val="9"/>'
    '<w:rPr><w:rFonts w:asciiTheme="majorHAnsi" w:hAnsiTheme="majorHAnsi"/><w:color w:val="902A1F" '
    'w:themeColor="accent1" w:themeShade="BF"/><w:sz w:val="32"/></w:rPr></w:style>'
    '<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/>'
    '<w:next w:val="Normal"/><w:uiPriority w:val="10"/><w:qFormat/>'
    '<w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr><w:rPr><w:sz w:val="56"/></w:rPr></w:style>'
)


def header_part(kind, text):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:{kind} {NS}>'
            f'{para(text)}</w:{kind}>')


def sect(header_rid, footer_rid="", extra=""):
    refs = f'<w:headerReference w:type="default" r:id="{header_rid}"/>'
    if footer_rid:
        refs += f'<w:footerReference w:type="default" r:id="{footer_rid}"/>'
    return (f'<w:sectPr>{refs}<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            f'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>{extra}</w:sectPr>')


def styles_sections(out):
    body = (
        # A two-paragraph title in single spacing: with the rule lost other programs set the lines exact.
        para("A title over", '<w:pStyle w:val="Title"/>') + para("two paragraphs", '<w:pStyle w:val="Title"/>')
        + para("Chapter one", '<w:pStyle w:val="Heading1"/>')
        + para("Body text in the theme's minor font, spaced 1.5 lines.", '<w:spacing w:line="360" w:lineRule="auto"/>')
        + para("A run coloured by the theme.", "", '<w:color w:val="C0504D" w:themeColor="accent1"/>')
        + para("Exact spacing of 14 points.", '<w:spacing w:line="280" w:lineRule="exact"/>')
        + '<w:p><w:pPr>' + sect("rIdH1", "rIdF1", '<w:pgNumType w:fmt="lowerRoman" w:start="24"/>')
        + '</w:pPr><w:r><w:t>End of section one.</w:t></w:r></w:p>'
        + para("Chapter two", '<w:pStyle w:val="Heading1"/>')
        + '<w:p><w:pPr>' + sect("rIdH2") + '</w:pPr><w:r><w:t>End of section two.</w:t></w:r></w:p>'
        + para("Chapter three", '<w:pStyle w:val="Heading1"/>') + para("The last words.")
        + sect("rIdH3"))
    parts = {
        "word/header1.xml": header_part("hdr", "Section 1 header"),
        "word/header2.xml": header_part("hdr", "Section 2 header"),
        "word/header3.xml": header_part("hdr", "Section 3 header"),
        "word/footer1.xml": header_part("ftr", "Shared footer"),
        "word/theme/theme1.xml": theme("Georgia", "Verdana", "C0504D"),
    }
    rels = [("rIdH1", "header", "header1.xml"), ("rIdH2", "header", "header2.xml"),
            ("rIdH3", "header", "header3.xml"), ("rIdF1", "footer", "footer1.xml"),
            ("rIdTheme", "theme", "theme/theme1.xml")]
    package(os.path.join(out, "xml_roundtrip_styles_sections.docx"), body, STYLES, rels, parts)


def inline_picture(rid, cx, cy, descr, name, pid):
    return (
        f'<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="{cx}" cy="{cy}"/>'
        f'<wp:docPr id="{pid}" name="{name}" descr="{descr}"/><a:graphic><a:graphicData '
        'uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:nvPicPr>'
        f'<pic:cNvPr id="{pid}" name="{name}" descr="{descr}"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>'
        f'<a:blip r:embed="{rid}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>'
        f'<a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
        '</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>')


def shapes_pictures(out):
    floating = "position:absolute;margin-left:{0}pt;margin-top:{1}pt;width:{2}pt;height:{3}pt;z-index:{4}"
    body = (
        # A VML picture whose picture type is never declared in the file.
        '<w:p><w:r><w:t xml:space="preserve">An undeclared VML picture: </w:t></w:r><w:r><w:pict>'
        '<v:shape id="Dot1" type="#_x0000_t75" style="width:12pt;height:12pt" alt="A blue dot">'
        '<v:imagedata r:id="rIdImg3" o:title=""/></v:shape></w:pict></w:r></w:p>'
        + para("Drawings without text boxes follow.")
        + '<w:p><w:r><w:t xml:space="preserve">Shapes: </w:t></w:r>'
        '<w:r><w:pict><v:line id="Line1" style="position:absolute;z-index:1" from="10pt,20pt" to="150pt,60pt" '
        'strokecolor="#1F4E79" strokeweight="2pt"/></w:pict></w:r>'
        '<w:r><w:pict><v:oval id="Oval1" style="' + floating.format(200, 10, 90, 60, 2) + '" fillcolor="#FFC000" '
        'strokecolor="#7F6000" strokeweight="1pt"/></w:pict></w:r>'
        '<w:r><w:pict><v:roundrect id="Round1" style="' + floating.format(320, 10, 100, 50, 3) + '" arcsize="20%" '
        'fillcolor="#92D050" strokecolor="#385723"/></w:pict></w:r>'
        '<w:r><w:pict><v:rect id="Rect1" style="' + floating.format(10, 90, 120, 40, 4) + '" fillcolor="#BDD7EE" '
        'strokecolor="#2F5597"/></w:pict></w:r></w:p>'
        + '<w:p><w:r><w:t xml:space="preserve">A VML picture: </w:t></w:r><w:r><w:pict>'
        '<v:shapetype id="_x0000_t75" coordsize="21600,21600" o:spt="75" o:preferrelative="t" '
        'path="m@4@5l@4@11@9@11@9@5xe" filled="f" stroked="f"><v:stroke joinstyle="miter"/>'
        '<v:path o:extrusionok="f" gradientshapeok="t" o:connecttype="rect"/><o:lock v:ext="edit" aspectratio="t"/></v:shapetype>'
        '<v:shape id="Picture1" type="#_x0000_t75" style="width:48pt;height:24pt" alt="A green band">'
        '<v:imagedata r:id="rIdImg2" o:title="A green band"/></v:shape></w:pict></w:r></w:p>'
        + '<w:p><w:r><w:t xml:space="preserve">A text box with a picture: </w:t></w:r><w:r><w:pict>'
        '<v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe">'
        '<v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/></v:shapetype>'
        '<v:shape id="Box1" type="#_x0000_t202" style="' + floating.format(10, 150, 160, 90, 5) + '" '
        'strokecolor="black"><v:textbox><w:txbxContent>'
        + '<w:p><w:r><w:t xml:space="preserve">Boxed picture: </w:t></w:r>'
        + inline_picture("rIdImg3", 304800, 304800, "A blue square in a box", "Boxed square", 7) + '</w:p>'
        + '</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>'
        # A text box aligned right that the text wraps (it read back on the left once saved).
        + '<w:p><w:r><w:pict><v:shape id="Side1" type="#_x0000_t202" style="position:absolute;margin-left:0;'
        'margin-top:20pt;width:120pt;height:40pt;mso-position-horizontal:right;'
        'mso-position-horizontal-relative:margin;mso-position-vertical-relative:paragraph" strokecolor="black">'
        '<v:textbox><w:txbxContent>' + para("Kept to the right") + '</w:txbxContent></v:textbox>'
        '<w10:wrap type="square"/></v:shape></w:pict></w:r>'
        '<w:r><w:t>Text wrapping a box on its right.</w:t></w:r></w:p>'
        + '<w:p><w:r><w:t xml:space="preserve">A picture with alternative text: </w:t></w:r>'
        + inline_picture("rIdImg1", 609600, 304800, "A red band across the page", "Red band", 3) + '</w:p>'
        + sect("rIdH1"))
    parts = {
        "word/header1.xml": header_part("hdr", "Shapes and pictures"),
        "word/media/red.png": png(8, 4, (0xC0, 0x20, 0x20)),
        "word/media/green.png": png(8, 4, (0x20, 0xA0, 0x40)),
        "word/media/blue.png": png(4, 4, (0x20, 0x40, 0xC0)),
    }
    # The pictures' relationships in document order: the reader numbers pictures in the order of
    # the relationships and a save relates them in document order, so this order reads back alike.
    rels = [("rIdH1", "header", "header1.xml"), ("rIdImg3", "image", "media/blue.png"),
            ("rIdImg2", "image", "media/green.png"), ("rIdImg1", "image", "media/red.png")]
    package(os.path.join(out, "xml_roundtrip_shapes_pictures.docx"), body, STYLES, rels, parts)


OVERRIDE_STYLES = STYLES + (
    '<w:style w:type="paragraph" w:styleId="Emphatic"><w:name w:val="Emphatic"/><w:basedOn w:val="Normal"/>'
    '<w:pPr><w:keepNext/><w:contextualSpacing/></w:pPr><w:rPr><w:i/></w:rPr></w:style>'
    '<w:style w:type="paragraph" w:styleId="Loose"><w:name w:val="Loose"/><w:basedOn w:val="Emphatic"/>'
    '<w:pPr><w:keepNext w:val="0"/><w:contextualSpacing w:val="0"/></w:pPr>'
    '<w:rPr><w:rFonts w:eastAsia="MS Mincho"/></w:rPr></w:style>'
    '<w:style w:type="paragraph" w:styleId="Bulleted"><w:name w:val="Bulleted"/><w:basedOn w:val="Normal"/>'
    '<w:pPr><w:numPr><w:numId w:val="1"/></w:numPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:style>'
    # A style of a common built-in name whose character properties are none (an empty w:rPr).
    '<w:style w:type="paragraph" w:styleId="FootnoteText"><w:name w:val="footnote text"/>'
    '<w:basedOn w:val="Normal"/><w:pPr/><w:rPr></w:rPr></w:style>'
)

NUMBERING = (
    f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:numbering {NS}>'
    '<w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="hybridMultilevel"/>'
    '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="o"/><w:lvlJc w:val="left"/>'
    '<w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>'
    '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>'
)


def overrides_markers(out):
    bold = "<w:rPr><w:b/></w:rPr>"
    body = (
        para("Upright in an italic style.", '<w:pStyle w:val="Emphatic"/>', '<w:i w:val="0"/>')
        + para("Neither kept with the next nor contextually spaced.", '<w:pStyle w:val="Loose"/>')
        + para("East Asian face only: 日本語", "", '<w:rFonts w:eastAsia="MS Mincho"/>')
        + '<w:p><w:r><w:t xml:space="preserve">Page </w:t></w:r>'
        f'<w:r>{bold}<w:fldChar w:fldCharType="begin"/></w:r>'
        f'<w:r>{bold}<w:instrText xml:space="preserve"> PAGE </w:instrText></w:r>'
        f'<w:r>{bold}<w:fldChar w:fldCharType="separate"/></w:r><w:r>{bold}<w:t>1</w:t></w:r>'
        f'<w:r>{bold}<w:fldChar w:fldCharType="end"/></w:r></w:p>'
        + para("An item of the list.", '<w:pStyle w:val="Bulleted"/>')
        + para("In the list's style but no item.",
               '<w:pStyle w:val="Bulleted"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="0"/></w:numPr>')
        + '<w:p><w:bookmarkStart w:id="1" w:name="Spanning"/><w:r><w:t>A bookmark opens here</w:t></w:r></w:p>'
        '<w:p><w:bookmarkStart w:id="2" w:name="Here"/><w:bookmarkStart w:id="3" w:name="There"/>'
        '<w:bookmarkEnd w:id="1"/><w:r><w:t>and closes where two others open.</w:t></w:r>'
        '<w:bookmarkEnd w:id="2"/><w:bookmarkEnd w:id="3"/></w:p>'
        # A bookmark closed between paragraphs, after an empty one.
        '<w:p><w:bookmarkStart w:id="4" w:name="Block"/><w:r><w:t>A block ends</w:t></w:r></w:p><w:p/>'
        '<w:bookmarkEnd w:id="4"/>'
        + sect("rIdH1"))
    parts = {
        "word/header1.xml": header_part("hdr", "Overrides and markers"),
        "word/numbering.xml": NUMBERING,
    }
    rels = [("rIdH1", "header", "header1.xml"), ("rIdNum", "numbering", "numbering.xml")]
    package(os.path.join(out, "xml_roundtrip_overrides_markers.docx"), body, OVERRIDE_STYLES, rels, parts)


SECOND_SAVE_STYLES = (
    '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
    '<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont"><w:name w:val="Default Paragraph Font"/>'
    '<w:uiPriority w:val="1"/><w:semiHidden/><w:unhideWhenUsed/></w:style>'
    '<w:style w:type="character" w:styleId="FootnoteReference"><w:name w:val="footnote reference"/>'
    '<w:basedOn w:val="DefaultParagraphFont"/><w:uiPriority w:val="99"/><w:rPr><w:vertAlign w:val="superscript"/></w:rPr></w:style>'
    '<w:style w:type="paragraph" w:styleId="ListParagraph"><w:name w:val="List Paragraph"/><w:basedOn w:val="Normal"/>'
    '<w:uiPriority w:val="34"/><w:pPr><w:ind w:left="720"/></w:pPr></w:style>'
)


def second_save(out):
    def cell(width, text, span=1):
        grid = f'<w:gridSpan w:val="{span}"/>' if span > 1 else ""
        return f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/>{grid}</w:tcPr>{para(text)}</w:tc>'

    body = (
        para("Styles, bookmarks, a table and headers", '<w:pStyle w:val="ListParagraph"/>')
        + '<w:p><w:r><w:t>Two bookmarks begin after this text</w:t></w:r>'
        '<w:bookmarkStart w:id="1" w:name="First"/><w:bookmarkStart w:id="2" w:name="Second"/></w:p>'
        '<w:p><w:r><w:t>and end here.</w:t></w:r><w:bookmarkEnd w:id="1"/><w:bookmarkEnd w:id="2"/></w:p>'
        '<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr>'
        '<w:tblGrid><w:gridCol w:w="3070"/><w:gridCol w:w="3071"/><w:gridCol w:w="3071"/></w:tblGrid>'
        f'<w:tr>{cell(6141, "Spanning the first two", 2)}{cell(3071, "Last")}</w:tr>'
        f'<w:tr>{cell(3070, "First")}{cell(6142, "Spanning the last two", 2)}</w:tr></w:tbl>'
        + para("After the table.")
        + '<w:sectPr><w:headerReference w:type="default" r:id="rIdH1"/><w:headerReference w:type="first" r:id="rIdH2"/>'
        '<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" '
        'w:header="720" w:footer="720" w:gutter="0"/><w:titlePg/></w:sectPr>')
    ruled = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:hdr {NS}><w:p><w:pPr><w:pBdr>'
             '<w:bottom w:val="single" w:sz="8" w:space="1" w:color="000000"/></w:pBdr></w:pPr>'
             '<w:r><w:t xml:space="preserve"></w:t></w:r><x:mark xmlns:x="urn:example:foreign"/></w:p></w:hdr>')
    parts = {"word/header1.xml": ruled, "word/header2.xml": header_part("hdr", "First page header")}
    rels = [("rIdH1", "header", "header1.xml"), ("rIdH2", "header", "header2.xml")]
    package(os.path.join(out, "xml_roundtrip_second_save.docx"), body, SECOND_SAVE_STYLES, rels, parts)


def padded_numbers(out):
    """Levels of a custom format padding the count with zeros, as later editions write them: the
    custom format is the choice of alternate content needing w14, plain decimals its fallback."""
    def level(ilvl, fmt, text, custom=""):
        numfmt = f'<w:numFmt w:val="{fmt}"/>'
        if custom:
            numfmt = ('<mc:AlternateContent><mc:Choice Requires="w14">'
                      f'<w:numFmt w:val="custom" w:format="{custom}"/></mc:Choice>'
                      f'<mc:Fallback>{numfmt}</mc:Fallback></mc:AlternateContent>')
        return (f'<w:lvl w:ilvl="{ilvl}"><w:start w:val="1"/>{numfmt}<w:lvlText w:val="{text}"/>'
                f'<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="{720 * (ilvl + 1)}" w:hanging="720"/></w:pPr></w:lvl>')

    numbering = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        f'<w:numbering {NS} xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
        'xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" mc:Ignorable="w14">'
        '<w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="multilevel"/>'
        + level(0, "decimal", "%1.", "001, 002, 003, ...")
        + level(1, "decimal", "%2.", "0001, 0002, 0003, ...")
        + level(2, "decimal", "%3.", "00001, 00002, 00003, ...")
        + level(3, "decimalZero", "%4.")
        + level(4, "decimal", "%5.", "1, 2, 3, ...")
        + '</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')

    def item(text, ilvl):
        return para(text, f'<w:numPr><w:ilvl w:val="{ilvl}"/><w:numId w:val="1"/></w:numPr>')

    body = (item("Three digits: 001.", 0) + item("Four digits: 0001.", 1) + item("Five digits: 00001.", 2)
            + item("Two digits: 01.", 3) + item("A custom sample without zeros: 1.", 4)
            + item("Three digits again: 002.", 0)
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>')
    rels = [("rIdNum", "numbering", "numbering.xml")]
    package(os.path.join(out, "xml_roundtrip_padded_numbers.docx"), body, SECOND_SAVE_STYLES, rels,
            {"word/numbering.xml": numbering})


def notes_breaks_direction(out):
    styles = (
        '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
        '<w:pPr><w:bidi/></w:pPr></w:style>'
        '<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont">'
        '<w:name w:val="Default Paragraph Font"/></w:style>'
        '<w:style w:type="character" w:styleId="FootnoteReference"><w:name w:val="footnote reference"/>'
        '<w:basedOn w:val="DefaultParagraphFont"/><w:rPr><w:vertAlign w:val="superscript"/></w:rPr></w:style>'
    )
    ref = '<w:r><w:rPr><w:rStyle w:val="FootnoteReference"/></w:rPr><w:footnoteReference w:id="{}"/></w:r>'
    page = ('<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" '
            'w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>')
    body = (
        '<w:p><w:r><w:t>A note of no paragraph</w:t></w:r>' + ref.format(1)
        + '<w:r><w:t xml:space="preserve"> and one of text</w:t></w:r>' + ref.format(2) + '</w:p>'
        + para("Left to right in a document of right-to-left paragraphs.", '<w:bidi w:val="0"/>')
        + '<w:p/><w:p/>'
        + f'<w:p><w:pPr><w:sectPr><w:type w:val="continuous"/>{page}</w:sectPr></w:pPr></w:p>'
        + para("The second section.")
        + f'<w:sectPr>{page}</w:sectPr>')
    notes = (
        f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:footnotes {NS}>'
        '<w:footnote w:type="separator" w:id="-1"><w:p><w:pPr><w:spacing w:after="0" w:line="240" '
        'w:lineRule="auto"/></w:pPr><w:r><w:separator/></w:r></w:p></w:footnote>'
        '<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:pPr><w:spacing w:after="0" '
        'w:line="240" w:lineRule="auto"/></w:pPr><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>'
        '<w:footnote w:id="1"/>'
        '<w:footnote w:id="2"><w:p><w:r><w:rPr><w:rStyle w:val="FootnoteReference"/></w:rPr><w:footnoteRef/></w:r>'
        '<w:r><w:t xml:space="preserve"> The text of the second note.</w:t></w:r></w:p></w:footnote>'
        '</w:footnotes>')
    rels = [("rIdNotes", "footnotes", "footnotes.xml")]
    package(os.path.join(out, "xml_roundtrip_notes_breaks_direction.docx"), body, styles, rels,
            {"word/footnotes.xml": notes})


if __name__ == "__main__":
    out = sys.argv[1]
    styles_sections(out)
    shapes_pictures(out)
    overrides_markers(out)
    second_save(out)
    padded_numbers(out)
    notes_breaks_direction(out)

#!/usr/bin/python3
"""Writes xml_strict_package.docx: a small document saved in the markup's Strict conformance
class, written by hand. Its namespaces and relationship types are the Strict ones
(http://purl.oclc.org/ooxml/...), the package relationships of the core properties stay those
of the packaging conventions, and its measures are given with units where the Strict schema
allows them. Page: US Letter given as "8.5in" x "11in", margins "1in" (top, bottom, left and
right) and "0.5in" to the header, text 11 pt Liberation Sans without paragraph spacing.

  1. "Strict Heading" in the file's Heading1 style (bold, 16 pt given as w:sz="16pt").
  2. A numbered list: "Alpha" and "Beta" labelled "1." and "2.", hanging from 0.5in.
  3. A 2 x 2 table with thin borders, its two columns "2in" wide: "CellA" "CellB" / "CellC"
     "CellD".
  4. "Picture:" and a 144 x 72 pt black picture in line.
  5. "Indented" with w:ind w:left="2in": its text starts at 72 + 144 = 216 pt.
  6. "Large" at w:sz="36pt" (36 pt text) and "small" at w:sz="8pt".
  7. "Noted" followed by footnote 1, whose text is "Footnote text".
  8. The header: "Page " and a PAGE field, "Page 1" on the first page.
Core properties: title "Strict Title", creator "Strict Author"; extended properties: company
"Strict Company" in the Strict extended-properties namespace.

Usage: make_xml_strict_package.py OUTPUT_DIR
"""
import os
import sys
import zipfile

from docx_package import EMU, black_png

S = "http://purl.oclc.org/ooxml/"
REL = S + "officeDocument/relationships/"
NS = (f'xmlns:w="{S}wordprocessingml/main" xmlns:r="{S}officeDocument/relationships" '
      f'xmlns:wp="{S}drawingml/wordprocessingDrawing" xmlns:a="{S}drawingml/main" '
      f'xmlns:pic="{S}drawingml/picture"')
HEADER = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
WML = "application/vnd.openxmlformats-officedocument.wordprocessingml."
DATE = (2024, 1, 1, 0, 0, 0)
BORDER = 'w:val="single" w:sz="4" w:space="0" w:color="000000"'


def rels(items):
    body = "".join(f'<Relationship Id="{i}" Type="{t}" Target="{target}"/>' for i, t, target in items)
    return HEADER + f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{body}</Relationships>'


def run(text, rpr=""):
    return f'<w:r>{f"<w:rPr>{rpr}</w:rPr>" if rpr else ""}<w:t xml:space="preserve">{text}</w:t></w:r>'


def para(content, ppr=""):
    return f'<w:p>{f"<w:pPr>{ppr}</w:pPr>" if ppr else ""}{content}</w:p>'


def picture(w, h):
    return f"""<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">
<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:docPr id="1" name="Picture 1"/>
<a:graphic><a:graphicData uri="{S}drawingml/picture">
<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="black.png"/><pic:cNvPicPr/></pic:nvPicPr>
<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>
<pic:spPr><a:xfrm><a:off x="0in" y="0mm"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>
</wp:inline></w:drawing></w:r>"""


def cell(text):
    return f'<w:tc><w:tcPr><w:tcW w:w="2in" w:type="dxa"/></w:tcPr>{para(run(text))}</w:tc>'


def document():
    table = (f'<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblBorders><w:top {BORDER}/><w:left {BORDER}/>'
             f'<w:bottom {BORDER}/><w:right {BORDER}/><w:insideH {BORDER}/><w:insideV {BORDER}/></w:tblBorders>'
             f'</w:tblPr><w:tblGrid><w:gridCol w:w="2in"/><w:gridCol w:w="2in"/></w:tblGrid>'
             f'<w:tr>{cell("CellA")}{cell("CellB")}</w:tr><w:tr>{cell("CellC")}{cell("CellD")}</w:tr></w:tbl>')
    body = "".join([
        para(run("Strict Heading"), '<w:pStyle w:val="Heading1"/>'),
        para(run("Alpha"), '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>'),
        para(run("Beta"), '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>'),
        table,
        para(run("Picture:") + picture(144, 72)),
        para(run("Indented"), '<w:ind w:left="2in"/>'),
        para(run("Large", '<w:sz w:val="36pt"/>') + run(" small", '<w:sz w:val="8pt"/>')),
        para(run("Noted") + '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="1"/></w:r>'),
    ])
    sect = ('<w:sectPr><w:headerReference w:type="default" r:id="rIdHdr"/>'
            '<w:pgSz w:w="8.5in" w:h="11in"/>'
            '<w:pgMar w:top="1in" w:right="1in" w:bottom="1in" w:left="1in" w:header="0.5in" w:footer="0.5in" '
            'w:gutter="0"/></w:sectPr>')
    return HEADER + f'<w:document {NS} w:conformance="strict"><w:body>{body}{sect}</w:body></w:document>'


def styles():
    return HEADER + f"""<w:styles {NS}>
<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans" w:cs="Liberation Sans"/>
<w:sz w:val="22"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/>
</w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>
<w:pPr><w:spacing w:after="6pt"/></w:pPr><w:rPr><w:b/><w:sz w:val="16pt"/></w:rPr></w:style>
<w:style w:type="character" w:styleId="FootnoteReference"><w:name w:val="footnote reference"/>
<w:rPr><w:vertAlign w:val="superscript"/></w:rPr></w:style>
</w:styles>"""


def numbering():
    return HEADER + f"""<w:numbering {NS}>
<w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="singleLevel"/>
<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:lvlJc w:val="left"/>
<w:pPr><w:ind w:left="0.5in" w:hanging="0.25in"/></w:pPr></w:lvl></w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
</w:numbering>"""


def settings():
    return HEADER + f'<w:settings {NS}><w:defaultTabStop w:val="0.5in"/><w:compat/></w:settings>'


def header():
    return HEADER + (f'<w:hdr {NS}><w:p>{run("Page ")}<w:fldSimple w:instr=" PAGE ">{run("1")}</w:fldSimple>'
                     f'</w:p></w:hdr>')


def footnotes():
    sep = '<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
    cont = ('<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r>'
            '</w:p></w:footnote>')
    note = ('<w:footnote w:id="1"><w:p><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteRef/></w:r>'
            f'{run(" Footnote text")}</w:p></w:footnote>')
    return HEADER + f'<w:footnotes {NS}>{sep}{cont}{note}</w:footnotes>'


def core():
    return HEADER + ('<cp:coreProperties '
                     'xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
                     'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
                     'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
                     '<dc:title>Strict Title</dc:title><dc:creator>Strict Author</dc:creator>'
                     '<dcterms:created xsi:type="dcterms:W3CDTF">2024-01-01T00:00:00Z</dcterms:created>'
                     '</cp:coreProperties>')


def app():
    return HEADER + (f'<Properties xmlns="{S}officeDocument/extendedProperties" '
                     f'xmlns:vt="{S}officeDocument/docPropsVTypes"><Application>Hand</Application>'
                     '<Company>Strict Company</Company></Properties>')


def main(out_dir):
    types = HEADER + ''.join([
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">',
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
        '<Default Extension="xml" ContentType="application/xml"/>',
        '<Default Extension="png" ContentType="image/png"/>',
        f'<Override PartName="/word/document.xml" ContentType="{WML}document.main+xml"/>',
        f'<Override PartName="/word/styles.xml" ContentType="{WML}styles+xml"/>',
        f'<Override PartName="/word/numbering.xml" ContentType="{WML}numbering+xml"/>',
        f'<Override PartName="/word/settings.xml" ContentType="{WML}settings+xml"/>',
        f'<Override PartName="/word/header1.xml" ContentType="{WML}header+xml"/>',
        f'<Override PartName="/word/footnotes.xml" ContentType="{WML}footnotes+xml"/>',
        '<Override PartName="/docProps/core.xml" '
        'ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>',
        '<Override PartName="/docProps/app.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>',
        '</Types>'])
    package_rels = rels([
        ("rId1", REL + "officeDocument", "word/document.xml"),
        ("rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
         "docProps/core.xml"),
        ("rId3", REL + "extendedProperties", "docProps/app.xml")])
    document_rels = rels([
        ("rId1", REL + "styles", "styles.xml"),
        ("rId2", REL + "numbering", "numbering.xml"),
        ("rId3", REL + "settings", "settings.xml"),
        ("rIdHdr", REL + "header", "header1.xml"),
        ("rId5", REL + "footnotes", "footnotes.xml"),
        ("rIdImg", REL + "image", "media/image1.png")])
    entries = [("[Content_Types].xml", types), ("_rels/.rels", package_rels),
               ("docProps/core.xml", core()), ("docProps/app.xml", app()),
               ("word/_rels/document.xml.rels", document_rels), ("word/document.xml", document()),
               ("word/styles.xml", styles()), ("word/numbering.xml", numbering()),
               ("word/settings.xml", settings()), ("word/header1.xml", header()),
               ("word/footnotes.xml", footnotes()), ("word/media/image1.png", black_png())]
    path = os.path.join(out_dir, "xml_strict_package.docx")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)


if __name__ == "__main__":
    main(sys.argv[1])

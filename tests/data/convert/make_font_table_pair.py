#!/usr/bin/python3
"""Writes font_table_declares.docx and font_table_silent.docx: two hand-written packages that use
one family no font catalog has, "Qelvar Text", and say different things of it in their font tables.

font_table_declares.docx: the font table declares "Qelvar Text" a serif text face (PANOSE
02020603050405020304, w:family roman); one paragraph "Declared words" in it.

font_table_silent.docx: the font table names "Qelvar Text" with nothing of its design (PANOSE
02010000000000000000, which is no text face's, and w:family auto); a paragraph "Silent words" in
it, and a right-to-left paragraph of Arabic whose complex-script font is "Qelvar Text".

Converted alone, the silent document's text takes the general stand-in; converted after the other
one in the same process it must too.

Usage: make_font_table_pair.py OUTPUT_DIR
"""
import os
import sys
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
HEADER = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
WML = "application/vnd.openxmlformats-officedocument.wordprocessingml."
DATE = (2024, 1, 1, 0, 0, 0)

TYPES = (HEADER + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         f'<Override PartName="/word/document.xml" ContentType="{WML}document.main+xml"/>'
         f'<Override PartName="/word/fontTable.xml" ContentType="{WML}fontTable+xml"/></Types>')
PACKAGE_RELS = (HEADER + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                f'<Relationship Id="rId1" Type="{REL}officeDocument" Target="word/document.xml"/>'
                '</Relationships>')
DOCUMENT_RELS = (HEADER + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 f'<Relationship Id="rId1" Type="{REL}fontTable" Target="fontTable.xml"/></Relationships>')
SECTION = ('<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
           'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>')


def font_table(panose, family):
    return (HEADER + f'<w:fonts {W}><w:font w:name="Qelvar Text"><w:panose1 w:val="{panose}"/>'
            f'<w:charset w:val="00"/><w:family w:val="{family}"/><w:pitch w:val="variable"/></w:font>'
            '</w:fonts>')


def paragraph(text, fonts, rtl=False):
    bidi = "<w:pPr><w:bidi/></w:pPr>" if rtl else ""
    run_rtl = "<w:rtl/>" if rtl else ""
    return (f'<w:p>{bidi}<w:r><w:rPr><w:rFonts {fonts}/>{run_rtl}</w:rPr>'
            f'<w:t xml:space="preserve">{text}</w:t></w:r></w:p>')


def write(path, paragraphs, fonts):
    document = HEADER + f'<w:document {W}><w:body>' + "".join(paragraphs) + SECTION + "</w:body></w:document>"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in [("[Content_Types].xml", TYPES), ("_rels/.rels", PACKAGE_RELS),
                           ("word/_rels/document.xml.rels", DOCUMENT_RELS), ("word/document.xml", document),
                           ("word/fontTable.xml", fonts)]:
            z.writestr(zipfile.ZipInfo(name, DATE), data)
    print(path)


out = sys.argv[1]
latin = 'w:ascii="Qelvar Text" w:hAnsi="Qelvar Text"'
write(os.path.join(out, "font_table_declares.docx"), [paragraph("Declared words", latin)],
      font_table("02020603050405020304", "roman"))
write(os.path.join(out, "font_table_silent.docx"),
      [paragraph("Silent words", latin),
       paragraph("\u0627\u0644\u0645\u0624\u062a\u0645\u0631 \u0627\u0644\u0639\u0627\u0644\u0645\u064a",
                 'w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Qelvar Text"', rtl=True)],
      font_table("02010000000000000000", "auto"))

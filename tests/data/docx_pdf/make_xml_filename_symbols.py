#!/usr/bin/python3
"""Writes xml_filename_symbols.docx, xml_font_table_classes.docx and xml_lower_case_types.docm:
hand-written WordprocessingML.

xml_filename_symbols.docx, one paragraph each:
  - "Name:" and a simple FILENAME field whose cached result is "stale.docx";
  - "Sym:" and w:sym characters of the Symbol font F061 (alpha), F0B3 (greater-or-equal) and F094,
    a byte the symbol encoding leaves empty (a right double quotation mark in 8-bit text);
  - "Math:" and U+1D6FC (mathematical italic small alpha), a character only a mathematical face
    has, in a run set in Times New Roman.

xml_font_table_classes.docx: three paragraphs in families no font catalog has and whose names
tell nothing of their design, each declared in the font table: "Serif words" in "Quillmere Book"
(PANOSE 02020603050405020304: a serif text face; w:family swiss, which the PANOSE number
overrides), "Mono words" in "Kestrelline" (w:family modern, w:pitch fixed), "Sans words" in
"Brightholm" (PANOSE 020B0604020202020204: sans).

xml_lower_case_types.docm: a macro-enabled document (the main part's macro-enabled content type)
whose content-types part is stored as "[content_types].xml"; its text is "Macro document".

Usage: make_xml_filename_symbols.py OUTPUT_DIR
"""
import os
import sys
import zipfile

from docx_package import write_docx

NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def body(paragraphs):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + "".join(f"<w:p>{p}</w:p>" for p in paragraphs) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


out = sys.argv[1]
document = body([
    run("Name: ") + '<w:fldSimple w:instr=" FILENAME "><w:r><w:t>stale.docx</w:t></w:r></w:fldSimple>',
    run("Sym: ") + '<w:r><w:sym w:font="Symbol" w:char="F061"/><w:sym w:font="Symbol" w:char="F0B3"/>'
    '<w:sym w:font="Symbol" w:char="F094"/></w:r>',
    run("Math: ") + '<w:r><w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman"/></w:rPr>'
    '<w:t>\U0001D6FC</w:t></w:r>',
])
path = os.path.join(out, "xml_filename_symbols.docx")
write_docx(path, document)
print(path)

FONTS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
         f'<w:fonts {NS}>'
         '<w:font w:name="Quillmere Book"><w:panose1 w:val="02020603050405020304"/><w:charset w:val="00"/>'
         '<w:family w:val="swiss"/><w:pitch w:val="variable"/></w:font>'
         '<w:font w:name="Kestrelline"><w:charset w:val="00"/><w:family w:val="modern"/>'
         '<w:pitch w:val="fixed"/></w:font>'
         '<w:font w:name="Brightholm"><w:panose1 w:val="020B0604020202020204"/><w:family w:val="auto"/>'
         '</w:font></w:fonts>')


def in_font(font, text):
    return (f'<w:r><w:rPr><w:rFonts w:ascii="{font}" w:hAnsi="{font}"/></w:rPr>'
            f'<w:t xml:space="preserve">{text}</w:t></w:r>')


path = os.path.join(out, "xml_font_table_classes.docx")
write_docx(path, body([in_font("Quillmere Book", "Serif words"), in_font("Kestrelline", "Mono words"),
                       in_font("Brightholm", "Sans words")]), parts=[("fontTable", FONTS)])
print(path)

# The macro-enabled package, written by hand for its case-changed part name.
TYPES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
         '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Override PartName="/word/document.xml" '
         'ContentType="application/vnd.ms-word.document.macroEnabled.main+xml"/></Types>')
RELS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/officeDocument" Target="word/document.xml"/></Relationships>')
path = os.path.join(out, "xml_lower_case_types.docm")
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in [("[content_types].xml", TYPES), ("_rels/.rels", RELS),
                       ("word/document.xml", body([run("Macro document")]))]:
        info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data)
print(path)

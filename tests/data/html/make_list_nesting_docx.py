#!/usr/bin/env python3
"""Writes list_nesting_by_indent.docx: lists nested as separate list definitions.

A numbered list whose items hold a bullet list and a lettered list, each a list definition of
its own whose first level stands further in than the numbered list's text (the way documents
put a list under an item without using the outer list's deeper levels), then the numbered list
going on, and a bullet list standing further out than it, which is no part of it.

Run: python3 make_list_nesting_docx.py [OUT_DIR]  (default: this folder)
"""
import os
import sys
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'


def level(fmt, text, left, hanging=360):
    return ('<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="%s"/><w:lvlText w:val="%s"/>'
            '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="%d" w:hanging="%d"/></w:pPr></w:lvl>'
            % (fmt, text, left, hanging))


# abstract id -> its first level; each w:num n uses abstract n.
ABSTRACTS = {
    1: level("decimal", "%1.", 720),
    2: level("bullet", "\u2022", 1440),
    3: level("lowerLetter", "%1)", 1440),
    4: level("bullet", "\u2022", 360),
}

ITEMS = [
    (1, "One"),
    (1, "Two"),
    (2, "Bullet under two"),
    (2, "Second bullet under two"),
    (1, "Three"),
    (2, "Bullet under three"),
    (3, "Letter under three"),
    (1, "Four"),
    (4, "Bullet further out"),
]


def numbering():
    body = "".join('<w:abstractNum w:abstractNumId="%d">%s</w:abstractNum>' % (k, v)
                   for k, v in ABSTRACTS.items())
    body += "".join('<w:num w:numId="%d"><w:abstractNumId w:val="%d"/></w:num>' % (k, k)
                    for k in ABSTRACTS)
    return '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:numbering %s>%s</w:numbering>' % (W, body)


def document():
    paras = "".join('<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="%d"/></w:numPr></w:pPr>'
                    '<w:r><w:t>%s</w:t></w:r></w:p>' % (n, t) for n, t in ITEMS)
    paras += "<w:p><w:r><w:t>After the lists</w:t></w:r></w:p>"
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document %s %s><w:body>%s'
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>' % (W, R, paras))


CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/word/document.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
    '<Override PartName="/word/numbering.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/>'
    '</Types>')

ROOT_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" '
    'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
    'Target="word/document.xml"/></Relationships>')

DOC_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" '
    'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" '
    'Target="numbering.xml"/></Relationships>')


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(out_dir, "list_nesting_by_indent.docx")
    # Fixed times keep the file the same on every run.
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in (("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", ROOT_RELS),
                           ("word/_rels/document.xml.rels", DOC_RELS),
                           ("word/document.xml", document()), ("word/numbering.xml", numbering())):
            z.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), text.encode("utf-8"))
    print(path)


if __name__ == "__main__":
    main()

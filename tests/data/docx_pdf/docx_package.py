"""The package around the hand-written WordprocessingML of this folder's generators: content
types, the two relationship parts and a zip whose entries carry a fixed date, so that a generator
writes the same bytes each time it runs.

    write_docx(path, document, parts=[("styles", styles_xml), ("numbering", numbering_xml)],
               images=[("rId3", "media/image1.wmf", "image/x-wmf", wmf_bytes)])

parts are word/KIND.xml beside the document (styles, numbering, settings), related to it as rId1,
rId2... in the order given; images are word/TARGET, related under the id given. A document with
neither has no relationship part of its own.
"""
import os
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'

_WML = "application/vnd.openxmlformats-officedocument.wordprocessingml."
_OFFICE_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
_XML_HEADER = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
_RELS_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
_DATE = (2024, 1, 1, 0, 0, 0)


def _relationships(rels):
    lines = [_XML_HEADER, f'<Relationships xmlns="{_RELS_NS}">']
    lines += [f'<Relationship Id="{rid}" Type="{_OFFICE_REL}{kind}" Target="{target}"/>'
              for rid, kind, target in rels]
    return "\n".join(lines + ["</Relationships>"])


def write_docx(path, document, parts=(), images=()):
    types = [_XML_HEADER, '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">',
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
             '<Default Extension="xml" ContentType="application/xml"/>']
    for _, target, content_type, _ in images:
        types.append(f'<Default Extension="{os.path.splitext(target)[1][1:]}" ContentType="{content_type}"/>')
    types.append(f'<Override PartName="/word/document.xml" ContentType="{_WML}document.main+xml"/>')
    types += [f'<Override PartName="/word/{kind}.xml" ContentType="{_WML}{kind}+xml"/>' for kind, _ in parts]
    types.append("</Types>")
    doc_rels = [(f"rId{i + 1}", kind, f"{kind}.xml") for i, (kind, _) in enumerate(parts)]
    doc_rels += [(rid, "image", target) for rid, target, _, _ in images]
    entries = [("[Content_Types].xml", "\n".join(types)),
               ("_rels/.rels", _relationships([("rId1", "officeDocument", "word/document.xml")]))]
    if doc_rels:
        entries.append(("word/_rels/document.xml.rels", _relationships(doc_rels)))
    entries.append(("word/document.xml", document))
    entries += [(f"word/{kind}.xml", xml) for kind, xml in parts]
    entries += [(f"word/{target}", data) for _, target, _, data in images]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)

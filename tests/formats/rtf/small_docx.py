"""The smallest DOCX package the LibreOffice checks beside this file hand to quarn: a body, and
optionally a styles and a numbering part, written by hand so no DOCX library stands between."""
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
_CT = "application/vnd.openxmlformats-officedocument.wordprocessingml."
_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
_HEAD = '<?xml version="1.0" encoding="UTF-8"?>'


def write(path, body, styles="", numbering=""):
    parts = [("styles", styles, "w:styles"), ("numbering", numbering, "w:numbering")]
    parts = [(name, xml, root) for name, xml, root in parts if xml]
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("[Content_Types].xml",
                   _HEAD + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/word/document.xml" ContentType="%sdocument.main+xml"/>' % _CT
                   + "".join('<Override PartName="/word/%s.xml" ContentType="%s%s+xml"/>' % (name, _CT, name)
                             for name, _, _ in parts) + '</Types>')
        z.writestr("_rels/.rels",
                   _HEAD + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sofficeDocument" Target="word/document.xml"/></Relationships>'
                   % _REL)
        if parts:
            z.writestr("word/_rels/document.xml.rels",
                       _HEAD + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                       + "".join('<Relationship Id="r%s" Type="%s%s" Target="%s.xml"/>' % (name, _REL, name, name)
                                 for name, _, _ in parts) + '</Relationships>')
        z.writestr("word/document.xml",
                   _HEAD + '<w:document %s><w:body>%s</w:body></w:document>' % (W, body))
        for name, xml, root in parts:
            z.writestr("word/%s.xml" % name, _HEAD + '<%s %s>%s</%s>' % (root, W, xml, root))

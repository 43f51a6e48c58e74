#!/usr/bin/env python3
"""Writes cover_sections.docx: a one-paragraph cover section with a header and footer of its
own, then a long body section with others. make_fixtures.sh turns it into RTF by LibreOffice,
whose RTF writes each section's header and footer groups after its section break."""
import sys
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'


def para(text):
    return f'<w:p><w:r><w:t xml:space="preserve">{text}</w:t></w:r></w:p>'


def part(tag, text):
    return f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:{tag} {W}>{para(text)}</w:{tag}>'


def sect(n):
    return (f'<w:headerReference w:type="default" r:id="rIdH{n}"/>'
            f'<w:footerReference w:type="default" r:id="rIdF{n}"/>'
            '<w:pgSz w:w="11906" w:h="16838"/>'
            '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" '
            'w:footer="720" w:gutter="0"/>')


body = '<w:p><w:pPr><w:sectPr>' + sect(1) + '</w:sectPr></w:pPr>' \
       '<w:r><w:t>Cover page</w:t></w:r></w:p>'
body += ''.join(para(f'Body paragraph {i} runs on with words enough to fill a line of the page.')
                for i in range(1, 61))
body += '<w:sectPr>' + sect(2) + '</w:sectPr>'
document = f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {W}><w:body>{body}</w:body></w:document>'

rels = ''.join(
    f'<Relationship Id="rId{k}{n}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    f'{kind}" Target="{kind}{n}.xml"/>' for n in (1, 2) for k, kind in (('H', 'header'), ('F', 'footer')))
files = {
    '[Content_Types].xml':
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.'
        'wordprocessingml.document.main+xml"/>' + ''.join(
            f'<Override PartName="/word/{kind}{n}.xml" ContentType="application/vnd.openxmlformats-'
            f'officedocument.wordprocessingml.{kind}+xml"/>' for n in (1, 2) for kind in ('header', 'footer')) +
        '</Types>',
    '_rels/.rels':
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        'officeDocument" Target="word/document.xml"/></Relationships>',
    'word/_rels/document.xml.rels':
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + rels +
        '</Relationships>',
    'word/document.xml': document,
    'word/header1.xml': part('hdr', 'Cover header'),
    'word/footer1.xml': part('ftr', 'Cover footer'),
    'word/header2.xml': part('hdr', 'Body header'),
    'word/footer2.xml': part('ftr', 'Body footer'),
}
with zipfile.ZipFile(sys.argv[1] if len(sys.argv) > 1 else 'cover_sections.docx', 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data in files.items():
        z.writestr(name, data)

"""The package around the hand-written WordprocessingML of this folder's generators: content
types, the two relationship parts and a zip whose entries carry a fixed date, so that a generator
writes the same bytes each time it runs.

    write_docx(path, document, parts=[("styles", styles_xml), ("numbering", numbering_xml)],
               images=[("rId3", "media/image1.wmf", "image/x-wmf", wmf_bytes)])

parts are word/KIND.xml beside the document (styles, numbering, settings), related to it as rId1,
rId2... in the order given; images are word/TARGET, related under the id given. A document with
neither has no relationship part of its own. core, when given, is the package's docProps/core.xml.

The drawing fixtures share black_png(size), an opaque black PNG, and picture(w, h), a run holding
a w x h pt picture in line that shows the image related as rIdImg. The table fixtures share
letter_document(body, ns), a body on a US letter page with inch margins; plain_styles(ns),
11 pt Liberation Sans without paragraph spacing; compat_settings(mode, ns, uri), settings naming a
compatibility mode (without the uri a reader may not take it as the format's own setting); and
TABLE_BORDERS, thin black borders round and between every cell.

The paragraph fixtures share run(text, rpr), a run of text whose spaces are kept;
spaced_paragraph(content, ppr), a paragraph with 12 pt after it and none before; num_props(num,
ilvl), a paragraph's list and level; and level(...), a list level whose text hangs from its label.
plain_styles takes the default paragraph's spacing (None for none) and further styles to append.
"""
import os
import struct
import zipfile
import zlib

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
# The namespaces of a document holding pictures in line.
NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"')

_RULE = 'w:val="single" w:sz="4" w:space="0" w:color="000000"'
TABLE_BORDERS = (f'<w:tblBorders><w:top {_RULE}/><w:left {_RULE}/><w:bottom {_RULE}/><w:right {_RULE}/>'
                 f'<w:insideH {_RULE}/><w:insideV {_RULE}/></w:tblBorders>')

_WML = "application/vnd.openxmlformats-officedocument.wordprocessingml."
_OFFICE_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
_XML_HEADER = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
_RELS_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
_DATE = (2024, 1, 1, 0, 0, 0)


_CORE_REL = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"


def _relationships(rels):
    lines = [_XML_HEADER, f'<Relationships xmlns="{_RELS_NS}">']
    lines += [f'<Relationship Id="{rid}" Type="{kind if "/" in kind else _OFFICE_REL + kind}" Target="{target}"/>'
              for rid, kind, target in rels]
    return "\n".join(lines + ["</Relationships>"])


def write_docx(path, document, parts=(), images=(), core=None):
    types = [_XML_HEADER, '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">',
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
             '<Default Extension="xml" ContentType="application/xml"/>']
    for _, target, content_type, _ in images:
        types.append(f'<Default Extension="{os.path.splitext(target)[1][1:]}" ContentType="{content_type}"/>')
    types.append(f'<Override PartName="/word/document.xml" ContentType="{_WML}document.main+xml"/>')
    if core is not None:
        types.append('<Override PartName="/docProps/core.xml" '
                     'ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>')
    types += [f'<Override PartName="/word/{kind}.xml" ContentType="{_WML}{kind}+xml"/>' for kind, _ in parts]
    types.append("</Types>")
    doc_rels = [(f"rId{i + 1}", kind, f"{kind}.xml") for i, (kind, _) in enumerate(parts)]
    doc_rels += [(rid, "image", target) for rid, target, _, _ in images]
    package_rels = [("rId1", "officeDocument", "word/document.xml")]
    if core is not None:
        package_rels.append(("rId2", _CORE_REL, "docProps/core.xml"))
    entries = [("[Content_Types].xml", "\n".join(types)), ("_rels/.rels", _relationships(package_rels))]
    if core is not None:
        entries.append(("docProps/core.xml", core))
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


EMU = 12700  # a point


def black_png(size=8):
    """An opaque black grey-level PNG of size x size pixels."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"\0" * size for _ in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def picture(w, h):
    return f"""<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">
<wp:extent cx="{w * EMU}" cy="{h * EMU}"/><wp:docPr id="1" name="Picture 1"/>
<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">
<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="black.png"/><pic:cNvPicPr/></pic:nvPicPr>
<pic:blipFill><a:blip r:embed="rIdImg"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>
<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{w * EMU}" cy="{h * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>
</wp:inline></w:drawing></w:r>"""


# The namespaces of a document holding anchored DrawingML shapes and VML shapes.
SHAPES_NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
             'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
             'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
             'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
             'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:w10="urn:schemas-microsoft-com:office:word" '
             'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"')


def grey_box(n, x, y, width=100, height=100):
    """A grey (C0C0C0) DrawingML rectangle without outline, anchored x points across the column and y
    below its paragraph's top, the text wrapped square on both sides at no distance; n numbers it."""
    return f"""<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0"
relativeHeight="{n}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">
<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>{x * EMU}</wp:posOffset></wp:positionH>
<wp:positionV relativeFrom="paragraph"><wp:posOffset>{y * EMU}</wp:posOffset></wp:positionV>
<wp:extent cx="{width * EMU}" cy="{height * EMU}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>
<wp:wrapSquare wrapText="bothSides"/>
<wp:docPr id="{n}" name="Box {n}"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">
<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{width * EMU}" cy="{height * EMU}"/></a:xfrm>
<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="C0C0C0"/></a:solidFill><a:ln><a:noFill/></a:ln>
</wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"""


def letter_document(body, ns=W):
    return (f'{_XML_HEADER}\n<w:document {ns}><w:body>' + "".join(body)
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
              'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            + "</w:body></w:document>")


# The default paragraph's spacing in plain_styles: none before or after, single lines.
PLAIN_SPACING = 'w:before="0" w:after="0" w:line="240" w:lineRule="auto"'


def plain_styles(ns=W, spacing=PLAIN_SPACING, more=""):
    """11 pt Liberation Sans; spacing is the default paragraph's w:spacing attributes (None: the
    format's own), more the styles after Normal."""
    spaced = (f'<w:pPrDefault><w:pPr><w:spacing {spacing}/></w:pPr></w:pPrDefault>'
              if spacing is not None else "")
    return (f'{_XML_HEADER}\n<w:styles {ns}>'
            '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>'
            f'<w:sz w:val="22"/></w:rPr></w:rPrDefault>{spaced}</w:docDefaults>'
            '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
            f'{more}</w:styles>')


def compat_settings(mode, ns=W, uri=True):
    named = ' w:uri="http://schemas.microsoft.com/office/word"' if uri else ""
    return (f'{_XML_HEADER}\n<w:settings {ns}><w:compat>'
            f'<w:compatSetting w:name="compatibilityMode"{named} w:val="{mode}"/></w:compat></w:settings>')


def run(text, rpr=""):
    props = f"<w:rPr>{rpr}</w:rPr>" if rpr else ""
    return f'<w:r>{props}<w:t xml:space="preserve">{text}</w:t></w:r>'


def spaced_paragraph(content, ppr=""):
    return f'<w:p><w:pPr>{ppr}<w:spacing w:before="0" w:after="240"/></w:pPr>{content}</w:p>'


def num_props(num, ilvl=0):
    return f'<w:numPr><w:ilvl w:val="{ilvl}"/><w:numId w:val="{num}"/></w:numPr>'


def level(ilvl, fmt, text, left, hanging=360, extra="", rpr=""):
    """A left-aligned level starting at 1; extra stands after its number format (a restart, a
    paragraph style), rpr is its label's run properties."""
    return (f'<w:lvl w:ilvl="{ilvl}"><w:start w:val="1"/><w:numFmt w:val="{fmt}"/>{extra}'
            f'<w:lvlText w:val="{text}"/><w:lvlJc w:val="left"/>'
            f'<w:pPr><w:ind w:left="{left}" w:hanging="{hanging}"/></w:pPr>'
            f'{"<w:rPr>" + rpr + "</w:rPr>" if rpr else ""}</w:lvl>')


def width_row_table(n, width, col_twips, cell_props="<w:tcPr/>", extra=""):
    """A table of one row of three cells, "LeftN", "MidN" and a right-aligned "RightN", over a grid
    of three columns of col_twips, without cell margins; width is its w:tblW, extra more table
    properties."""
    def cell(text, align=""):
        props = f'<w:pPr><w:jc w:val="{align}"/></w:pPr>' if align else ""
        return f'<w:tc>{cell_props}<w:p>{props}<w:r><w:t>{text}</w:t></w:r></w:p></w:tc>'

    return (f'<w:tbl><w:tblPr>{width}{extra}<w:tblCellMar><w:left w:w="0" w:type="dxa"/><w:right w:w="0" '
            'w:type="dxa"/></w:tblCellMar></w:tblPr><w:tblGrid>' + f'<w:gridCol w:w="{col_twips}"/>' * 3 +
            f'</w:tblGrid><w:tr>{cell(f"Left{n}")}{cell(f"Mid{n}")}{cell(f"Right{n}", "right")}</w:tr></w:tbl><w:p/>')


def small_page_document(body):
    """A document of body on a page 400 pt wide and 300 pt tall with 50 pt margins."""
    return (f'{_XML_HEADER}<w:document {W}><w:body>{body}<w:sectPr><w:pgSz w:w="8000" w:h="6000"/><w:pgMar '
            'w:top="1000" w:right="1000" w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/>'
            '</w:sectPr></w:body></w:document>')

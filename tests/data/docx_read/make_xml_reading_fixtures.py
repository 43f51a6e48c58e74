#!/usr/bin/python3
"""Writes the hand-written WordprocessingML fixtures of the DOCX reader's tests of what other
producers write. Each file holds one thing the reader once read wrongly; each paragraph's text
names what it shows.

  xml_macro_button.docx: three macro button fields that cache no result, as letter templates
  write them. "Dear CUSTOMER" has the button in the middle of its text ("MACROBUTTON NoMacro
  CUSTOMER"); the second paragraph's instruction is split over runs with a bookmark inside it
  ("MACROBUTTON NN [" + "Text" + "]"); the third is an empty w:fldSimple ("MACROBUTTON Go
  [Sign here]"). Shown: "Dear CUSTOMER", "[Text]" and "[Sign here]".

  xml_pattern_shading.docx: shading given as a pattern rather than a clear fill. "FivePercent"
  has a 5 % pattern of automatic colours (a light grey, F2F2F2); "StyledQuarter" takes from its
  style "Boxed" a 25 % black pattern on white (BFBFBF); the run "NavyRun" has a solid navy
  pattern over a white fill (000080); "ClearFill" has a clear yellow fill (FFFF00).

  pydocx_theme_scheme_colours.docx: python-docx's document whose theme's colour scheme is
  changed to a later office scheme (dk2 44546A, accent1 5B9BD5, accent2 ED7D31) and which holds,
  in the paragraph "Anchor", a floating word-processing rectangle with no fallback, filled with
  the scheme colour accent1 and outlined in tx2. Shown: a 5B9BD5 rectangle outlined in 44546A
  (not the default scheme's 4F81BD and 1F497D).

  xml_alt_chunks.docx: a body made partly of imported content (w:altChunk), as HTML converters
  write it. In order: the paragraph "Before"; a MIME HTML chunk (multipart/related, its page
  quoted-printable UTF-8) holding the heading "Chunk heading", the paragraph "Café text joined"
  (its line broken by a soft line break), a picture given as a second part by its address, a
  table of one row "North" | "South" and a list "First item", "Second item"; the paragraph
  "Between"; a table whose first cell holds "Cell own", a plain HTML chunk ("Cell html text",
  "Second cell para") and "Cell end", its second cell "Other cell"; a chunk whose part is missing
  from the package; a chunk whose relationship does not exist; a plain-text chunk of the lines
  "Text one" and "Text two"; the paragraph "After".

  xml_docx_chunks.docx: Word documents imported whole (w:altChunk), as document assemblers write
  them. Its own styles: "heading 1" in red (FF0000). In order: the paragraph "Before"; a chunk
  that is a nested package (content type of a .docx) whose styles give "heading 1" in blue and an
  own style "Accent" in green (00FF00), and whose body holds the heading "Nested heading", the
  paragraph "Accent para" in "Accent", "Bold words" (bold) + " plain", the list item "Listed item" (numbered "1."), a table of one row
  "Cell A" | "Cell B", a paragraph holding an 18 pt picture, "Nested section end" closing a
  landscape section, and "Nested last" with a footnote mark (its note "Nested note" stays behind
  with the nested document, so the mark goes); the paragraph "Between"; a chunk that is a bare main
  document part of this package with its own styles part (a style "Quote", italic) and picture,
  holding "Quoted text" in "Quote" and a paragraph with the picture; a chunk whose package is
  broken; a chunk naming the main document itself; the paragraph "After". Shown: the chunks'
  text between "Before", "Between" and "After" on one portrait section, "Nested heading" in red,
  "Accent para" in green, "Bold words" bold, "Quoted text" italic, two pictures.

  xml_docx_chunk_depth.docx: documents nested as chunks ten deep, each holding "Level N" and the
  next as a chunk. Shown: "Level 0" to "Level 8"; the deeper ones are skipped.

  xml_docx_chunk_fanout.docx: documents nested as chunks nine deep, each holding "Level N" and
  the next one's package, which its body names as a chunk eight times over. Read whole, the
  deepest level would be read eight to the eighth times. Shown: "Level 0" and as much of the
  rest as the reader's bound on imported chunks lets in.

  xml_table_shading.docx: tables shaded as a whole (w:tblPr/w:shd), directly and through a table
  style, whose theme's accent2 is ED7D31. The style "Shaded" shades the table DDEEFF and its
  first row (w:tblStylePr firstRow, shown by w:tblLook) FF0000. Table 1, "Direct": shading
  FFFF00, its cell "OwnGreen" shaded 00FF00 and its cell "OwnNone" with a clear shading of fill
  auto (a cell's own shading of no colour); shown: FFFF00 but for 00FF00 and no fill. Table 2, "Styled": of
  style "Shaded"; shown: FF0000 in the first row, DDEEFF below. Table 3, "Both": style "Shaded"
  and its own shading ABCDEF; shown: FF0000 in the first row, ABCDEF below. Table 4, "Themed": a
  clear shading of fill auto naming themeFill accent2; shown: ED7D31.

  xml_scheme_mapping.docx: a theme of dk1 101010, lt1 F0F0F0, dk2 202040, lt2 E0E0C0 (accent1
  4472C4) and settings whose w:clrSchemeMapping shows text light on dark (bg1 dark1, t1 light1,
  bg2 dark2, t2 light2). In the paragraph "Shapes", two floating word-processing rectangles: the
  first filled with the scheme colour bg1 and outlined in tx1, the second filled with lt1 and
  outlined in tx2. Shown: a 101010 rectangle outlined in F0F0F0, then an F0F0F0 one outlined in
  E0E0C0.

  xml_double_strike.docx: text struck through twice (w:dstrike), as converters of HTML and of
  other word processors write it. The runs, one a paragraph: "Twice" (w:dstrike); "Styled" (the
  character style "Struck", which is w:dstrike); "Undone" (style "Struck" and w:dstrike off);
  "SingleKept" (w:strike and w:dstrike off); "Plain". Shown: the first two and the fourth struck
  through, the third and the last not.

  xml_late_refs.docx: cross-references saved without a result (begin, instruction, end) to
  bookmarks that come later in the reading: "Early <REF Later>" before the paragraph holding the
  bookmark "Later" round "later text"; a footnote "Note <REF Target>" and a header "Head <REF
  Target>" naming the bookmark "Target" round "body target" in the body; a VML text box "Box <REF
  Later>". Shown: "Early later text", "Note body target", "Head body target", "Box later text".

  xml_default_style_list.docx: the default paragraph style "Normal" is an item of a decimal
  list (w:numPr numId 1). Paragraphs: "Bare" (no properties), "Centred" (properties naming no
  style), "Named" (naming Normal), "Ended" (its own w:numId 0), "Apart" (of the style "Apart",
  based on no style). Shown: "Bare", "Centred" and "Named" numbered 1., 2. and 3., then "Ended"
  and "Apart" unnumbered.

Needs python3-docx for the pydocx file.

Usage: make_xml_reading_fixtures.py OUTPUT_DIR
"""
import base64
import io
import os
import quopri
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docx_pdf"))
from docx_package import NS as PIC_NS, black_png, picture, write_docx  # noqa: E402

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def fld(kind):
    return f'<w:r><w:fldChar w:fldCharType="{kind}"/></w:r>'


def instr(text):
    return f'<w:r><w:instrText xml:space="preserve">{text}</w:instrText></w:r>'


def p(content, ppr=""):
    return f'<w:p>{"<w:pPr>" + ppr + "</w:pPr>" if ppr else ""}{content}</w:p>'


def document(body):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440"'
            ' w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>')


def macro_button(out):
    body = (p(run("Dear ") + fld("begin") + instr(" MACROBUTTON NoMacro CUSTOMER ") + fld("end"))
            + p(fld("begin") + instr(" MACROBUTTON NN [") + '<w:bookmarkStart w:id="1" w:name="Body"/>'
                + instr("Text") + '<w:bookmarkEnd w:id="1"/>' + instr("]") + fld("end"))
            + p('<w:fldSimple w:instr=" MACROBUTTON Go [Sign here] "/>'))
    write_docx(os.path.join(out, "xml_macro_button.docx"), document(body))


def pattern_shading(out):
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
              f'<w:styles {NS}><w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
              '<w:name w:val="Normal"/></w:style>'
              '<w:style w:type="paragraph" w:styleId="Boxed"><w:name w:val="Boxed"/><w:basedOn w:val="Normal"/>'
              '<w:pPr><w:shd w:val="pct25" w:color="000000" w:fill="FFFFFF"/></w:pPr></w:style></w:styles>')
    body = (p(run("FivePercent"), '<w:shd w:val="pct5" w:color="auto" w:fill="auto"/>')
            + p(run("StyledQuarter"), '<w:pStyle w:val="Boxed"/>')
            + p('<w:r><w:rPr><w:shd w:val="solid" w:color="000080" w:fill="FFFFFF"/></w:rPr>'
                '<w:t>NavyRun</w:t></w:r>')
            + p(run("ClearFill"), '<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/>'))
    write_docx(os.path.join(out, "xml_pattern_shading.docx"), document(body), parts=[("styles", styles)])


def theme_scheme_colours(out):
    import re
    import docx
    from docx.oxml import parse_xml
    d = docx.Document()
    theme = next(r.target_part for r in d.part.rels.values() if r.reltype.endswith("/theme"))
    xml = theme.blob.decode("utf-8")
    for slot, rgb in (("dk2", "44546A"), ("accent1", "5B9BD5"), ("accent2", "ED7D31")):
        xml = re.sub(rf"(<a:{slot}>\s*<a:srgbClr val=\")[0-9A-F]{{6}}", rf"\g<1>{rgb}", xml)
    theme._blob = xml.encode("utf-8")
    wps = ('xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
           'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
           'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"')
    cx, cy = 1828800, 914400
    shape = (f'<w:r {NS} {wps}><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" '
             'relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
             '<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>914400</wp:posOffset>'
             '</wp:positionH><wp:positionV relativeFrom="page"><wp:posOffset>1828800</wp:posOffset></wp:positionV>'
             f'<wp:extent cx="{cx}" cy="{cy}"/><wp:wrapNone/><wp:docPr id="1" name="Rectangle 1"/>'
             '<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
             f'<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'
             '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:schemeClr val="accent1"/></a:solidFill>'
             '<a:ln w="12700"><a:solidFill><a:schemeClr val="tx2"/></a:solidFill></a:ln></wps:spPr>'
             '<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>')
    para = d.add_paragraph("Anchor")
    para._p.append(parse_xml(shape))
    import datetime
    d.core_properties.created = d.core_properties.modified = datetime.datetime(2024, 1, 1)
    d.save(os.path.join(out, "pydocx_theme_scheme_colours.docx"))


def alt_chunks(out):
    page = ('<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><h1>Chunk heading</h1>'
            '<p>Caf\u00e9 text joined</p><p><img src="file:///C:/fake/image0.png" width="8" height="8"></p>'
            '<table border="1"><tr><td>North</td><td>South</td></tr></table>'
            '<ul><li>First item</li><li>Second item</li></ul></body></html>')
    # Quoted-printable with its lines cut at 76 characters by soft line breaks, as mailers write it.
    qp = quopri.encodestring(page.encode("utf-8")).decode("ascii")
    png = base64.encodebytes(black_png()).decode("ascii")
    mht = ('MIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n    type="text/html";\r\n'
           '    boundary="----=chunkPart"\r\n\r\n\r\n------=chunkPart\r\n'
           'Content-Type: text/html;\r\n    charset="utf-8"\r\nContent-Transfer-Encoding: quoted-printable\r\n'
           'Content-Location: file:///C:/fake/document.html\r\n\r\n' + qp.replace("\n", "\r\n") +
           '\r\n------=chunkPart\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n'
           'Content-Location: file:///C:/fake/image0.png\r\n\r\n' + png.replace("\n", "\r\n") +
           '\r\n------=chunkPart--\r\n')
    html = '<html><body><p>Cell <b>html</b> text</p><p>Second cell para</p></body></html>'
    cell = '<w:tcPr><w:tcW w:w="4000" w:type="dxa"/></w:tcPr>'
    body = (p(run("Before")) + '<w:altChunk r:id="mhtChunk"/>' + p(run("Between"))
            + '<w:tbl><w:tblPr><w:tblW w:w="8000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="4000"/>'
            f'<w:gridCol w:w="4000"/></w:tblGrid><w:tr><w:tc>{cell}' + p(run("Cell own"))
            + '<w:altChunk r:id="htmlChunk"><w:altChunkPr><w:matchSrc/></w:altChunkPr></w:altChunk>'
            + p(run("Cell end")) + f'</w:tc><w:tc>{cell}' + p(run("Other cell")) + '</w:tc></w:tr></w:tbl>'
            + '<w:altChunk r:id="goneChunk"/><w:altChunk r:id="noSuchRel"/><w:altChunk r:id="textChunk"/>'
            + p(run("After")))
    office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    rels = ''.join(f'<Relationship Id="{rid}" Type="{office}aFChunk" Target="{target}"/>'
                   for rid, target in (("mhtChunk", "/word/afchunk.mht"), ("htmlChunk", "chunk.html"),
                                       ("goneChunk", "missing.htm"), ("textChunk", "notes.txt")))
    head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    entries = [
        ("[Content_Types].xml", head + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Default Extension="html" ContentType="text/html"/><Default Extension="txt" ContentType="text/plain"/>'
         '<Override PartName="/word/document.xml" '
         'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
         '<Override PartName="/word/afchunk.mht" ContentType="message/rfc822"/></Types>'),
        ("_rels/.rels", head + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         f'<Relationship Id="rId1" Type="{office}officeDocument" Target="word/document.xml"/></Relationships>'),
        ("word/_rels/document.xml.rels",
         head + f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{rels}'
         '</Relationships>'),
        ("word/document.xml", document(body)),
        ("word/afchunk.mht", mht),
        ("word/chunk.html", html),
        ("word/notes.txt", "Text one\r\nText two\r\n"),
    ]
    with zipfile.ZipFile(os.path.join(out, "xml_alt_chunks.docx"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)


def _zip(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)


def _styles(body):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            f'<w:styles {NS}><w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
            f'<w:name w:val="Normal"/></w:style>{body}</w:styles>')


def _style(sid, name, rpr):
    return (f'<w:style w:type="paragraph" w:styleId="{sid}"><w:name w:val="{name}"/><w:basedOn w:val="Normal"/>'
            f'<w:rPr>{rpr}</w:rPr></w:style>')


def _chunk_document(body, ns=NS, sect=""):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {ns}><w:body>{body}'
            f'<w:sectPr>{sect}</w:sectPr></w:body></w:document>')


def _package(document, parts=(), images=()):
    buf = io.BytesIO()
    write_docx(buf, document, parts=parts, images=images)
    return buf.getvalue()


def _nested_chunks(levels, fanout):
    """A package of levels nested documents, each holding "Level N" and the next one's package,
    which its body names as a chunk fanout times."""
    head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    wml = "application/vnd.openxmlformats-officedocument.wordprocessingml."
    office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    rels_ns = "http://schemas.openxmlformats.org/package/2006/relationships"
    chunk = b""
    for level in range(levels - 1, -1, -1):
        entries = [("[Content_Types].xml", head + '<Types xmlns="http://schemas.openxmlformats.org/package/'
                    '2006/content-types"><Default Extension="rels" ContentType="application/'
                    'vnd.openxmlformats-package.relationships+xml"/>'
                    f'<Default Extension="docx" ContentType="{wml}document"/>'
                    f'<Override PartName="/word/document.xml" ContentType="{wml}document.main+xml"/></Types>'),
                   ("_rels/.rels", head + f'<Relationships xmlns="{rels_ns}"><Relationship Id="rId1" '
                    f'Type="{office}officeDocument" Target="word/document.xml"/></Relationships>')]
        body = p(run(f"Level {level}"))
        if chunk:
            body += '<w:altChunk r:id="rIdNext"/>' * fanout
            entries += [("word/_rels/document.xml.rels", head + f'<Relationships xmlns="{rels_ns}"><Relationship '
                         f'Id="rIdNext" Type="{office}aFChunk" Target="level.docx"/></Relationships>'),
                        ("word/level.docx", chunk)]
        entries.append(("word/document.xml", document(body)))
        buf = io.BytesIO()
        _zip(buf, entries)
        chunk = buf.getvalue()
    return chunk


def docx_chunks(out):
    landscape = '<w:pgSz w:w="15840" w:h="12240" w:orient="landscape"/>'
    nested_styles = _styles(_style("Heading1", "heading 1", '<w:color w:val="0000FF"/>')
                            + _style("Accent", "Accent", '<w:color w:val="00FF00"/>'))
    nested_body = (p(run("Nested heading"), '<w:pStyle w:val="Heading1"/>')
                   + p(run("Accent para"), '<w:pStyle w:val="Accent"/>')
                   + p('<w:r><w:rPr><w:b/></w:rPr><w:t>Bold words</w:t></w:r>' + run(" plain"))
                   + p(run("Listed item"), '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>')
                   + '<w:tbl><w:tblPr><w:tblW w:w="6000" w:type="dxa"/></w:tblPr><w:tblGrid>'
                   '<w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid><w:tr>'
                   f'<w:tc>{p(run("Cell A"))}</w:tc><w:tc>{p(run("Cell B"))}</w:tc></w:tr></w:tbl>'
                   + p(picture(18, 18))
                   + p(run("Nested section end"), f'<w:sectPr>{landscape}</w:sectPr>')
                   + p(run("Nested last") + '<w:r><w:footnoteReference w:id="1"/></w:r>'))
    notes = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             f'<w:footnotes {NS}><w:footnote w:id="1">{p(run("Nested note"))}</w:footnote></w:footnotes>')
    numbering = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                 f'<w:numbering {NS}><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>'
                 '<w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:pPr><w:ind w:left="720" w:hanging="360"/>'
                 '</w:pPr></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>'
                 '</w:numbering>')
    nested = _package(_chunk_document(nested_body, PIC_NS, landscape),
                      parts=[("styles", nested_styles), ("numbering", numbering), ("footnotes", notes)],
                      images=[("rIdImg", "media/nested.png", "image/png", black_png())])
    bare = _chunk_document(p(run("Quoted text"), '<w:pStyle w:val="Quote"/>') + p(picture(18, 18)), PIC_NS)
    body = (p(run("Before")) + '<w:altChunk r:id="pkgChunk"/>' + p(run("Between"))
            + '<w:altChunk r:id="xmlChunk"/><w:altChunk r:id="brokenChunk"/><w:altChunk r:id="selfChunk"/>'
            + p(run("After")))
    office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    rels = ''.join(f'<Relationship Id="{rid}" Type="{office}{kind}" Target="{target}"/>'
                   for rid, kind, target in (("pkgChunk", "aFChunk", "/word/nested.docx"),
                                             ("xmlChunk", "aFChunk", "chunk/part.xml"),
                                             ("brokenChunk", "aFChunk", "broken.docx"),
                                             ("selfChunk", "aFChunk", "document.xml"),
                                             ("rIdStyles", "styles", "styles.xml")))
    part_rels = ''.join(f'<Relationship Id="{rid}" Type="{office}{kind}" Target="{target}"/>'
                        for rid, kind, target in (("rIdS", "styles", "partstyles.xml"),
                                                  ("rIdImg", "image", "../media/part.png")))
    head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    wml = "application/vnd.openxmlformats-officedocument.wordprocessingml."
    rels_ns = "http://schemas.openxmlformats.org/package/2006/relationships"
    _zip(os.path.join(out, "xml_docx_chunks.docx"), [
        ("[Content_Types].xml", head + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
         f'<Default Extension="docx" ContentType="{wml}document"/>'
         f'<Override PartName="/word/document.xml" ContentType="{wml}document.main+xml"/>'
         f'<Override PartName="/word/chunk/part.xml" ContentType="{wml}document.main+xml"/>'
         f'<Override PartName="/word/styles.xml" ContentType="{wml}styles+xml"/>'
         f'<Override PartName="/word/chunk/partstyles.xml" ContentType="{wml}styles+xml"/></Types>'),
        ("_rels/.rels", head + f'<Relationships xmlns="{rels_ns}">'
         f'<Relationship Id="rId1" Type="{office}officeDocument" Target="word/document.xml"/></Relationships>'),
        ("word/_rels/document.xml.rels", head + f'<Relationships xmlns="{rels_ns}">{rels}</Relationships>'),
        ("word/document.xml", document(body)),
        ("word/styles.xml", _styles(_style("Heading1", "heading 1", '<w:color w:val="FF0000"/>'))),
        ("word/nested.docx", nested),
        ("word/chunk/part.xml", bare),
        ("word/chunk/_rels/part.xml.rels", head + f'<Relationships xmlns="{rels_ns}">{part_rels}</Relationships>'),
        ("word/chunk/partstyles.xml", _styles(_style("Quote", "Quote", "<w:i/>"))),
        ("word/media/part.png", black_png(4)),
        ("word/broken.docx", b"PK\x03\x04 this is no archive"),
    ])

    with open(os.path.join(out, "xml_docx_chunk_depth.docx"), "wb") as f:
        f.write(_nested_chunks(10, 1))
    with open(os.path.join(out, "xml_docx_chunk_fanout.docx"), "wb") as f:
        f.write(_nested_chunks(9, 8))


THEME_HEAD = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
              '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Fixture">'
              '<a:themeElements><a:clrScheme name="Fixture">')
THEME_TAIL = ('</a:clrScheme><a:fontScheme name="Fixture"><a:majorFont><a:latin typeface="Liberation Sans"/>'
              '<a:ea typeface=""/><a:cs typeface=""/></a:majorFont><a:minorFont>'
              '<a:latin typeface="Liberation Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont>'
              '</a:fontScheme><a:fmtScheme name="Fixture"><a:fillStyleLst/><a:lnStyleLst/><a:effectStyleLst/>'
              '<a:bgFillStyleLst/></a:fmtScheme></a:themeElements></a:theme>')


def _theme(**colours):
    slots = dict(dk1="000000", lt1="FFFFFF", dk2="44546A", lt2="E7E6E6", accent1="4472C4", accent2="ED7D31",
                 accent3="A5A5A5", accent4="FFC000", accent5="5B9BD5", accent6="70AD47", hlink="0563C1",
                 folHlink="954F72")
    slots.update(colours)
    return THEME_HEAD + "".join(f'<a:{k}><a:srgbClr val="{v}"/></a:{k}>' for k, v in slots.items()) + THEME_TAIL


def _table(name, tblpr, cells):
    """A table of two rows of two cells; cells gives each cell's text and w:tcPr content."""
    rows = ""
    for r in range(2):
        rows += "<w:tr>" + "".join(
            f'<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/>{tcpr}</w:tcPr>{p(run(text))}</w:tc>'
            for text, tcpr in cells[2 * r:2 * r + 2]) + "</w:tr>"
    return (f'{p(run(name))}<w:tbl><w:tblPr>{tblpr}<w:tblW w:w="4000" w:type="dxa"/></w:tblPr>'
            f'<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid>{rows}</w:tbl>')


def table_shading(out):
    styles = _styles('<w:style w:type="table" w:styleId="Shaded"><w:name w:val="Shaded"/><w:tblPr>'
                     '<w:shd w:val="clear" w:color="auto" w:fill="DDEEFF"/></w:tblPr>'
                     '<w:tblStylePr w:type="firstRow"><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="FF0000"/>'
                     '</w:tcPr></w:tblStylePr></w:style>')
    plain = [(t, "") for t in ("A", "B", "C", "D")]
    look = '<w:tblLook w:val="0020" w:firstRow="1" w:lastRow="0" w:firstColumn="0" w:lastColumn="0"/>'
    body = (_table("Direct", '<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/>',
                   [("A", ""), ("OwnGreen", '<w:shd w:val="clear" w:color="auto" w:fill="00FF00"/>'),
                    ("C", ""), ("OwnNone", '<w:shd w:val="clear" w:color="auto" w:fill="auto"/>')])
            + _table("Styled", '<w:tblStyle w:val="Shaded"/>' + look, plain)
            + _table("Both", '<w:tblStyle w:val="Shaded"/>' + look
                     + '<w:shd w:val="clear" w:color="auto" w:fill="ABCDEF"/>', plain)
            + _table("Themed", '<w:shd w:val="clear" w:color="auto" w:fill="auto" w:themeFill="accent2"/>', plain)
            + p(run("End")))
    write_docx(os.path.join(out, "xml_table_shading.docx"), document(body),
               parts=[("styles", styles), ("theme", _theme())])


def scheme_mapping(out):
    wps = ('xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
           'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
           'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"')

    def shape(n, fill, line):
        cx, cy = 1828800, 914400
        return ('<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" '
                f'relativeHeight="{n}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
                '<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>914400</wp:posOffset>'
                f'</wp:positionH><wp:positionV relativeFrom="page"><wp:posOffset>{914400 + n * 1371600}'
                f'</wp:posOffset></wp:positionV><wp:extent cx="{cx}" cy="{cy}"/><wp:wrapNone/>'
                f'<wp:docPr id="{n}" name="Rectangle {n}"/><a:graphic>'
                '<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
                f'<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'
                f'<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:schemeClr val="{fill}"/>'
                f'</a:solidFill><a:ln w="12700"><a:solidFill><a:schemeClr val="{line}"/></a:solidFill></a:ln>'
                '</wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>')
    settings = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                f'<w:settings {NS}><w:clrSchemeMapping w:bg1="dark1" w:t1="light1" w:bg2="dark2" w:t2="light2" '
                'w:accent1="accent1" w:accent2="accent2" w:accent3="accent3" w:accent4="accent4" '
                'w:accent5="accent5" w:accent6="accent6" w:hyperlink="hyperlink" '
                'w:followedHyperlink="followedHyperlink"/></w:settings>')
    body = p(run("Shapes") + shape(1, "bg1", "tx1") + shape(2, "lt1", "tx2"))
    write_docx(os.path.join(out, "xml_scheme_mapping.docx"), document(body).replace(NS, NS + " " + wps, 1),
               parts=[("settings", settings),
                      ("theme", _theme(dk1="101010", lt1="F0F0F0", dk2="202040", lt2="E0E0C0"))])


def late_refs(out):
    def ref(name):
        return fld("begin") + instr(f" REF {name} \\h ") + fld("end")

    vml = ('xmlns:v="urn:schemas-microsoft-com:vml"')
    box = ('<w:r><w:pict><v:shape id="Box1" style="position:absolute;margin-left:0;margin-top:0;width:200pt;'
           'height:50pt;z-index:1" strokecolor="black"><v:textbox><w:txbxContent>'
           + p(run("Box ") + ref("Later")) + '</w:txbxContent></v:textbox></v:shape></w:pict></w:r>')
    footnotes = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                 f'<w:footnotes {NS}><w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r>'
                 '</w:p></w:footnote><w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r>'
                 '<w:continuationSeparator/></w:r></w:p></w:footnote><w:footnote w:id="1">'
                 + p('<w:r><w:footnoteRef/></w:r>' + run("Note ") + ref("Target")) + '</w:footnote></w:footnotes>')
    header = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
              f'<w:hdr {NS}>' + p(run("Head ") + ref("Target")) + '</w:hdr>')
    body = (p(run("Early ") + ref("Later"))
            + p(run("Mark") + '<w:r><w:footnoteReference w:id="1"/></w:r>' + box)
            + p('<w:bookmarkStart w:id="1" w:name="Target"/>' + run("body target") + '<w:bookmarkEnd w:id="1"/>')
            + p('<w:bookmarkStart w:id="2" w:name="Later"/>' + run("later text") + '<w:bookmarkEnd w:id="2"/>'))
    xml = document(body).replace(NS, NS + " " + vml, 1).replace(
        "<w:sectPr>", '<w:sectPr><w:headerReference w:type="default" r:id="rId2"/>', 1)
    write_docx(os.path.join(out, "xml_late_refs.docx"), xml, parts=[("footnotes", footnotes), ("header", header)])


def default_style_list(out):
    numbering = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                 f'<w:numbering {NS}><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>'
                 '<w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:pPr><w:ind w:left="720" w:hanging="360"/>'
                 '</w:pPr></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>'
                 '</w:numbering>')
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
              f'<w:styles {NS}><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
              '<w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr></w:style>'
              '<w:style w:type="paragraph" w:styleId="Apart"><w:name w:val="Apart"/></w:style></w:styles>')
    body = (p(run("Bare")) + p(run("Centred"), '<w:jc w:val="center"/>')
            + p(run("Named"), '<w:pStyle w:val="Normal"/>')
            + p(run("Ended"), '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="0"/></w:numPr>')
            + p(run("Apart"), '<w:pStyle w:val="Apart"/>'))
    write_docx(os.path.join(out, "xml_default_style_list.docx"), document(body),
               parts=[("styles", styles), ("numbering", numbering)])


def double_strike(out):
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
              f'<w:styles {NS}><w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
              '<w:name w:val="Normal"/></w:style>'
              '<w:style w:type="character" w:styleId="Struck"><w:name w:val="Struck"/>'
              '<w:rPr><w:dstrike/></w:rPr></w:style></w:styles>')

    def marked(rpr, text):
        return p(f'<w:r><w:rPr>{rpr}</w:rPr><w:t>{text}</w:t></w:r>')

    body = (marked('<w:dstrike/>', "Twice")
            + marked('<w:rStyle w:val="Struck"/>', "Styled")
            + marked('<w:rStyle w:val="Struck"/><w:dstrike w:val="0"/>', "Undone")
            + marked('<w:strike/><w:dstrike w:val="false"/>', "SingleKept")
            + p(run("Plain")))
    write_docx(os.path.join(out, "xml_double_strike.docx"), document(body), parts=[("styles", styles)])


if __name__ == "__main__":
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    macro_button(out_dir)
    pattern_shading(out_dir)
    alt_chunks(out_dir)
    docx_chunks(out_dir)
    theme_scheme_colours(out_dir)
    table_shading(out_dir)
    scheme_mapping(out_dir)
    late_refs(out_dir)
    default_style_list(out_dir)
    double_strike(out_dir)

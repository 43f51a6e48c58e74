#!/usr/bin/python3
"""A python-docx document with raw WordprocessingML added where python-docx has no API, holding
what a DOCX save used to drop although the reader keeps it:

  pydocx_xml_writer_roundtrip.docx
    - automatic paragraph spacing (w:beforeAutospacing/w:afterAutospacing, as text pasted from
      a web page carries it), from a paragraph style and on paragraphs, and an explicit "off"
      without a value that stops the style's automatic spacing;
    - runs whose complex-script or East Asian face is a theme reference only (w:cstheme,
      w:eastAsiaTheme);
    - a page background colour (w:background) shown by the settings (w:displayBackgroundShape);
    - a three-level list whose second level starts again only after the first (w:lvlRestart 1)
      and whose third level counts on through the whole list (w:lvlRestart 0);
    - a VML oval and a rounded rectangle, each holding a text box (the second centred
      vertically, v-text-anchor:middle);
    - three inline pictures named by their author (wp:docPr/@name), two of them alike;
    - a diagram frame in alternate content whose fallback is a VML picture (what a consumer that
      does not draw diagrams shows).

Usage: make_writer_roundtrip_fixtures.py OUTPUT_DIR
"""
import io
import os
import struct
import sys
import zlib

import docx
from docx.enum.style import WD_STYLE_TYPE
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn
from docx.shared import Pt

VML = ('xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
       'xmlns:w10="urn:schemas-microsoft-com:office:word"')
MC = 'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"'
DGM = 'xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram"'


def png(width, height, rgb):
    """A small one-colour PNG."""
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def spacing(ppr_owner, **attrs):
    ppr = ppr_owner.get_or_add_pPr()
    sp = ppr.find(qn("w:spacing"))
    if sp is None:
        sp = parse_xml(f"<w:spacing {nsdecls('w')}/>")
        ppr.append(sp)
    for k, v in attrs.items():
        sp.set(qn("w:" + k), v)


def autospacing(out):
    d = docx.Document()
    web = d.styles.add_style("Web Text", WD_STYLE_TYPE.PARAGRAPH)
    web.base_style = d.styles["Normal"]
    spacing(web.element, before="100", beforeAutospacing="1", after="100", afterAutospacing="1")

    # The page background and the setting that shows it (after w:zoom, in schema order).
    d.element.insert(0, parse_xml(f'<w:background {nsdecls("w")} w:color="FFF2CC"/>'))
    settings = d.settings.element
    zoom = settings.find(qn("w:zoom"))
    shown = parse_xml(f"<w:displayBackgroundShape {nsdecls('w')}/>")
    if zoom is not None:
        zoom.addnext(shown)
    else:
        settings.insert(0, shown)

    d.add_paragraph("Automatic spacing", style="Heading 1")
    p = d.add_paragraph("Pasted from a web page, spaced automatically before and after.")
    spacing(p._p, before="100", beforeAutospacing="1", after="100", afterAutospacing="1")
    d.add_paragraph("Web text by its style.", style="Web Text")
    p = d.add_paragraph("Web text whose own setting turns the automatic spacing off.", style="Web Text")
    spacing(p._p, beforeAutospacing="0", afterAutospacing="0")

    # Runs whose complex-script and East Asian faces come from the theme only (no Latin face).
    p = d.add_paragraph()
    p.add_run("Complex-script face from the theme, ")._r.get_or_add_rPr().append(
        parse_xml(f'<w:rFonts {nsdecls("w")} w:cstheme="minorBidi"/>'))
    p.add_run("East Asian face from the theme.")._r.get_or_add_rPr().append(
        parse_xml(f'<w:rFonts {nsdecls("w")} w:eastAsiaTheme="minorEastAsia"/>'))

    # A list definition of three levels with restarts of their own.
    numbering = d.part.numbering_part.element
    levels = "".join(
        f'<w:lvl w:ilvl="{i}"><w:start w:val="1"/><w:numFmt w:val="{fmt}"/>{restart}'
        f'<w:lvlText w:val="{text}"/><w:lvlJc w:val="left"/>'
        f'<w:pPr><w:ind w:left="{720 * (i + 1)}" w:hanging="360"/></w:pPr></w:lvl>'
        for i, fmt, text, restart in [(0, "decimal", "%1.", ""),
                                      (1, "lowerLetter", "%2)", '<w:lvlRestart w:val="1"/>'),
                                      (2, "lowerRoman", "%3.", '<w:lvlRestart w:val="0"/>')])
    abstract = parse_xml(f'<w:abstractNum {nsdecls("w")} w:abstractNumId="90">'
                         f'<w:multiLevelType w:val="multilevel"/>{levels}</w:abstractNum>')
    first_num = numbering.find(qn("w:num"))
    if first_num is not None:
        first_num.addprevious(abstract)
    else:
        numbering.append(abstract)
    numbering.append(parse_xml(f'<w:num {nsdecls("w")} w:numId="90"><w:abstractNumId w:val="90"/></w:num>'))
    d.add_paragraph("Lists", style="Heading 1")
    for level, text in [(0, "First item"), (1, "its part a"), (2, "a note, counted on"), (0, "Second item"),
                        (1, "its part a again"), (2, "the next note")]:
        p = d.add_paragraph(text)
        p._p.get_or_add_pPr().append(parse_xml(
            f'<w:numPr {nsdecls("w")}><w:ilvl w:val="{level}"/><w:numId w:val="90"/></w:numPr>'))

    # An oval and a rounded rectangle, each with a text box.
    d.add_paragraph("Shapes", style="Heading 1")
    box = ('<v:textbox inset="7.2pt,3.6pt,7.2pt,3.6pt"><w:txbxContent><w:p><w:r><w:t>{}</w:t></w:r></w:p>'
           '</w:txbxContent></v:textbox>')
    p = d.add_paragraph("Shapes with text: ")
    p._p.append(parse_xml(
        f'<w:r {nsdecls("w")} {VML}><w:pict><v:oval id="OvalBox" style="position:absolute;margin-left:20pt;'
        'margin-top:10pt;width:120pt;height:60pt;z-index:1" fillcolor="#FFD966" strokecolor="#7F6000">'
        + box.format("Text in an oval") + '</v:oval></w:pict></w:r>'))
    p._p.append(parse_xml(
        f'<w:r {nsdecls("w")} {VML}><w:pict><v:roundrect id="RoundBox" style="position:absolute;'
        'margin-left:170pt;margin-top:10pt;width:140pt;height:60pt;v-text-anchor:middle;z-index:2" '
        'arcsize="25%" fillcolor="#C5E0B4" strokecolor="#385723">'
        + box.format("Text in a rounded rectangle") + '</v:roundrect></w:pict></w:r>'))

    # The diagram's picture is related before the pictures that come first in the text: a reader
    # taking pictures in the order of their relationships numbers them apart from the text.
    rid, _ = d.part.get_or_add_image(io.BytesIO(png(8, 4, (0x70, 0x30, 0xA0))))

    # Pictures named by their author; the third repeats the first one's name.
    d.add_paragraph("Pictures", style="Heading 1")
    p = d.add_paragraph("Named pictures: ")
    for name, colour in [("Company logo", (0xC0, 0x20, 0x20)), ("Signature", (0x20, 0xA0, 0x40)),
                         ("Company logo", (0x20, 0x40, 0xC0))]:
        run = p.add_run()
        shape = run.add_picture(io.BytesIO(png(6, 3, colour)), width=Pt(36), height=Pt(18))
        shape._inline.docPr.set("name", name)

    # A diagram frame whose fallback is a picture of it.
    p = d.add_paragraph("A diagram: ")
    p._p.append(parse_xml(
        f'<w:r {nsdecls("w", "wp", "a", "r")} {VML} {MC} {DGM}><mc:AlternateContent>'
        '<mc:Choice Requires="dgm"><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">'
        '<wp:extent cx="2540000" cy="1270000"/><wp:docPr id="40" name="Diagram 1"/><a:graphic><a:graphicData '
        'uri="http://schemas.openxmlformats.org/drawingml/2006/diagram"><dgm:relIds r:dm="rIdDm" r:lo="rIdLo" '
        'r:qs="rIdQs" r:cs="rIdCs"/></a:graphicData></a:graphic></wp:inline></w:drawing></mc:Choice>'
        '<mc:Fallback><w:pict><v:shape id="DiagramPicture" type="#_x0000_t75" style="width:200pt;height:100pt">'
        f'<v:imagedata r:id="{rid}" o:title=""/></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>'))

    d.save(os.path.join(out, "pydocx_xml_writer_roundtrip.docx"))


if __name__ == "__main__":
    autospacing(sys.argv[1])

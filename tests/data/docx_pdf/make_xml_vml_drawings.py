#!/usr/bin/python3
"""Writes xml_vml_drawings.docx: hand-written WordprocessingML with VML drawings as older word
processors and converters write them. Page 400 x 600 pt, margins 50 pt (text from x = 50 pt).

  Page 1:
  - "Before" then, in the same paragraph, an inline v:shape with neither type nor path
    (o:spt="100") 150 x 100 pt holding a text box whose paragraph holds "BoxText" and an inline
    picture 60 x 30 pt, solid green (00C000); then "After" in the next paragraph, below the box.
  - A v:rect 80 x 40 pt placed on the page at (250, 400) pt with a v:imagedata of a solid blue
    (0000E0) picture.
  Page 2: a v:group (coordsize 1000,2000) 200 x 200 pt at (100, 100) pt on the page, in the
    fallback of a word-processing group, holding two rectangles with text boxes: "GroupTop" in
    the group's top half (coordinates 0,0 1000x1000, i.e. 100..300 x 100..200 pt) filled yellow
    (FFFF00), and "GroupLow" in a group inside it at 500,1000 (its own coordsize 100,100, the
    rectangle filling it: 200..300 x 200..300 pt).
    Below it, WordArt: a text-path shape 200 x 60 pt at (100, 400) pt on the page, filled blue
    (0000FF), whose shape type's outline is its whole box, saying "WordArt" in bold Times New
    Roman: the letters fill the box, the outline is not drawn.

Usage: make_xml_vml_drawings.py OUTPUT_DIR
"""
import os
import struct
import sys
import zlib

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word" '
      'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
      'xmlns:wpg="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup" '
      'mc:Ignorable="wpg"')


def png(width, height, rgb):
    """A solid-colour RGB picture."""
    row = b"\0" + bytes(rgb) * width
    raw = row * height

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


INLINE_PICTURE = (
    '<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">'
    '<wp:extent cx="762000" cy="381000"/><wp:docPr id="1" name="Green"/>'
    '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
    '<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="green.png"/><pic:cNvPicPr/></pic:nvPicPr>'
    '<pic:blipFill><a:blip r:embed="rIdGreen"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
    '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="762000" cy="381000"/></a:xfrm>'
    '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>'
    '</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>')

TEXT_BOX_SHAPE = (
    '<w:r><w:pict><v:shape id="Box1" o:spid="_x0000_s1025" o:spt="100" '
    'style="width:150pt;height:100pt" strokecolor="black" strokeweight="1pt">'
    '<v:textbox inset="5pt,5pt,5pt,5pt"><w:txbxContent>'
    f'<w:p>{run("BoxText")}</w:p><w:p>{INLINE_PICTURE}</w:p>'
    '</w:txbxContent></v:textbox></v:shape></w:pict></w:r>')

PICTURE_RECT = (
    '<w:r><w:pict><v:rect id="Blue" o:spid="_x0000_s1026" stroked="f" '
    'style="position:absolute;margin-left:250pt;margin-top:400pt;width:80pt;height:40pt;z-index:1;'
    'mso-position-horizontal-relative:page;mso-position-vertical-relative:page">'
    '<v:imagedata r:id="rIdBlue" o:title=""/></v:rect></w:pict></w:r>')


def group_rect(rid, style, fill, text):
    return (f'<v:rect id="{rid}" style="position:absolute;{style}" fillcolor="{fill}" stroked="f">'
            f'<v:textbox inset="2pt,2pt,2pt,2pt"><w:txbxContent><w:p>{run(text)}</w:p>'
            '</w:txbxContent></v:textbox></v:rect>')


GROUP = (
    '<w:r><mc:AlternateContent><mc:Choice Requires="wpg"><w:drawing/></mc:Choice><mc:Fallback>'
    '<w:pict><v:group id="Group1" o:spid="_x0000_s1030" coordsize="1000,2000" '
    'style="position:absolute;margin-left:100pt;margin-top:100pt;width:200pt;height:200pt;z-index:2;'
    'mso-position-horizontal-relative:page;mso-position-vertical-relative:page">'
    + group_rect("Top", "left:0;top:0;width:1000;height:1000", "#FFFF00", "GroupTop") +
    '<v:group id="Inner" style="position:absolute;left:500;top:1000;width:500;height:1000" '
    'coordsize="100,100">'
    + group_rect("Low", "left:0;top:0;width:100;height:100", "#00FFFF", "GroupLow") +
    '</v:group><w10:wrap type="none"/></v:group></w:pict></mc:Fallback></mc:AlternateContent></w:r>')

WORDART = (
    '<w:r><w:pict><v:shapetype id="_x0000_t170" coordsize="21600,21600" o:spt="170" '
    'path="m,l21600,r,21600l,21600xe"><v:path textpathok="t"/>'
    '<v:textpath on="t" fitshape="t"/></v:shapetype>'
    '<v:shape id="Art" type="#_x0000_t170" fillcolor="#0000FF" stroked="f" '
    'style="position:absolute;margin-left:100pt;margin-top:400pt;width:200pt;height:60pt;z-index:3;'
    'mso-position-horizontal-relative:page;mso-position-vertical-relative:page">'
    '<v:textpath style="font-family:&quot;Times New Roman&quot;;font-weight:bold;font-size:24pt" '
    'string="WordArt"/></v:shape></w:pict></w:r>')

document = (
    f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
    f'<w:p>{run("Before")}{TEXT_BOX_SHAPE}</w:p>'
    f'<w:p>{run("After")}{PICTURE_RECT}</w:p>'
    f'<w:p><w:r><w:br w:type="page"/></w:r>{run("Second")}{GROUP}{WORDART}</w:p>'
    '<w:sectPr><w:pgSz w:w="8000" w:h="12000"/><w:pgMar w:top="1000" w:right="1000" '
    'w:bottom="1000" w:left="1000" w:header="400" w:footer="400" w:gutter="0"/></w:sectPr>'
    '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_vml_drawings.docx")
write_docx(out, document, images=[("rIdGreen", "media/green.png", "image/png", png(8, 4, (0, 0xC0, 0))),
                                  ("rIdBlue", "media/blue.png", "image/png", png(8, 4, (0, 0, 0xE0)))])
print(out)

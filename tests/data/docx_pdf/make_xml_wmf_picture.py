#!/usr/bin/python3
"""Writes xml_wmf_picture.docx: hand-written WordprocessingML showing the Windows metafile
tests/data/wmf/shapes_text.wmf (written by libUEMF, tools/emf_fixtures) as an inline picture of one
inch, between the words "Before" and "After", for the end-to-end picture tests.

Usage: make_xml_wmf_picture.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx, NS

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "..", "wmf", "shapes_text.wmf"), "rb") as f:
    wmf = f.read()

EMU = 914400  # one inch
drawing = f"""<w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="{EMU}" cy="{EMU}"/>
<wp:docPr id="1" name="Metafile"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">
<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="shapes_text.wmf"/><pic:cNvPicPr/></pic:nvPicPr>
<pic:blipFill><a:blip r:embed="rId3"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>
<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{EMU}" cy="{EMU}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>
</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>"""

document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {NS}><w:body>
<w:p><w:r><w:t xml:space="preserve">Before </w:t></w:r><w:r>{drawing}</w:r><w:r><w:t xml:space="preserve"> After</w:t></w:r></w:p>
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

write_docx(os.path.join(sys.argv[1], "xml_wmf_picture.docx"), document,
           images=[("rId3", "media/image1.wmf", "image/x-wmf", wmf)])

#!/usr/bin/python3
"""Writes xml_small_caps.docx: hand-written WordprocessingML with small capitals. The first paragraph
holds a plain 20 pt run "Plain Subtle" and, after it, "Subtle Reference" in a character style that
sets small capitals (as the built-in reference styles do); the second holds "Direct Mixed" whose
run sets them itself, then a plain "Mixed". The third is a justified paragraph of 12 pt text in
small capitals over three lines, so its first two lines reach the right margin only where the text
is measured as it is drawn. Letter, one-inch margins: the text runs from x 72 to 540 pt.

Usage: make_xml_small_caps.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

FONT = '<w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>'
styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr>{FONT}<w:sz w:val="24"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="240" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>
</w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont"><w:name w:val="Default Paragraph Font"/></w:style>
<w:style w:type="character" w:styleId="SubtleReference"><w:name w:val="Subtle Reference"/>
<w:basedOn w:val="DefaultParagraphFont"/><w:rPr><w:smallCaps/><w:color w:val="404040"/></w:rPr></w:style>
</w:styles>"""

text = ("Small capitals keep the Capitals of the Text at their full size and show every lower-case "
        "letter as a smaller capital, so this Justified paragraph must be measured as it is drawn "
        "for its lines to reach the Right margin.")
BIG = '<w:sz w:val="40"/>'
document = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {W}><w:body>
<w:p><w:r><w:rPr>{BIG}</w:rPr><w:t xml:space="preserve">Plain Subtle </w:t></w:r><w:r><w:rPr><w:rStyle w:val="SubtleReference"/>{BIG}</w:rPr><w:t>Subtle Reference</w:t></w:r></w:p>
<w:p><w:r><w:rPr><w:smallCaps/>{BIG}</w:rPr><w:t xml:space="preserve">Direct Mixed </w:t></w:r><w:r><w:rPr>{BIG}</w:rPr><w:t>Mixed</w:t></w:r></w:p>
<w:p><w:pPr><w:jc w:val="both"/></w:pPr><w:r><w:rPr><w:smallCaps/></w:rPr><w:t xml:space="preserve">{text}</w:t></w:r></w:p>
<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
</w:body></w:document>"""

write_docx(os.path.join(sys.argv[1], "xml_small_caps.docx"), document, parts=[("styles", styles)])

#!/usr/bin/python3
"""Writes xml_inherited_switches.docx: hand-written WordprocessingML whose paragraph style says
nothing of page breaking itself but is based on a style that starts a new page
(w:pageBreakBefore), for the end-to-end test of on/off paragraph switches taken from a style's
based-on chain.

    Opening     Normal, on page 1
    Chapter     style "Chapter Title", based on "Chapter Base", which breaks the page before:
                on page 2
    Closing     Normal, after it on page 2

Usage: make_xml_inherited_switches.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def para(text, style=None):
    named = f'<w:pPr><w:pStyle w:val="{style}"/></w:pPr>' if style else ""
    return f'<w:p>{named}<w:r><w:t>{text}</w:t></w:r></w:p>'


body = para("Opening") + para("Chapter", "ChapterTitle") + para("Closing")
styles = (f'{XML}<w:styles {W}>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="paragraph" w:styleId="ChapterBase"><w:name w:val="Chapter Base"/>'
          '<w:basedOn w:val="Normal"/><w:pPr><w:pageBreakBefore/></w:pPr></w:style>'
          '<w:style w:type="paragraph" w:styleId="ChapterTitle"><w:name w:val="Chapter Title"/>'
          '<w:basedOn w:val="ChapterBase"/><w:rPr><w:b/></w:rPr></w:style></w:styles>')
document = (f'{XML}<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="8000" w:h="12000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_inherited_switches.docx")
write_docx(out, document, parts=[("styles", styles)])
print(out)

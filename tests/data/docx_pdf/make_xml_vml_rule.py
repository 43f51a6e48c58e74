#!/usr/bin/python3
"""Writes xml_vml_rule.docx: hand-written WordprocessingML for the end-to-end test of horizontal rules
written as VML rectangles (o:hr="t"), as HTML converters and document generators write them. The
page is 400 x 300 pt with 50 pt margins; 12 pt paragraphs without spacing:

  "Above", a rule whose style runs its height into its width without the ";" between them
  ("width:0height:.75pt", as one generator writes it), "Middle", a rule whose style gives no height
  at all, "Below", a rule 4 pt thick ("width:0;height:4pt"), "Last".

A rule without a height it can read is the standard rule, 1.5 pt thick; each rule is drawn in grey
across the column, so the words stand a line and a rule apart.

Usage: make_xml_vml_rule.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office"')


def para(content):
    return f'<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>{content}</w:p>'


def rule(style):
    return para(f'<w:r><w:pict><v:rect style="{style}" o:hralign="center" o:hrstd="t" o:hr="t" '
                'fillcolor="#808080" stroked="f"/></w:pict></w:r>')


def word(text):
    return para(f'<w:r><w:t>{text}</w:t></w:r>')


body = (word("Above") + rule("width:0height:.75pt") + word("Middle") + rule("width:0") + word("Below")
        + rule("width:0;height:4pt") + word("Last"))
document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<w:document {NS}><w:body>{body}<w:sectPr><w:pgSz w:w="8000" w:h="6000"/><w:pgMar w:top="1000" '
            'w:right="1000" w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/>'
            '</w:sectPr></w:body></w:document>')
write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_vml_rule.docx"), document)

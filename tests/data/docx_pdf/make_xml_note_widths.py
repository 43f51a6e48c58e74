#!/usr/bin/python3
"""Writes xml_note_widths.docx: hand-written WordprocessingML whose sections differ in width, for
the end-to-end test of footnotes broken at the width of the page they are printed on.

Section 1 is 612 pt wide with 72 pt margins (468 pt of text); the last section, the body's own,
is 300 pt wide with 36 pt margins (228 pt). Each note's text is about 300 pt long in 10 pt
Liberation Sans: one line in the wide section, two in the narrow one.

    "Body"    a paragraph of section 1 referring to note 1 ("WideFirst ... WideLast")
    a table   in section 1, one cell referring to note 2 ("CellFirst ... CellLast")
    "Narrow"  a paragraph of the last section referring to note 3 ("NarrowFirst ... NarrowLast")

Usage: make_xml_note_widths.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
WORDS = "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike"


def ref(note):
    return f'<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="{note}"/></w:r>'


def para(text, note, props=""):
    return f'<w:p>{props}<w:r><w:t>{text}</w:t></w:r>{ref(note)}</w:p>'


def section(width, margin, kind=""):
    return (f'<w:sectPr>{kind}<w:pgSz w:w="{width}" w:h="7200"/><w:pgMar w:top="720" w:right="{margin}" '
            f'w:bottom="720" w:left="{margin}" w:header="360" w:footer="360" w:gutter="0"/></w:sectPr>')


table = ('<w:tbl><w:tblPr><w:tblW w:w="4000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="4000"/>'
         f'</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="4000" w:type="dxa"/></w:tcPr>{para("Cell", 2)}</w:tc>'
         '</w:tr></w:tbl>')
first_end = para("End", 1, f'<w:pPr>{section(12240, 1440)}</w:pPr>').replace(ref(1), "")
body = para("Body", 1) + table + first_end + para("Narrow", 3)
last = section(6000, 720, '<w:type w:val="nextPage"/>')
document = f'{XML}<w:document {W}><w:body>{body}{last}</w:body></w:document>'


def note(number, name):
    return (f'<w:footnote w:id="{number}"><w:p><w:r><w:t xml:space="preserve">{name}First {WORDS} {name}Last'
            '</w:t></w:r></w:p></w:footnote>')


footnotes = (f'{XML}<w:footnotes {W}><w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p>'
             '</w:footnote><w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/>'
             f'</w:r></w:p></w:footnote>{note(1, "Wide")}{note(2, "Cell")}{note(3, "Narrow")}</w:footnotes>')
styles = (f'{XML}<w:styles {W}><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" '
          'w:hAnsi="Liberation Sans"/><w:sz w:val="20"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>'
          '<w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
          '</w:docDefaults></w:styles>')
out = os.path.join(sys.argv[1], "xml_note_widths.docx")
write_docx(out, document, parts=[("styles", styles), ("footnotes", footnotes)])
print(out)

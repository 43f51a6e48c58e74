#!/usr/bin/python3
"""Writes xml_drop_cap.docx: hand-written WordprocessingML with drop caps, for the end-to-end test
of a letter that stands beside the first lines of the paragraph after it.

The text area is 300 pt wide (left margin 72 pt); text is 12 pt with lines exactly 14 pt high.

    1. A drop cap "W" (w:framePr w:dropCap="drop" w:lines="3", 48 pt, its line exactly 42 pt, the
       height of three lines), then a paragraph of six lines whose first word is "Alpha": its first
       three lines start right of the letter, the fourth ("Delta" begins it) at the margin.
    2. A drop cap "M" in the margin (w:dropCap="margin"), then a paragraph starting "Omega": the
       letter stands left of the margin, the text keeps the whole width.

Usage: make_xml_drop_cap.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
FONT = '<w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif"/>'


def drop(letter, kind):
    return (f'<w:p><w:pPr><w:keepNext/><w:framePr w:dropCap="{kind}" w:lines="3" w:wrap="around" '
            'w:vAnchor="text" w:hAnchor="text"/><w:spacing w:after="0" w:line="840" w:lineRule="exact"/>'
            f'</w:pPr><w:r><w:rPr>{FONT}<w:sz w:val="96"/></w:rPr><w:t>{letter}</w:t></w:r></w:p>')


def body(words):
    # Each line is a run of its own ended by a line break, so that the lines are the same
    # whatever the width the letter leaves them.
    runs = '<w:r><w:br/></w:r>'.join(f'<w:r><w:rPr>{FONT}<w:sz w:val="24"/></w:rPr><w:t>{w} words here</w:t></w:r>'
                                     for w in words)
    return f'<w:p><w:pPr><w:spacing w:after="240" w:line="280" w:lineRule="exact"/></w:pPr>{runs}</w:p>'


document = (f'{XML}<w:document {W}><w:body>' + drop("W", "drop") +
            body(["Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"]) + drop("M", "margin") +
            body(["Omega", "Sigma", "Theta", "Kappa"]) +
            '<w:sectPr><w:pgSz w:w="8880" w:h="12000"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_drop_cap.docx")
write_docx(out, document)
print(out)

#!/usr/bin/python3
"""Writes xml_unmarked_notes.docx: hand-written WordprocessingML of a form, a table of twenty rows
whose first cells each refer to a footnote, and notes written without their number mark
(w:footnoteRef), which the format allows; for the end-to-end test of notes without marks.

The pages are 300 x 400 pt with 50 pt margins. Each note is one line ("Note 1 text" ..
"Note 20 text"); each page shows the notes of its own rows only, so the form takes two pages.

Usage: make_xml_unmarked_notes.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
SECT = ('<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
        'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>')
COUNT = 20


def cell(text, note=None):
    ref = (f'<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="{note}"/></w:r>'
           if note else "")
    return (f'<w:tc><w:tcPr><w:tcW w:w="1500" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>{text}</w:t></w:r>{ref}'
            '</w:p></w:tc>')


rows = "".join(f"<w:tr>{cell(f'Field{i:02d}', i + 1)}{cell('Value')}</w:tr>" for i in range(1, COUNT + 1))
table = ('<w:tbl><w:tblPr><w:tblW w:w="3000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="1500"/>'
         f'<w:gridCol w:w="1500"/></w:tblGrid>{rows}</w:tbl>')
document = (f'{XML}<w:document {W}><w:body><w:p><w:r><w:t>Form</w:t></w:r></w:p>{table}'
            f'<w:p><w:r><w:t>End</w:t></w:r></w:p>{SECT}</w:body></w:document>')
notes = "".join(f'<w:footnote w:id="{i + 1}"><w:p><w:r><w:t>Note {i} text</w:t></w:r></w:p></w:footnote>'
                for i in range(1, COUNT + 1))
footnotes = (f'{XML}<w:footnotes {W}><w:footnote w:type="separator" w:id="0"><w:p><w:r><w:separator/></w:r>'
             '</w:p></w:footnote><w:footnote w:type="continuationSeparator" w:id="1"><w:p><w:r>'
             f'<w:continuationSeparator/></w:r></w:p></w:footnote>{notes}</w:footnotes>')
out = os.path.join(sys.argv[1], "xml_unmarked_notes.docx")
write_docx(out, document, parts=[("footnotes", footnotes)])
print(out)

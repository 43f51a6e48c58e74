#!/usr/bin/python3
"""Writes xml_note_mark_wrap.docx: hand-written WordprocessingML for the end-to-end test that a
footnote's mark written right after a word goes to the next line with that word, as one word does.

The text area is 300 pt wide and the text is 10 pt Liberation Mono, 6 pt a character, so a line
holds 50 characters. The paragraph is 50 characters ending in "WordX", which fill the first line,
then the footnote's mark (a raised "1") with no space before it, then ". Next words follow here.":
the mark does not fit the first line, and takes "WordX" with it to the second.

Usage: make_xml_note_mark_wrap.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
MONO = '<w:rFonts w:ascii="Liberation Mono" w:hAnsi="Liberation Mono"/><w:sz w:val="20"/><w:szCs w:val="20"/>'
TEXT = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii WordX"
assert len(TEXT) == 50


def run(content, rpr=MONO):
    return f"<w:r><w:rPr>{rpr}</w:rPr>{content}</w:r>"


body = ("<w:p>" + run(f'<w:t xml:space="preserve">{TEXT}</w:t>')
        + run('<w:footnoteReference w:id="1"/>', MONO + '<w:vertAlign w:val="superscript"/>')
        + run('<w:t xml:space="preserve">. Next words follow here.</w:t>') + "</w:p>")
document = (f'{XML}<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="8000" w:h="12000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
notes = (f'{XML}<w:footnotes {W}>'
         '<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
         '<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p>'
         '</w:footnote><w:footnote w:id="1"><w:p>' + run("<w:footnoteRef/>", MONO + '<w:vertAlign w:val="superscript"/>')
         + run('<w:t xml:space="preserve"> The note.</w:t>') + '</w:p></w:footnote></w:footnotes>')
out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_note_mark_wrap.docx"), document, parts=[("footnotes", notes)])

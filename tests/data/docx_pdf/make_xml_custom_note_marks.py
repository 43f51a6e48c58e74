#!/usr/bin/python3
"""Writes xml_custom_note_marks.docx: hand-written WordprocessingML with a footnote marked by a
symbol of its own (w:footnoteReference w:customMarkFollows, the mark the text after it in the run)
and an ordinary numbered one, for the tests that the reference shows the mark, not a number, and
that a save keeps it. Page: Letter, one-inch margins; 11 pt Liberation Sans.

  Body: "Dagger", the reference to note 1 marked with a dagger (U+2020), " then Numbered", the
  reference to note 2 (numbered), "."; note 1 begins with its dagger, note 2 with its number.

Usage: make_xml_custom_note_marks.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, plain_styles, run, write_docx

SUP = '<w:rPr><w:vertAlign w:val="superscript"/></w:rPr>'
notes = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
         f'<w:footnotes {W}>'
         '<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
         '<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p>'
         '</w:footnote>'
         f'<w:footnote w:id="1"><w:p><w:r>{SUP}<w:t>\u2020</w:t></w:r>{run(" DaggerNote")}</w:p></w:footnote>'
         f'<w:footnote w:id="2"><w:p><w:r>{SUP}<w:footnoteRef/></w:r>{run(" NumberNote")}</w:p></w:footnote>'
         '</w:footnotes>')
body = ['<w:p>' + run("Dagger") + f'<w:r>{SUP}<w:footnoteReference w:customMarkFollows="1" w:id="1"/>'
        '<w:t>\u2020</w:t></w:r>' + run(" then Numbered") + f'<w:r>{SUP}<w:footnoteReference w:id="2"/></w:r>'
        + run(".") + '</w:p>']

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_custom_note_marks.docx"), letter_document(body),
           parts=[("styles", plain_styles()), ("footnotes", notes)])

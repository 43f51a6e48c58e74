#!/usr/bin/python3
"""Writes xml_no_break_spaces.docx: hand-written WordprocessingML whose words are joined by no-break
spaces (U+00A0) in 12 pt Calibri, for the end-to-end test that such a space is as wide as the
face's space where the face has no glyph of its own for it (Calibri's stand-in, Carlito, has none).
Page: Letter, one-inch margins.

  "Lead words here"     ordinary spaces: the reference places of "words" and "here"
  "Lead words here"     each space a no-break space in a run of its own (a character style, as
                        converters of web pages write them): the words stand where they stood above
  "Lead words here"     each space a no-break space inside the words' run: the same
  "Lead words here"     the no-break spaces in bold runs of their own: the same, bold spaces being
                        no wider in this face

Usage: make_xml_no_break_spaces.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, run, write_docx

NBSP = "\u00a0"
styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}>'
          '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Calibri"/>'
          '<w:sz w:val="24"/></w:rPr></w:rPrDefault>'
          '<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="240"/></w:pPr></w:pPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="character" w:customStyle="1" w:styleId="PastedSpace"><w:name w:val="Pasted Space"/>'
          '</w:style></w:styles>')


def joined(space_rpr):
    return ("<w:p>" + run("Lead") + run(NBSP, space_rpr) + run("words") + run(NBSP, space_rpr) + run("here")
            + "</w:p>")


body = ["<w:p>" + run("Lead words here") + "</w:p>",
        joined('<w:rStyle w:val="PastedSpace"/>'),
        "<w:p>" + run(f"Lead{NBSP}words{NBSP}here") + "</w:p>",
        joined("<w:b/>")]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_no_break_spaces.docx"), letter_document(body), parts=[("styles", styles)])

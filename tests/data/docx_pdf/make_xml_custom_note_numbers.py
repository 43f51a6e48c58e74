#!/usr/bin/python3
"""Writes xml_custom_note_numbers.docx: hand-written WordprocessingML in which footnotes and
endnotes marked by symbols of their own (w:footnoteReference / w:endnoteReference with
w:customMarkFollows, the mark the text after the reference in its run) stand between numbered
ones, for the tests that a marked note takes no number: the numbered notes after it count on
without it, in the text and in front of the note alike. Page: Letter, one-inch margins; 11 pt
Liberation Sans.

  Body: "Alpha" with footnote 1 (numbered), "Star" with footnote 2 marked "*", "Beta" with
  footnote 3 (numbered: shows 2), "Cross" with endnote 1 marked with a dagger (U+2020), "Gamma"
  with endnote 2 (numbered: shows 1; the default endnote numbers are lower-case roman, "i").
  Each note says which it is: "AlphaNote", "StarNote", "BetaNote", "CrossNote", "GammaNote".

Usage: make_xml_custom_note_numbers.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, plain_styles, run, write_docx

SUP = '<w:rPr><w:vertAlign w:val="superscript"/></w:rPr>'


def notes(kind, items):
    """The notes part of kind ("footnote" or "endnote"): its two separators, then each (id, mark,
    text), a numbered note's mark None (w:footnoteRef / w:endnoteRef), a marked one's its text."""
    ref = "footnoteRef" if kind == "footnote" else "endnoteRef"
    parts = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n', f'<w:{kind}s {W}>',
             f'<w:{kind} w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:{kind}>',
             f'<w:{kind} w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/>'
             f'</w:r></w:p></w:{kind}>']
    for nid, mark, text in items:
        first = f'<w:r>{SUP}<w:t>{mark}</w:t></w:r>' if mark else f'<w:r>{SUP}<w:{ref}/></w:r>'
        parts.append(f'<w:{kind} w:id="{nid}"><w:p>{first}{run(" " + text)}</w:p></w:{kind}>')
    parts.append(f'</w:{kind}s>')
    return "".join(parts)


def reference(kind, nid, mark=None):
    if mark:
        return (f'<w:r>{SUP}<w:{kind}Reference w:customMarkFollows="1" w:id="{nid}"/>'
                f'<w:t>{mark}</w:t></w:r>')
    return f'<w:r>{SUP}<w:{kind}Reference w:id="{nid}"/></w:r>'


footnotes = notes("footnote", [(1, None, "AlphaNote"), (2, "*", "StarNote"), (3, None, "BetaNote")])
endnotes = notes("endnote", [(1, "\u2020", "CrossNote"), (2, None, "GammaNote")])
body = ['<w:p>' + run("Alpha") + reference("footnote", 1) + run(" Star") + reference("footnote", 2, "*")
        + run(" Beta") + reference("footnote", 3) + run(" Cross") + reference("endnote", 1, "\u2020")
        + run(" Gamma") + reference("endnote", 2) + run(" end.") + '</w:p>']

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_custom_note_numbers.docx"), letter_document(body),
           parts=[("styles", plain_styles()), ("footnotes", footnotes), ("endnotes", endnotes)])

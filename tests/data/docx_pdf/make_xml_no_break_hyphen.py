#!/usr/bin/python3
"""Writes xml_no_break_hyphen.docx: hand-written WordprocessingML whose words join their halves
with non-breaking hyphens (w:noBreakHyphen), for the end-to-end test that no line breaks at one.
Page: Letter, one-inch margins; 11 pt Liberation Sans.

Six paragraphs, each a short lead-in ("x", "xx", ... so that the line ends fall at different
places) then thirty words "well", non-breaking hyphen, "known": every line ends between two whole
words, so pdftotext finds every word whole (well, U+2011, known) and none ending in a hyphen.

Usage: make_xml_no_break_hyphen.py OUTPUT_DIR
"""
import os
import sys

from docx_package import letter_document, plain_styles, write_docx

WORD = '<w:r><w:t>well</w:t><w:noBreakHyphen/><w:t xml:space="preserve">known </w:t></w:r>'
body = [f'<w:p><w:r><w:t xml:space="preserve">{"x" * n} </w:t></w:r>{WORD * 30}</w:p>' for n in range(1, 7)]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_no_break_hyphen.docx"), letter_document(body),
           parts=[("styles", plain_styles())])

#!/usr/bin/python3
"""Writes xml_empty_formatted_paras.docx: hand-written WordprocessingML for the editor's test of
typing into empty paragraphs that carry formatting but no text. Each empty paragraph stands
between two plain paragraphs of text, so that nothing before it lends it a format:

  0. "Before" (plain).
  1. Empty; an empty run (no children) bold, 48 pt.
  2. "Middle" (plain).
  3. Empty; a run bold, italic, 48 pt holding an empty w:t.
  4. "Third" (plain).
  5. Empty; only the paragraph mark's properties: italic, 36 pt.
  6. Empty; the paragraph mark italic 36 pt and an empty run bold 48 pt (the run wins).
  7. "After" (plain).

Usage: make_xml_empty_formatted_paras.py OUTPUT_DIR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docx_pdf"))
from docx_package import W, write_docx  # noqa: E402


def text(words):
    return f'<w:p><w:r><w:t xml:space="preserve">{words}</w:t></w:r></w:p>'


BOLD_48 = '<w:b/><w:sz w:val="48"/>'
MARK_ITALIC_36 = '<w:pPr><w:rPr><w:i/><w:sz w:val="36"/></w:rPr></w:pPr>'
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + text("Before")
            + f'<w:p><w:r><w:rPr>{BOLD_48}</w:rPr></w:r></w:p>'
            + text("Middle")
            + f'<w:p><w:r><w:rPr><w:b/><w:i/><w:sz w:val="48"/></w:rPr><w:t/></w:r></w:p>'
            + text("Third")
            + f'<w:p>{MARK_ITALIC_36}</w:p>'
            + f'<w:p>{MARK_ITALIC_36}<w:r><w:rPr>{BOLD_48}</w:rPr></w:r></w:p>'
            + text("After")
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_empty_formatted_paras.docx"), document)

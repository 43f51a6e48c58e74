#!/usr/bin/python3
"""Writes xml_aligned_labels.docx: hand-written WordprocessingML with three numbered paragraphs of
one list, centred, right-aligned and left-aligned, for the end-to-end test that a list label opens
its paragraph's first row wherever the row's alignment puts it. Page: Letter, one-inch margins
(the column runs from 72 to 540 points, its middle at 306); 11 pt Liberation Sans.

  The list's one level labels "Article I.", "Article II.", "Article III." (upper roman), aligned
  left at no indent, a tab after the label. The paragraphs read "Centred heading", "Right heading"
  and "Left heading": the left one's label stands at the margin; the others' labels keep the same
  distance before their text as the left one's, the centred label and text together centred in the
  column, the right-aligned text ending at the column's right edge.

Usage: make_xml_aligned_labels.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx, plain_styles, W

NUMBERING = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             f'<w:numbering {W}><w:abstractNum w:abstractNumId="0">'
             '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="upperRoman"/><w:lvlText w:val="Article %1."/>'
             '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="0" w:firstLine="0"/></w:pPr></w:lvl></w:abstractNum>'
             '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')


def p(text, jc):
    return (f'<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr><w:jc w:val="{jc}"/></w:pPr>'
            f'<w:r><w:t>{text}</w:t></w:r></w:p>')


body = [p("Centred heading", "center"), p("Right heading", "right"), p("Left heading", "left")]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {W}><w:body>' + "".join(body) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_aligned_labels.docx")
write_docx(out, document, parts=[("styles", plain_styles()), ("numbering", NUMBERING)])
print(out)

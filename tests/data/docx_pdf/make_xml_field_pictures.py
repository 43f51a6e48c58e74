#!/usr/bin/python3
"""Writes xml_field_pictures.docx: hand-written WordprocessingML whose fields carry their date
pictures and format switches the way some generators write them, with no blank between a switch
and its argument and with literal text between apostrophes inside the quoted picture, for the
end-to-end test of field switches.

The core properties give the author "ann lee" and the last save 2024-02-29 12:00 UTC (a
Thursday). One paragraph each:
  "Saved <SAVEDATE \\@"dddd', 'MMMM\\ d', 'yyyy">." as a w:fldSimple without a result;
  "Filed <SAVEDATE \\@"MMM d', 'yy"\\*Upper>." as a field of w:fldChar runs caching "stale",
    its instruction written without a leading blank (so it is computed, not kept);
  "By <AUTHOR \\*Upper>." as a w:fldSimple;
  "Sheet <PAGE \\*roman> of <NUMPAGES \\* ALPHABETIC \\* MERGEFORMAT>." as w:fldSimple elements.

Usage: make_xml_field_pictures.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, run, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'


def simple(instr):
    escaped = instr.replace('"', "&quot;")
    return f'<w:fldSimple w:instr="{escaped}"/>'


def complex_field(instr, result):
    return ('<w:r><w:fldChar w:fldCharType="begin"/></w:r>'
            f'<w:r><w:instrText xml:space="preserve">{instr}</w:instrText></w:r>'
            '<w:r><w:fldChar w:fldCharType="separate"/></w:r>'
            f'{run(result)}<w:r><w:fldChar w:fldCharType="end"/></w:r>')


SAVED = r""" SAVEDATE \@"dddd', 'MMMM\ d', 'yyyy" """
FILED = r"""SAVEDATE \@"MMM d', 'yy"\*Upper """
BY = r" AUTHOR \*Upper "
SHEET = r" PAGE \*roman "
SHEETS = r" NUMPAGES \* ALPHABETIC \* MERGEFORMAT "
body = (f'<w:p>{run("Saved ")}{simple(SAVED)}{run(".")}</w:p>'
        f'<w:p>{run("Filed ")}{complex_field(FILED, "stale")}{run(".")}</w:p>'
        f'<w:p>{run("By ")}{simple(BY)}{run(".")}</w:p>'
        f'<w:p>{run("Sheet ")}{simple(SHEET)}{run(" of ")}{simple(SHEETS)}{run(".")}</w:p>')
core = (f'{XML}<cp:coreProperties '
        'xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
        'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
        'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
        '<dc:creator>ann lee</dc:creator>'
        '<dcterms:modified xsi:type="dcterms:W3CDTF">2024-02-29T12:00:00Z</dcterms:modified>'
        '</cp:coreProperties>')
out = os.path.join(sys.argv[1], "xml_field_pictures.docx")
write_docx(out, letter_document(body, W), core=core)
print(out)

#!/usr/bin/python3
"""Writes xml_run_border.docx: hand-written WordprocessingML for the end-to-end test of borders round
runs of text (w:bdr in the run's properties), as generators that box a word write them. The page is
400 x 300 pt with 50 pt margins; three paragraphs of 14 pt text:

  "Plain Boxed after": "Boxed" alone has a 1 pt black single border and no shading;
  "Plain Shaded after": "Shaded" has the same border round a light grey shading;
  "Plain Unboxed after": "Unboxed" names a border of style "nil", which draws nothing.

Usage: make_xml_run_border.py OUTPUT_DIR
"""
import os
import sys

from docx_package import run, small_page_document, write_docx

BOX = '<w:bdr w:val="single" w:sz="8" w:space="0" w:color="000000"/>'
SIZE = '<w:sz w:val="28"/>'


def line(word, rpr):
    return (f'<w:p><w:pPr><w:spacing w:before="0" w:after="400"/></w:pPr>{run("Plain ", SIZE)}'
            f'{run(word, SIZE + rpr)}{run(" after", SIZE)}</w:p>')


body = (line("Boxed", BOX) + line("Shaded", BOX + '<w:shd w:val="clear" w:color="auto" w:fill="E0E0E0"/>')
        + line("Unboxed", '<w:bdr w:val="nil"/>'))
write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_run_border.docx"), small_page_document(body))

#!/usr/bin/python3
"""Writes xml_underline_place.docx: hand-written WordprocessingML for the end-to-end test of where
underlines stand and how thick they are in PDF output. The page is 300 x 420 pt with 40 pt margins;
each paragraph holds one word of capitals that stand on the baseline with flat feet and no
descender, and is followed by 12 pt.

  1. HEEL in Liberation Sans bold 24 pt, single underline (a face whose underline position lies
     on the baseline itself).
  2. HEEL in Liberation Serif bold 24 pt, single underline.
  3. HEEL in Liberation Sans 24 pt, single underline.
  4. HEEL in Liberation Sans 24 pt, double underline.
  5. HEEL in Liberation Sans 24 pt, thick underline.
  6. to 9. HEEL in Liberation Sans 16 pt, dotted, dashed, wavy and wavy double underlines (to look
     at: they stay under the letters).

Usage: make_xml_underline_place.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def p(font, bold, half_points, kind):
    b = "<w:b/>" if bold else ""
    return ('<w:p><w:pPr><w:spacing w:before="0" w:after="240" w:line="240" w:lineRule="auto"/></w:pPr>'
            f'<w:r><w:rPr><w:rFonts w:ascii="{font}" w:hAnsi="{font}"/>{b}<w:sz w:val="{half_points}"/>'
            f'<w:u w:val="{kind}"/></w:rPr><w:t>HEEL</w:t></w:r></w:p>')


body = (p("Liberation Sans", True, 48, "single") + p("Liberation Serif", True, 48, "single")
        + p("Liberation Sans", False, 48, "single") + p("Liberation Sans", False, 48, "double")
        + p("Liberation Sans", False, 48, "thick")
        + "".join(p("Liberation Sans", False, 32, k) for k in ("dotted", "dash", "wave", "wavyDouble")))
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {NS}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="8400"/><w:pgMar w:top="800" w:right="800" w:bottom="800" '
            'w:left="800" w:header="400" w:footer="400" w:gutter="0"/></w:sectPr></w:body></w:document>')

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_underline_place.docx"), document)

#!/usr/bin/python3
"""Writes xml_dingbat_symbols.docx: hand-written WordprocessingML with characters of the second
dingbat family and of the web dingbat family, both as w:sym (private-use code points) and as runs set
in the family (plain bytes), for the end-to-end test of what they print. One paragraph each:

  - "W2 sym:" and w:sym of "Wingdings 2" F050 (a check mark), F052 (a checked box), F06A (circled
    one), F0D1 (a heavy saltire) and F098 (a black circle);
  - "W2 run:" and the text "PT" in a run set in "Wingdings 2" (a check mark, a box with an X);
  - "Web sym:" and w:sym of "Webdings" F061 (a heavy check mark), F034 (a right-pointing triangle)
    and F0E9 (the wheelchair sign);
  - "Web run:" and the text "a" in a run set in "Webdings" (a heavy check mark);
  - "Web pictures:" and w:sym of "Webdings" F021 (a spider), F08E (an oncoming automobile) and F0FC
    (the Earth), then the text "b" set in "Webdings" (a bicycle): pictures whose characters lie
    beyond the Basic Multilingual Plane;
  - "W2 clock:" and w:sym of "Wingdings 2" F087 (a clock face at half past one), beyond it too.

Usage: make_xml_dingbat_symbols.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx


def run(text, font=""):
    rpr = f'<w:rPr><w:rFonts w:ascii="{font}" w:hAnsi="{font}"/></w:rPr>' if font else ""
    return f'<w:r>{rpr}<w:t xml:space="preserve">{text}</w:t></w:r>'


def syms(font, chars):
    return "<w:r>" + "".join(f'<w:sym w:font="{font}" w:char="{c}"/>' for c in chars) + "</w:r>"


paragraphs = [
    run("W2 sym: ") + syms("Wingdings 2", ["F050", "F052", "F06A", "F0D1", "F098"]),
    run("W2 run: ") + run("PT", "Wingdings 2"),
    run("Web sym: ") + syms("Webdings", ["F061", "F034", "F0E9"]),
    run("Web run: ") + run("a", "Webdings"),
    run("Web pictures: ") + syms("Webdings", ["F021", "F08E", "F0FC"]) + run("b", "Webdings"),
    run("W2 clock: ") + syms("Wingdings 2", ["F087"]),
]
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>' +
            "".join(f"<w:p>{p}</w:p>" for p in paragraphs) +
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" '
            'w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_dingbat_symbols.docx"), document)

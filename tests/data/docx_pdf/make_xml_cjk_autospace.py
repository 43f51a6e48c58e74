#!/usr/bin/python3
"""Writes xml_cjk_autospace.docx: hand-written WordprocessingML with Chinese text beside Latin
letters and digits, for the end-to-end test of the gap set between them.

One font for every script (WenQuanYi Zen Hei, 20 pt), paragraphs of one run each:

    Mixed   "中文abc中文123"   East Asian text, Latin letters, East Asian text, digits
    Spaced  "中文 abc"         a space already parts them: no gap is added
    Right   "中文abc"          right-aligned: the gap is measured, so the row still ends on the
                               margin
    NoDE    "中文abc中文123"   w:autoSpaceDE off: no gap beside the letters, the digits keep theirs
    Style   "中文abc中文123"   style "NoGaps" turns both kinds off: no gap at all
    Own     "中文abc中文123"   style "NoGaps", but the paragraph turns w:autoSpaceDE back on

Usage: make_xml_cjk_autospace.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
FONT = ('<w:rFonts w:ascii="WenQuanYi Zen Hei" w:hAnsi="WenQuanYi Zen Hei" w:eastAsia="WenQuanYi Zen Hei"/>'
        '<w:sz w:val="40"/><w:szCs w:val="40"/>')


STYLES = (f'{XML}<w:styles {W}><w:style w:type="paragraph" w:styleId="NoGaps"><w:name w:val="No Gaps"/>'
          '<w:pPr><w:autoSpaceDE w:val="0"/><w:autoSpaceDN w:val="0"/></w:pPr></w:style></w:styles>')


def para(text, align="left", ppr=""):
    return (f'<w:p><w:pPr>{ppr}<w:jc w:val="{align}"/><w:spacing w:after="200"/></w:pPr>'
            f'<w:r><w:rPr>{FONT}</w:rPr><w:t xml:space="preserve">{text}</w:t></w:r></w:p>')


document = (f'{XML}<w:document {W}><w:body>' + para("中文abc中文123") + para("中文 abc") +
            para("中文abc", "right") + para("中文abc中文123", ppr='<w:autoSpaceDE w:val="0"/>') +
            para("中文abc中文123", ppr='<w:pStyle w:val="NoGaps"/>') +
            para("中文abc中文123", ppr='<w:pStyle w:val="NoGaps"/><w:autoSpaceDE/>') +
            '<w:sectPr><w:pgSz w:w="8000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_cjk_autospace.docx")
write_docx(out, document, parts=[("styles", STYLES)])
print(out)

#!/usr/bin/python3
"""Writes xml_word_wrap_off.docx: hand-written WordprocessingML with a code style that turns word
wrapping off (w:wordWrap w:val="off" in its w:pPr, as converters from Markdown write their code
blocks), for the end-to-end test of where such lines break: Latin words still go to the next line
whole, Korean words break between their syllables.

The text area is 300 pt wide and the text is 10 pt Liberation Mono, 6 pt a character, so a line
holds 50 characters. The first four paragraphs hold the same 107-character line of code,

    total = compute(first_value, second_value) + scale(amount_value, rounding_mode=HALF_EVEN) * weight_of(item)

in turn:

    SourceCode     one run, in the code style
    Tokens         the same in a run per token, as highlighting writes it, in a style based on the
                   code style that says nothing of wrapping
    Own on         the code style, turned back on by the paragraph's own <w:wordWrap/>
    Normal         no style, the font given by the run

and all four break at the same spaces, before "scale(" and before "weight_of(". Then six Korean
words of eight syllables, 10 pt each, apart by spaces, twice: in the code style, where the first
line fills to the margin and parts the word that crosses it, and with no style, where the first
line ends after its last whole word.

Usage: make_xml_word_wrap_off.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
MONO = '<w:rFonts w:ascii="Liberation Mono" w:hAnsi="Liberation Mono"/><w:sz w:val="20"/><w:szCs w:val="20"/>'
# Eight syllables, a word of Korean; six of them make a paragraph of two lines.
KOREAN_WORD = "\uAC00\uB098\uB2E4\uB77C\uB9C8\uBC14\uC0AC\uC544"
TOKENS = ["total", " ", "=", " ", "compute", "(", "first_value", ",", " ", "second_value", ")", " ", "+", " ",
          "scale", "(", "amount_value", ",", " ", "rounding_mode", "=", "HALF_EVEN", ")", " ", "*", " ",
          "weight_of", "(", "item", ")"]


def run(text, rpr=""):
    props = f"<w:rPr>{rpr}</w:rPr>" if rpr else ""
    return f'<w:r>{props}<w:t xml:space="preserve">{text}</w:t></w:r>'


def para(runs, style=None, own=""):
    named = f'<w:pStyle w:val="{style}"/>' if style else ""
    return f"<w:p><w:pPr>{named}{own}</w:pPr>{runs}</w:p>"


line = "".join(TOKENS)
korean = " ".join([KOREAN_WORD] * 6)
body = (para(run(line), "SourceCode") +
        para("".join(run(t) for t in TOKENS), "Tokens") +
        para(run(line), "SourceCode", "<w:wordWrap/>") +
        para(run(line, MONO)) +
        para(run(korean), "SourceCode") +
        para(run(korean)))
styles = (f'{XML}<w:styles {W}><w:docDefaults><w:pPrDefault><w:pPr>'
          '<w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
          '</w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="paragraph" w:styleId="SourceCode"><w:name w:val="Source Code"/>'
          '<w:basedOn w:val="Normal"/><w:pPr><w:wordWrap w:val="off"/></w:pPr>'
          f'<w:rPr>{MONO}</w:rPr></w:style>'
          '<w:style w:type="paragraph" w:styleId="Tokens"><w:name w:val="Tokens"/>'
          '<w:basedOn w:val="SourceCode"/></w:style></w:styles>')
document = (f'{XML}<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="8000" w:h="12000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_word_wrap_off.docx")
write_docx(out, document, parts=[("styles", styles)])
print(out)

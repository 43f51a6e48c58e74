#!/usr/bin/python3
"""Writes xml_paragraphs_spacing_background_ruby.docx: hand-written WordprocessingML for the end-to-end
paragraph tests, as web-page converters and East Asian editors write it.

  1. Paragraphs with automatic spacing (w:beforeAutospacing / w:afterAutospacing over a literal
     w:before / w:after of 5 pt, which the automatic value replaces): two in a row stand 14 pt
     apart, not 28; one after a paragraph of 10 pt space after stands 14 pt below it; two
     paragraphs of 10 pt after and 8 pt before, neither automatic, stand 10 pt apart (the
     larger of the two).
  2. A bulleted list of three items with automatic spacing: no space between the items, 14 pt
     below the last one.
  3. A phonetic guide (w:ruby) over a word.
  4. A hidden word (w:vanish) between two shown ones.
  5. A page background colour (w:background) that the settings display
     (w:displayBackgroundShape).

Usage: make_xml_paragraphs.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

AUTO = '<w:spacing w:before="100" w:beforeAutospacing="1" w:after="100" w:afterAutospacing="1"/>'


def p(text, ppr="", runs=None):
    inner = runs if runs is not None else f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'
    return f'<w:p>{"<w:pPr>" + ppr + "</w:pPr>" if ppr else ""}{inner}</w:p>'


body = [
    p("Opening line."),
    p("Automatic first.", AUTO),
    p("Automatic second.", AUTO),
    p("Ten after.", '<w:spacing w:after="200"/>'),
    p("Automatic after ten.", AUTO),
    p("Plain ten after.", '<w:spacing w:before="0" w:after="200"/>'),
    p("Plain eight before.", '<w:spacing w:before="160" w:after="0"/>'),
]
item = '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>' + AUTO
body += [p("Item one.", item), p("Item two.", item), p("Item three.", item)]
body.append(p("After the list.", '<w:spacing w:before="0" w:after="0"/>'))
ruby = ('<w:r><w:t xml:space="preserve">Ruby </w:t></w:r><w:r><w:ruby><w:rubyPr><w:rubyAlign w:val="center"/>'
        '<w:hps w:val="11"/><w:hpsRaise w:val="20"/><w:hpsBaseText w:val="22"/><w:lid w:val="ja-JP"/></w:rubyPr>'
        '<w:rt><w:r><w:rPr><w:sz w:val="11"/></w:rPr><w:t>toukyou</w:t></w:r></w:rt>'
        '<w:rubyBase><w:r><w:t>Tokyo</w:t></w:r></w:rubyBase></w:ruby></w:r>'
        '<w:r><w:t xml:space="preserve"> guide.</w:t></w:r>')
body.append(p("", runs=ruby))
hidden = ('<w:r><w:t xml:space="preserve">Shown </w:t></w:r>'
          '<w:r><w:rPr><w:vanish/></w:rPr><w:t xml:space="preserve">Secret </w:t></w:r>'
          '<w:r><w:t>words.</w:t></w:r>')
body.append(p("", runs=hidden))

sect = ('<w:sectPr><w:pgSz w:w="12240" w:h="15840"/>'
        '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>'
        "</w:sectPr>")
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}>'
            '<w:background w:color="FFF2CC"/><w:body>' + "".join(body) + sect + "</w:body></w:document>")

styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
</w:styles>"""

numbering = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering {W}>
<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/>
<w:lvlText w:val="o"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
</w:numbering>"""

settings = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:settings {W}><w:displayBackgroundShape/><w:defaultTabStop w:val="720"/></w:settings>"""

write_docx(os.path.join(sys.argv[1], "xml_paragraphs_spacing_background_ruby.docx"), document,
           parts=[("styles", styles), ("numbering", numbering), ("settings", settings)])

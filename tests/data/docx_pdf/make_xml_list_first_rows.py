#!/usr/bin/python3
"""Writes xml_list_first_rows.docx: hand-written WordprocessingML for the end-to-end test of list
paragraphs whose first line starts left of their indent. The page is 400 x 400 pt with 50 pt
margins (300 pt of text); both levels put the label at the text area's edge and the indent at
72 pt.

  1. A numbered item whose label is followed by a space (w:suff="space"): its text starts just
     after the label, some 60 pt left of the indent.
  2. A numbered item followed by a tab whose paragraph has a stop at 18 pt, before the indent:
     its text starts at that stop.

Each item is "START" and words of four letters, two lines and more; the first line runs from
where the text starts to the right margin, as wide as the text area less the label's room.

Usage: make_xml_list_first_rows.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

WORDS = " ".join(["abcd"] * 40)


def item(num_id, ppr=""):
    return (f'<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="{num_id}"/></w:numPr>{ppr}'
            '<w:spacing w:before="0" w:after="240"/></w:pPr>'
            f'<w:r><w:t xml:space="preserve">START {WORDS}</w:t></w:r></w:p>')


body = item(1) + item(2, '<w:tabs><w:tab w:val="left" w:pos="360"/></w:tabs>')
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="8000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:sz w:val="20"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
</w:styles>"""


def level(suffix):
    return (f'<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>{suffix}<w:lvlText w:val="%1."/>'
            '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="1440" w:hanging="1440"/></w:pPr></w:lvl>')


numbering = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering {W}>
<w:abstractNum w:abstractNumId="0">{level('<w:suff w:val="space"/>')}</w:abstractNum>
<w:abstractNum w:abstractNumId="1">{level('')}</w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>
</w:numbering>"""

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_list_first_rows.docx"), document, parts=[("styles", styles), ("numbering", numbering)])

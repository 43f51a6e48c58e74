#!/usr/bin/python3
"""Writes xml_toc_links.docx: hand-written WordprocessingML for the end-to-end test of the entries
of a table of contents, which are links. The page is 300 x 300 pt with 50 pt margins.

  1. A table of contents field (TOC \\o "1-1" \\h) whose one entry, "entry", is a link to a
     bookmark with runs in the "Hyperlink" character style (blue, underlined) and a page
     reference field nested in it: the entry shows in its paragraph's style, not underlined.
  2. After the field, a link "outside" in the same character style: underlined.
  3. The heading the entry points to.

Usage: make_xml_toc_links.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

LINK = '<w:rPr><w:rStyle w:val="Hyperlink"/></w:rPr>'


def fld(kind):
    return f'<w:r><w:fldChar w:fldCharType="{kind}"/></w:r>'


def instr(text):
    return f'<w:r><w:instrText xml:space="preserve">{text}</w:instrText></w:r>'


entry = ('<w:p><w:pPr><w:pStyle w:val="TOC1"/><w:tabs><w:tab w:val="right" w:pos="4000"/></w:tabs></w:pPr>'
         + fld("begin") + instr(' TOC \\o "1-1" \\h ') + fld("separate")
         + f'<w:hyperlink w:anchor="_Toc1"><w:r>{LINK}<w:t>entry</w:t></w:r><w:r><w:tab/></w:r>'
         + fld("begin") + instr(" PAGEREF _Toc1 \\h ") + fld("separate")
         + f'<w:r>{LINK}<w:t>1</w:t></w:r>' + fld("end") + '</w:hyperlink></w:p>')
end = '<w:p>' + fld("end") + '</w:p>'
outside = f'<w:p><w:hyperlink w:anchor="_Toc1"><w:r>{LINK}<w:t>outside</w:t></w:r></w:hyperlink></w:p>'
heading = ('<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:bookmarkStart w:id="0" w:name="_Toc1"/>'
           '<w:r><w:t>Heading</w:t></w:r><w:bookmarkEnd w:id="0"/></w:p>')
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            f'{entry}{end}{outside}{heading}'
            '<w:sectPr><w:pgSz w:w="6000" w:h="6000"/><w:pgMar w:top="1000" w:right="1000" w:bottom="1000" '
            'w:left="1000" w:header="500" w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>')

styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:sz w:val="32"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="240"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/></w:style>
<w:style w:type="paragraph" w:styleId="TOC1"><w:name w:val="toc 1"/><w:basedOn w:val="Normal"/></w:style>
<w:style w:type="character" w:styleId="Hyperlink"><w:name w:val="Hyperlink"/>
<w:rPr><w:color w:val="0000FF"/><w:u w:val="single"/></w:rPr></w:style>
</w:styles>"""

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_toc_links.docx"), document, parts=[("styles", styles)])

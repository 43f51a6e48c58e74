#!/usr/bin/python3
"""Writes xml_styles_fields_borders.docx: hand-written WordprocessingML for the end-to-end layout
tests of a file's own heading style, cached field results, thin-thick borders, a table wider than
the text and endnotes. Each paragraph's text names what it shows.

  1. "HeadingTop": the first paragraph, in the file's style "Heading1" (named "heading 1"), which
     sets only bold and a 10 pt size: no space before, no keep-with-next.
  2. "Figure 7 CaptionText": a sequence field written as w:fldSimple whose cached result is "7".
  3. "ThickThinText": a paragraph whose bottom border is thickThinLargeGap, 3 pt (w:sz 24), space
     0; "UnderBorder" follows it at once.
  4. A table of two fixed columns of 3 and 4 inches (7 inches: wider than the 6.5-inch text),
     right-aligned (w:jc right): "WideLeftCell" and "WideRightCell" (itself right-aligned).
  5. "EndnoteHere" carries an endnote reference; the endnote reads "EndnoteText". The endnotes
     part holds the separator and continuation separator notes, as files write them.

Usage: make_xml_styles_fields_borders.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def p(content, ppr=""):
    return f'<w:p>{"<w:pPr>" + ppr + "</w:pPr>" if ppr else ""}{content}</w:p>'


wide = ('<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:jc w:val="right"/><w:tblLayout w:type="fixed"/>'
        '<w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
        '<w:bottom w:val="single" w:sz="4" w:space="0" w:color="000000"/></w:tblBorders></w:tblPr>'
        '<w:tblGrid><w:gridCol w:w="4320"/><w:gridCol w:w="5760"/></w:tblGrid><w:tr>'
        '<w:tc><w:tcPr><w:tcW w:w="4320" w:type="dxa"/></w:tcPr>' + p(run("WideLeftCell")) + '</w:tc>'
        '<w:tc><w:tcPr><w:tcW w:w="5760" w:type="dxa"/></w:tcPr>'
        + p(run("WideRightCell"), '<w:jc w:val="right"/>') + '</w:tc>'
        '</w:tr></w:tbl>')

body = [
    p(run("HeadingTop"), '<w:pStyle w:val="Heading1"/>'),
    p(run("Figure ") + '<w:fldSimple w:instr=" SEQ Figure \\* ARABIC "><w:r><w:t>7</w:t></w:r></w:fldSimple>'
      + run(" CaptionText")),
    p(run("ThickThinText"),
      '<w:pBdr><w:bottom w:val="thickThinLargeGap" w:sz="24" w:space="0" w:color="000000"/></w:pBdr>'),
    p(run("UnderBorder")),
    p(""),
    wide,
    p(""),
    p(run("EndnoteHere") + '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr>'
      '<w:endnoteReference w:id="1"/></w:r>'),
]

document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body)
            + '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
              'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
            + "</w:body></w:document>")

styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:rPr><w:b/><w:sz w:val="20"/></w:rPr></w:style>
</w:styles>"""

endnotes = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:endnotes {W}>
<w:endnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:endnote>
<w:endnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:endnote>
<w:endnote w:id="1"><w:p><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:endnoteRef/></w:r>{run(" EndnoteText")}</w:p></w:endnote>
</w:endnotes>"""

write_docx(os.path.join(sys.argv[1], "xml_styles_fields_borders.docx"), document,
           parts=[("styles", styles), ("endnotes", endnotes)])

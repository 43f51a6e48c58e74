#!/usr/bin/python3
"""Writes xml_default_list.docx: hand-written WordprocessingML whose document defaults
(w:pPrDefault) name a list, so that every paragraph is an item of it unless it or its style says
otherwise. The list is decimal ("%1.", 36 pt in, hanging 18 pt). Page: US Letter, inch margins,
11 pt Liberation Sans without paragraph spacing.

  "Apple"   no paragraph properties at all             "1."
  "Banana"  properties, none of them a list            "2."
  "Cherry"  its own w:numId 0                          no label
  "Damson"  style "Unlisted", whose w:numId is 0       no label
  "Elder"   style "Plain", based on Normal, no list    "3."

Usage: make_xml_default_list.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, letter_document, num_props, run, write_docx

NUMBERING = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:numbering {W}>'
             '<w:abstractNum w:abstractNumId="1"><w:multiLevelType w:val="singleLevel"/>'
             '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/>'
             '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>'
             '<w:num w:numId="1"><w:abstractNumId w:val="1"/></w:num></w:numbering>')
STYLES = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles {W}>'
          '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/>'
          '<w:sz w:val="22"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>' + num_props(1) +
          '<w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
          '</w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="paragraph" w:styleId="Unlisted"><w:name w:val="Unlisted"/><w:basedOn w:val="Normal"/>'
          '<w:pPr><w:numPr><w:numId w:val="0"/></w:numPr></w:pPr></w:style>'
          '<w:style w:type="paragraph" w:styleId="Plain"><w:name w:val="Plain"/><w:basedOn w:val="Normal"/>'
          '</w:style></w:styles>')


def main():
    out = sys.argv[1]
    body = [f"<w:p>{run('Apple')}</w:p>",
            f'<w:p><w:pPr><w:jc w:val="left"/></w:pPr>{run("Banana")}</w:p>',
            f'<w:p><w:pPr><w:numPr><w:numId w:val="0"/></w:numPr></w:pPr>{run("Cherry")}</w:p>',
            f'<w:p><w:pPr><w:pStyle w:val="Unlisted"/></w:pPr>{run("Damson")}</w:p>',
            f'<w:p><w:pPr><w:pStyle w:val="Plain"/></w:pPr>{run("Elder")}</w:p>']
    write_docx(os.path.join(out, "xml_default_list.docx"), letter_document(body),
               parts=[("styles", STYLES), ("numbering", NUMBERING)])


if __name__ == "__main__":
    main()

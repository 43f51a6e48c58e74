#!/usr/bin/python3
"""Writes xml_tracked_wrappers.docx: hand-written WordprocessingML whose tracked changes hold
smart tags, custom XML and content controls among their runs, several of one kind side by side, for
the end-to-end test of reading, printing and saving them. One paragraph each:

  - "Place: " and an insertion holding a place tag (a city's tag "Smithtown", the run ", ", a
    state's tag "NY"), the run " and " and a second tag "Islip": "Place: Smithtown, NY and Islip";
  - "Moved: " and a moved-to range holding custom XML "one", the run " ", custom XML "two" and an
    inline content control " three": "Moved: one two three";
  - "Link: " and a hyperlink to a bookmark, holding an insertion of two smart tags "alpha" and
    "beta" with the run " " between them: "Link: alpha beta".

Every change is by "Ann" on 2024-01-01.

Usage: make_xml_tracked_wrappers.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

CHANGE = 'w:author="Ann" w:date="2024-01-01T00:00:00Z"'


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def tag(element, content):
    return f'<w:smartTag w:uri="urn:schemas-microsoft-com:office:smarttags" w:element="{element}">{content}</w:smartTag>'


def custom(element, content):
    return f'<w:customXml w:uri="urn:example" w:element="{element}">{content}</w:customXml>'


place = (run("Place: ") + f'<w:ins w:id="1" {CHANGE}>' +
         tag("place", tag("City", run("Smithtown")) + run(", ") + tag("State", run("NY"))) + run(" and ") +
         tag("City", run("Islip")) + '</w:ins>')
moved = (run("Moved: ") + f'<w:moveTo w:id="2" {CHANGE}>' + custom("first", run("one")) + run(" ") +
         custom("second", run("two")) + '<w:sdt><w:sdtPr><w:id w:val="7"/></w:sdtPr><w:sdtContent>' +
         run(" three") + '</w:sdtContent></w:sdt></w:moveTo>')
link = (run("Link: ") + '<w:hyperlink w:anchor="top">' + f'<w:ins w:id="3" {CHANGE}>' + tag("a", run("alpha")) +
        run(" ") + tag("b", run("beta")) + '</w:ins></w:hyperlink>')
body = (f'<w:p><w:bookmarkStart w:id="0" w:name="top"/>{place}<w:bookmarkEnd w:id="0"/></w:p>'
        f'<w:p>{moved}</w:p><w:p>{link}</w:p>')
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" '
            'w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>')

write_docx(os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)),
                        "xml_tracked_wrappers.docx"), document)

#!/usr/bin/python3
"""Writes pydocx_style_linked_list_indents.docx: a python-docx document with a list definition
and paragraph styles put into its parts as raw WordprocessingML, each paragraph naming what its
indents should come to (the level's own indent is 2 in, left, with a quarter-inch hanging one):

  1. "StyleLinked": style "LinkedList" carries the list (w:numPr in its w:pPr) and an indent of
     1 in: the style's indent stands over the level's (numbering sits below paragraph styles).
  2. "LinkedChild": style "LinkedChild", based on "LinkedList" with nothing of its own: the same
     1 in, inherited.
  3. "DirectNumbered": style "IndentedStyle" (an indent of 1 in, no list) and the list named by
     the paragraph itself: the level's 2 in stands, as word processors apply a paragraph's own
     list over its style.
  4. "OwnWins": style "LinkedList" and an indent of the paragraph's own, 0.5 in: the paragraph's.
  5. "LevelOnly": style "PlainLinked" carries the list and no indent: the level's 2 in.

Usage: make_pydocx_list_indent_fixtures.py OUTPUT_DIR
"""
import os
import sys

from docx import Document
from docx.oxml import parse_xml

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
NUM_ID = 90


def style(sid, extra_ppr, based_on="Normal"):
    return parse_xml(
        f'<w:style {W} w:type="paragraph" w:styleId="{sid}"><w:name w:val="{sid}"/>'
        f'<w:basedOn w:val="{based_on}"/><w:pPr>{extra_ppr}</w:pPr></w:style>')


def para(text, sid, own_ppr=""):
    return parse_xml(
        f'<w:p {W}><w:pPr><w:pStyle w:val="{sid}"/>{own_ppr}</w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>')


doc = Document()
numbering = doc.part.numbering_part.element
first_num = numbering.find('{http://schemas.openxmlformats.org/wordprocessingml/2006/main}num')
abstract = parse_xml(
    f'<w:abstractNum {W} w:abstractNumId="{NUM_ID}"><w:multiLevelType w:val="singleLevel"/>'
    '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/>'
    '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="2880" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>')
first_num.addprevious(abstract)
numbering.append(parse_xml(f'<w:num {W} w:numId="{NUM_ID}"><w:abstractNumId w:val="{NUM_ID}"/></w:num>'))

numpr = f'<w:numPr><w:numId w:val="{NUM_ID}"/></w:numPr>'
styles = doc.styles.element
styles.append(style("LinkedList", numpr + '<w:ind w:left="1440" w:hanging="360"/>'))
styles.append(style("LinkedChild", "", based_on="LinkedList"))
styles.append(style("IndentedStyle", '<w:ind w:left="1440" w:hanging="360"/>'))
styles.append(style("PlainLinked", numpr))

body = doc.element.body
sect = body[-1]
sect.addprevious(para("StyleLinked", "LinkedList"))
sect.addprevious(para("LinkedChild", "LinkedChild"))
sect.addprevious(para("DirectNumbered", "IndentedStyle", f'<w:numPr><w:ilvl w:val="0"/><w:numId w:val="{NUM_ID}"/></w:numPr>'))
sect.addprevious(para("OwnWins", "LinkedList", '<w:ind w:left="720" w:hanging="360"/>'))
sect.addprevious(para("LevelOnly", "PlainLinked"))
doc.save(os.path.join(sys.argv[1], "pydocx_style_linked_list_indents.docx"))

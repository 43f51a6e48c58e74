#!/usr/bin/python3
"""Writes five hand-written WordprocessingML documents for the end-to-end tests of what a
paragraph, a table or a page takes from defaults, styles and the locale:

xml_cell_header_spacing.docx: the document's defaults give every paragraph 20 pt after it. A
table without a style holds CellA, CellB, CellC (a cell each, one under the other); a table of the
style "Packed", whose paragraph properties give no space after, holds GridA, GridB, GridC. The
first table's rows are 20 pt further apart than the second's. The page is 300 x 400 pt with
margins of 30 pt and the header and footer 20 pt from the edges; the header's one line (HeadWord)
and the footer's (FootWord) each have 30 pt after them, so the footer's line ends 50 pt above the
page's bottom and the header, 20 + line + 30 pt tall, pushes the body below the 30 pt margin.

xml_orient_tabs.docx: a page 400 pt wide and 300 pt tall that calls itself portrait, 50 pt
margins. The style "Toc" has a dotted right stop at 250 pt from the margin; "Pair" a centred stop
at 100 pt and a right one at 250 pt. Lines:
    TocA<tab>TocB<tab>TocC   style Toc, adds a left stop at 50 pt: TocB starts at x = 100,
                             TocC ends at x = 300
    PairA<tab>PairB          style Pair, clears the centred stop: PairB ends at x = 300

xml_list_no_number.docx: the list "1." is given by the style "Head"; "Plain" is based on "Head"
with w:numId 0. Paragraphs Alpha (Head), Beta (Plain), Gamma (Head): labels "1." and "2." only.
Then Delta, whose list level has an empty label, w:suff nothing, a 72 pt left indent and a 36 pt
hanging one: Delta starts at the margin plus 36 pt (x = 86 on a 50 pt margin).

xml_no_page_size.docx: a section with margins but no w:pgSz; one line, Paperless.

xml_tall_landscape.docx: a page 300 pt wide and 400 pt tall that calls itself landscape (as some
generators write a landscape request without swapping the sizes); one line, Upright.

Usage: make_xml_inherited_layout.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx

R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
FONT = '<w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/><w:sz w:val="20"/>'


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def para(text, ppr=""):
    return f'<w:p><w:pPr>{ppr}</w:pPr>{run(text)}</w:p>'


def styles(body, after=0):
    return (f'{XML}<w:styles {W}><w:docDefaults><w:rPrDefault><w:rPr>{FONT}</w:rPr></w:rPrDefault>'
            f'<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="{after}" w:line="240" '
            'w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>'
            '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
            f'{body}</w:styles>')


def table(names, style=""):
    tbl_style = f'<w:tblStyle w:val="{style}"/>' if style else ""
    rows = "".join(f'<w:tr><w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr>{para(n)}</w:tc></w:tr>'
                   for n in names)
    return (f'<w:tbl><w:tblPr>{tbl_style}<w:tblW w:w="2000" w:type="dxa"/></w:tblPr>'
            f'<w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid>{rows}</w:tbl>')


def sect(size, margin, refs=""):
    return (f'<w:sectPr>{refs}{size}<w:pgMar w:top="{margin}" w:right="{margin}" w:bottom="{margin}" '
            f'w:left="{margin}" w:header="400" w:footer="400" w:gutter="0"/></w:sectPr>')


def document(body, sect_pr):
    return f'{XML}<w:document {W} {R}><w:body>{body}{sect_pr}</w:body></w:document>'


out = sys.argv[1]

# Cell spacing from the defaults, and the space after a header's and a footer's last line.
packed = ('<w:style w:type="table" w:styleId="Packed"><w:name w:val="Packed"/>'
          '<w:pPr><w:spacing w:after="0"/></w:pPr></w:style>')
after30 = '<w:spacing w:after="600"/>'
header = f'{XML}<w:hdr {W} {R}>{para("HeadWord", after30)}</w:hdr>'
footer = f'{XML}<w:ftr {W} {R}>{para("FootWord", after30)}</w:ftr>'
refs = '<w:headerReference w:type="default" r:id="rId2"/><w:footerReference w:type="default" r:id="rId3"/>'
body = (para("BodyTop") + table(["CellA", "CellB", "CellC"]) + para("Between") +
        table(["GridA", "GridB", "GridC"], "Packed"))
write_docx(os.path.join(out, "xml_cell_header_spacing.docx"),
           document(body, sect('<w:pgSz w:w="6000" w:h="8000"/>', 600, refs)),
           parts=[("styles", styles(packed, after=400)), ("header", header), ("footer", footer)])

# A page wider than tall whose orientation says portrait; a paragraph's stops added to and cleared from its
# style's.
stop_styles = ('<w:style w:type="paragraph" w:styleId="Toc"><w:name w:val="Toc"/><w:basedOn w:val="Normal"/>'
               '<w:pPr><w:tabs><w:tab w:val="right" w:leader="dot" w:pos="5000"/></w:tabs></w:pPr></w:style>'
               '<w:style w:type="paragraph" w:styleId="Pair"><w:name w:val="Pair"/><w:basedOn w:val="Normal"/>'
               '<w:pPr><w:tabs><w:tab w:val="center" w:pos="2000"/><w:tab w:val="right" w:pos="5000"/>'
               '</w:tabs></w:pPr></w:style>')
toc = ('<w:p><w:pPr><w:pStyle w:val="Toc"/><w:tabs><w:tab w:val="left" w:pos="1000"/></w:tabs></w:pPr>'
       f'{run("TocA")}<w:r><w:tab/></w:r>{run("TocB")}<w:r><w:tab/></w:r>{run("TocC")}</w:p>')
pair = ('<w:p><w:pPr><w:pStyle w:val="Pair"/><w:tabs><w:tab w:val="clear" w:pos="2000"/></w:tabs></w:pPr>'
        f'{run("PairA")}<w:r><w:tab/></w:r>{run("PairB")}</w:p>')
write_docx(os.path.join(out, "xml_orient_tabs.docx"),
           document(toc + pair, sect('<w:pgSz w:w="8000" w:h="6000" w:orient="portrait"/>', 1000)),
           parts=[("styles", styles(stop_styles))])

# A style based on a numbered style that takes the number away; a level with no label and nothing
# after it.
list_styles = ('<w:style w:type="paragraph" w:styleId="Head"><w:name w:val="Head"/><w:basedOn w:val="Normal"/>'
               '<w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr></w:style>'
               '<w:style w:type="paragraph" w:styleId="Plain"><w:name w:val="Plain"/><w:basedOn w:val="Head"/>'
               '<w:pPr><w:numPr><w:numId w:val="0"/></w:numPr></w:pPr></w:style>')
numbering = (f'{XML}<w:numbering {W}>'
             '<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>'
             '<w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:lvlJc w:val="left"/>'
             '<w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>'
             '<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:start w:val="1"/>'
             '<w:numFmt w:val="none"/><w:suff w:val="nothing"/><w:lvlText w:val=""/><w:lvlJc w:val="left"/>'
             '<w:pPr><w:ind w:left="1440" w:hanging="720"/></w:pPr></w:lvl></w:abstractNum>'
             '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>'
             '<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num></w:numbering>')
body = (para("Alpha", '<w:pStyle w:val="Head"/>') + para("Beta", '<w:pStyle w:val="Plain"/>') +
        para("Gamma", '<w:pStyle w:val="Head"/>') +
        para("Delta", '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="2"/></w:numPr>'))
write_docx(os.path.join(out, "xml_list_no_number.docx"),
           document(body, sect('<w:pgSz w:w="6000" w:h="8000"/>', 1000)),
           parts=[("styles", styles(list_styles)), ("numbering", numbering)])

# No page size at all.
write_docx(os.path.join(out, "xml_no_page_size.docx"), document(para("Paperless"), sect("", 1000)),
           parts=[("styles", styles(""))])
# A tall page that says landscape.
write_docx(os.path.join(out, "xml_tall_landscape.docx"),
           document(para("Upright"), sect('<w:pgSz w:w="6000" w:h="8000" w:orient="landscape"/>', 1000)),
           parts=[("styles", styles(""))])
print(out)

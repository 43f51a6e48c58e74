#!/usr/bin/python3
"""Writes xml_cell_groups.docx: hand-written WordprocessingML with VML groups that text wraps
beside (w10:wrap square), anchored in table cells and aligned at the page's right
(mso-position-horizontal:right, relative to the page), for the end-to-end test that a group laid
out in its cell is aligned in the cell, and that one wider than its cell starts at the cell's left
edge. The page is 300 x 400 pt with 50 pt margins; the table, at the top margin, has one row of
two cells 100 pt wide without margins or borders. Each group is 30 pt tall and stands from its
paragraph's top (the cell's top), each holds one filled rectangle that covers it.

  Cell 1 (50 to 150 pt across): a group 150 pt wide, wider than the cell: 50 to 200 pt across.
  Cell 2 (150 to 250 pt across): a group 40 pt wide at the cell's right: 210 to 250 pt across.

Usage: make_xml_cell_groups.py OUTPUT_DIR
"""
import os
import sys

from docx_package import write_docx

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'xmlns:w10="urn:schemas-microsoft-com:office:word"')


def group(ident, width):
    coords = f"{width * 10},300"
    return (
        f'<w:r><w:pict><v:group id="Group{ident}" style="position:absolute;margin-left:0;margin-top:0;'
        f'width:{width}pt;height:30pt;z-index:{ident};mso-position-horizontal:right;'
        'mso-position-horizontal-relative:page;mso-position-vertical-relative:paragraph" '
        f'coordsize="{coords}">'
        f'<v:rect id="Box{ident}" style="position:absolute;left:0;top:0;width:{width * 10};height:300" '
        'fillcolor="#285aa0" stroked="f"/>'
        '<w10:wrap type="square"/></v:group></w:pict></w:r>')


def cell(content):
    return (f'<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr>'
            f'<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr>{content}<w:r><w:t>x</w:t></w:r></w:p></w:tc>')


table = ('<w:tbl><w:tblPr><w:tblW w:w="4000" w:type="dxa"/><w:tblLayout w:type="fixed"/>'
         '<w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="0" w:type="dxa"/>'
         '<w:bottom w:w="0" w:type="dxa"/><w:right w:w="0" w:type="dxa"/></w:tblCellMar>'
         '<w:tblBorders><w:top w:val="nil"/><w:left w:val="nil"/><w:bottom w:val="nil"/><w:right w:val="nil"/>'
         '<w:insideH w:val="nil"/><w:insideV w:val="nil"/></w:tblBorders></w:tblPr>'
         '<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid><w:tr>'
         + cell(group(1, 150)) + cell(group(2, 40)) + '</w:tr></w:tbl>')
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {NS}><w:body>'
            + table + '<w:p/>'
            '<w:sectPr><w:pgSz w:w="6000" w:h="8000"/><w:pgMar w:top="1000" w:right="1000" '
            'w:bottom="1000" w:left="1000" w:header="400" w:footer="400" w:gutter="0"/></w:sectPr>'
            '</w:body></w:document>')
out = os.path.join(sys.argv[1], "xml_cell_groups.docx")
write_docx(out, document)
print(out)

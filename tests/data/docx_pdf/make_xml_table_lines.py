#!/usr/bin/python3
"""Writes xml_table_lines_shading_rtl_notes.docx: hand-written WordprocessingML whose tables and
paragraphs are drawn with more than plain lines and fills, for the end-to-end drawing tests.

  1. A one-cell table with double borders, one with dashed borders and one with dotted borders;
     a paragraph with double borders.
  2. A table whose first column is one cell merged down three rows and shaded, beside rows of
     their own text.
  3. A cell shaded with a 25 percent pattern of black over white (w:shd w:val="pct25").
  4. A right-to-left table (w:bidiVisual): its first cell stands at the right.
  5. Two cells shaded dark grey side by side in a table without borders; two cells bordered by
     hairlines (w:sz 2, a quarter point).
  6. A footnote holding a table.

Usage: make_xml_table_lines.py OUTPUT_DIR
"""
import os
import sys

from docx_package import W, write_docx


def p(text, ppr=""):
    return f'<w:p>{"<w:pPr>" + ppr + "</w:pPr>" if ppr else ""}<w:r><w:t xml:space="preserve">{text}</w:t></w:r></w:p>'


def tc(content, tcpr=""):
    return f'<w:tc><w:tcPr><w:tcW w:w="2400" w:type="dxa"/>{tcpr}</w:tcPr>{content}</w:tc>'


def tr(cells, trpr=""):
    return f'<w:tr>{"<w:trPr>" + trpr + "</w:trPr>" if trpr else ""}{cells}</w:tr>'


def tbl(rows, cols, tblpr=""):
    grid = "<w:tblGrid>" + '<w:gridCol w:w="2400"/>' * cols + "</w:tblGrid>"
    return f"<w:tbl><w:tblPr>{tblpr}</w:tblPr>{grid}{rows}</w:tbl>"


def borders(style, sz=4, tag="tblBorders", sides=("top", "left", "bottom", "right", "insideH", "insideV")):
    return (f"<w:{tag}>" + "".join(f'<w:{s} w:val="{style}" w:sz="{sz}" w:space="0" w:color="000000"/>'
                                   for s in sides) + f"</w:{tag}>")


body = [p("Lines of several styles.")]
for style, word in (("double", "DoubleBox"), ("dashed", "DashedBox"), ("dotted", "DottedBox")):
    body.append(tbl(tr(tc(p(word))), 1, borders(style, 12)))
    body.append(p(""))
body.append(p("DoublePara", borders("double", 12, "pBdr", ("top", "left", "bottom", "right"))))
body.append(p(""))

shade = '<w:shd w:val="clear" w:color="auto" w:fill="808080"/>'
single = borders("single")
body.append(tbl(
    tr(tc(p("MergedShade"), '<w:vMerge w:val="restart"/>' + shade) + tc(p("FirstRow"))) +
    tr(tc(p(""), "<w:vMerge/>" + shade) + tc(p("SecondRow"))) +
    tr(tc(p(""), "<w:vMerge/>" + shade) + tc(p("ThirdRow"))), 2, single))
body.append(p(""))
body.append(tbl(tr(tc(p("PatternShade"), '<w:shd w:val="pct25" w:color="auto" w:fill="auto"/>')), 1, single))
body.append(p(""))
body.append(tbl(tr(tc(p("RtlFirst")) + tc(p("RtlSecond"))), 2, "<w:bidiVisual/>" + single))
body.append(p(""))
dark = '<w:shd w:val="clear" w:color="auto" w:fill="404040"/>'
body.append(tbl(tr(tc(p("FillMeetA"), dark) + tc(p("FillMeetB"), dark)), 2))
body.append(p(""))
body.append(tbl(tr(tc(p("HairA")) + tc(p("HairB"))), 2, borders("single", 2)))
body.append("")
# The footnote reference rides on the last body paragraph.
body[-1] = ('<w:p><w:r><w:t xml:space="preserve">NoteHere</w:t></w:r>'
            '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="1"/></w:r></w:p>')

sect = ('<w:sectPr><w:pgSz w:w="12240" w:h="15840"/>'
        '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>'
        "</w:sectPr>")
document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
            + "".join(body) + sect + "</w:body></w:document>")

note_table = tbl(tr(tc(p("NoteCellA")) + tc(p("NoteCellB"))), 2, single)
footnotes = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:footnotes {W}>'
             '<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
             '<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>'
             '<w:footnote w:id="1"><w:p><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteRef/></w:r>'
             '<w:r><w:t xml:space="preserve"> NoteText</w:t></w:r></w:p>' + note_table + "<w:p/></w:footnote></w:footnotes>")

styles = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles {W}>
<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
</w:styles>"""

write_docx(os.path.join(sys.argv[1], "xml_table_lines_shading_rtl_notes.docx"), document,
           parts=[("styles", styles), ("footnotes", footnotes)])

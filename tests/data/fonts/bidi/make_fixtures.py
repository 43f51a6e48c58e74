#!/usr/bin/python3
"""Writes the mixed-direction fixtures with python-docx (Debian's python3-docx):

  runs.docx         right-to-left paragraphs (w:bidi) made of several runs of different formatting:
                    three Hebrew words in three runs, and Hebrew words around an English word and a
                    number, each in a run of its own
  default_rtl.docx  a document whose default paragraph style is right to left, with a paragraph
                    that has no properties of its own
  cs_fonts.docx     runs naming a Latin font and a different complex-script font (w:cs), size
                    (w:szCs) and weight (w:bCs), and a run of punctuation hinted East Asian

Run from this folder: ./make_fixtures.py
"""
import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn


def right_to_left(paragraph):
    paragraph._p.get_or_add_pPr().append(OxmlElement("w:bidi"))


def rtl_run(paragraph, text, bold=False, italic=False):
    run = paragraph.add_run(text)
    run.bold, run.italic = bold, italic
    run._r.get_or_add_rPr().append(OxmlElement("w:rtl"))
    return run


d = docx.Document()
p = d.add_paragraph()
right_to_left(p)
rtl_run(p, "אחת ", bold=True)
rtl_run(p, "שתיים ", italic=True)
rtl_run(p, "שלוש")
p = d.add_paragraph()
right_to_left(p)
rtl_run(p, "ראשון ")
p.add_run("English")
p.add_run(" 2024")
rtl_run(p, " אחרון")
d.save("runs.docx")

d = docx.Document()
normal = d.styles["Normal"].element
normal.get_or_add_pPr().append(OxmlElement("w:bidi"))
d.add_paragraph("ימין")
# python-docx gives the paragraph no properties; make sure of it.
for p in d.paragraphs:
    if p._p.pPr is not None:
        p._p.remove(p._p.pPr)
d.save("default_rtl.docx")

def fonts(run, **names):
    rpr = run._r.get_or_add_rPr()
    rfonts = OxmlElement("w:rFonts")
    for key, value in names.items():
        rfonts.set(qn("w:" + key), value)
    rpr.insert(0, rfonts)
    return rpr


def measure(rpr, tag, half_points):
    el = OxmlElement(tag)
    el.set(qn("w:val"), str(half_points))
    rpr.append(el)


d = docx.Document()
p = d.add_paragraph()
right_to_left(p)
# Latin text in Courier New, Hebrew in Times New Roman at 20 points and bold (w:bCs only).
run = p.add_run("עברית גדולה")
rpr = fonts(run, ascii="Courier New", hAnsi="Courier New", cs="Times New Roman")
rpr.append(OxmlElement("w:bCs"))
measure(rpr, "w:sz", 20)
measure(rpr, "w:szCs", 40)
rpr.append(OxmlElement("w:rtl"))
p = d.add_paragraph()
run = p.add_run("latin small")
rpr = fonts(run, ascii="Courier New", hAnsi="Courier New", cs="Times New Roman")
rpr.append(OxmlElement("w:bCs"))
measure(rpr, "w:sz", 20)
measure(rpr, "w:szCs", 40)
p = d.add_paragraph()
run = p.add_run("\u201c\u201d")
rpr = fonts(run, ascii="Courier New", hAnsi="Courier New", eastAsia="SimSun", hint="eastAsia")
d.save("cs_fonts.docx")

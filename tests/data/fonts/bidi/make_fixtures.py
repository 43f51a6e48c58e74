#!/usr/bin/python3
"""Writes the mixed-direction fixtures with python-docx (Debian's python3-docx):

  runs.docx         right-to-left paragraphs (w:bidi) made of several runs of different formatting:
                    three Hebrew words in three runs, and Hebrew words around an English word and a
                    number, each in a run of its own
  default_rtl.docx  a document whose default paragraph style is right to left, with a paragraph
                    that has no properties of its own
  cs_fonts.docx     runs naming a Latin font and a different complex-script font (w:cs), size
                    (w:szCs) and weight (w:bCs), and a run of punctuation hinted East Asian
  cs_fallback.docx  runs that start in Latin and go on in Hebrew or Arabic, which their Latin font
                    (Calibri, Times New Roman) lacks, with a complex-script font of the other class
                    (Times New Roman, Arial)
  lists.docx        numbered and bulleted right-to-left paragraphs (a two-digit number among them)
                    and a numbered left-to-right one
  list_mark.docx    a numbered right-to-left paragraph whose mark is formatted right to left with a
                    complex-script font, size and weight of its own (Courier New, 20 points, bold),
                    its text 10 points in the default font
  leaders.docx      a tab with a dotted leader in a right-to-left paragraph, and in a left-to-right
                    paragraph whose text after the tab is Hebrew
  indents.docx      first lines of indented paragraphs: a one-line justified right-to-left paragraph
                    with a hanging indent as deep as its indent, a right-to-left paragraph with a
                    first-line indent, and a right-aligned left-to-right one with a hanging indent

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

d = docx.Document()
run = d.add_paragraph().add_run("Calibri text שלום עולם")
fonts(run, ascii="Calibri", hAnsi="Calibri", cs="Times New Roman")
run = d.add_paragraph().add_run("Serif text مرحبا بالعالم")
fonts(run, ascii="Times New Roman", hAnsi="Times New Roman", cs="Arial")
d.save("cs_fallback.docx")


# --- lists and tab leaders in right-to-left paragraphs ---------------------------------------------

def numbering_level(num_id, fmt, text, start=1):
    """Adds a one-level list (abstract and concrete, both numbered num_id) to the numbering part:
    the label at 360 twips from the start side, the text at 720."""
    numbering = d.part.numbering_part.element
    abstract = OxmlElement("w:abstractNum")
    abstract.set(qn("w:abstractNumId"), str(num_id))
    lvl = OxmlElement("w:lvl")
    lvl.set(qn("w:ilvl"), "0")
    for tag, value in (("w:start", str(start)), ("w:numFmt", fmt), ("w:lvlText", text), ("w:lvlJc", "left")):
        el = OxmlElement(tag)
        el.set(qn("w:val"), value)
        lvl.append(el)
    ppr = OxmlElement("w:pPr")
    ind = OxmlElement("w:ind")
    ind.set(qn("w:left"), "720")
    ind.set(qn("w:hanging"), "360")
    ppr.append(ind)
    lvl.append(ppr)
    abstract.append(lvl)
    # Abstract lists come before the concrete ones.
    first_num = numbering.find(qn("w:num"))
    if first_num is not None:
        first_num.addprevious(abstract)
    else:
        numbering.append(abstract)
    num = OxmlElement("w:num")
    num.set(qn("w:numId"), str(num_id))
    ref = OxmlElement("w:abstractNumId")
    ref.set(qn("w:val"), str(num_id))
    num.append(ref)
    numbering.append(num)


def listed(paragraph, num_id):
    ppr = paragraph._p.get_or_add_pPr()
    numpr = OxmlElement("w:numPr")
    for tag, value in (("w:ilvl", "0"), ("w:numId", str(num_id))):
        el = OxmlElement(tag)
        el.set(qn("w:val"), value)
        numpr.append(el)
    ppr.insert(0, numpr)


# lists.docx: a right-to-left numbered list starting at 9 (so that "10." has two digits), a
# right-to-left bulleted list, and a left-to-right numbered list for comparison. The default
# template's text area runs from 90 to 522 points.
d = docx.Document()
numbering_level(90, "decimal", "%1.", start=9)
numbering_level(91, "bullet", "\u2022")
numbering_level(92, "decimal", "%1.")
for text in ("תשיעי", "עשירי"):
    p = d.add_paragraph()
    listed(p, 90)
    right_to_left(p)
    rtl_run(p, text)
p = d.add_paragraph()
listed(p, 91)
right_to_left(p)
rtl_run(p, "תבליט")
p = d.add_paragraph()
listed(p, 92)
p.add_run("first")
d.save("lists.docx")

# list_mark.docx: the label of a right-to-left paragraph is formatted by the paragraph's mark.
d = docx.Document()
numbering_level(93, "decimal", "%1.", start=7)
p = d.add_paragraph()
listed(p, 93)
right_to_left(p)
run = rtl_run(p, "סימן")
measure(run._r.get_or_add_rPr(), "w:sz", 20)
mark = OxmlElement("w:rPr")
rfonts = OxmlElement("w:rFonts")
rfonts.set(qn("w:cs"), "Courier New")
mark.append(rfonts)
mark.append(OxmlElement("w:bCs"))
measure(mark, "w:sz", 20)
measure(mark, "w:szCs", 40)
mark.append(OxmlElement("w:rtl"))
p._p.get_or_add_pPr().append(mark)
d.save("list_mark.docx")


def tab_stop(paragraph, pos_twips, leader="dot"):
    ppr = paragraph._p.get_or_add_pPr()
    tabs = OxmlElement("w:tabs")
    tab = OxmlElement("w:tab")
    tab.set(qn("w:val"), "left")
    tab.set(qn("w:leader"), leader)
    tab.set(qn("w:pos"), str(pos_twips))
    tabs.append(tab)
    ppr.insert(0, tabs)


# leaders.docx: a tab with a dotted leader to a stop three inches from the start side, in a
# right-to-left paragraph and in a left-to-right paragraph holding Hebrew after its tab.
d = docx.Document()
p = d.add_paragraph()
right_to_left(p)
tab_stop(p, 4320)
rtl_run(p, "פרק\tעמוד")
p = d.add_paragraph()
tab_stop(p, 4320)
p.add_run("Chapter\t")
rtl_run(p, "שלום")
d.save("leaders.docx")


def indent(paragraph, **twips):
    ind = OxmlElement("w:ind")
    for side, value in twips.items():
        ind.set(qn("w:" + side), str(value))
    paragraph._p.get_or_add_pPr().append(ind)


def align(paragraph, value):
    jc = OxmlElement("w:jc")
    jc.set(qn("w:val"), value)
    paragraph._p.get_or_add_pPr().append(jc)


# indents.docx: the first line of each paragraph starts on its start side. The text area runs from
# 90 to 522 points.
d = docx.Document()
p = d.add_paragraph()
right_to_left(p)
indent(p, left=1134, hanging=1134)
align(p, "both")
rtl_run(p, "כותרת תלויה")
p = d.add_paragraph()
right_to_left(p)
indent(p, firstLine=1440)
rtl_run(p, "פתיחה " + " ".join(["מילה"] * 30) + " סיום")
p = d.add_paragraph()
indent(p, left=1134, hanging=1134)
align(p, "right")
p.add_run("Opening " + " ".join(["word"] * 40) + " closing")
d.save("indents.docx")

#!/usr/bin/python3
"""Writes the script and font-fallback fixtures with python-docx (Debian's python3-docx):

  scripts.docx   one paragraph each of Hebrew and Arabic (right-to-left paragraphs, w:bidi and w:rtl,
                 w:cs fonts), Devanagari, Thai, Chinese with an East Asian font beside a Latin one,
                 and left-to-right text with Hebrew and Arabic words in it
  fallback.docx  one paragraph per font the catalog lacks (serif, sans, mono, heavy) and italic and
                 bold in families without such faces (DejaVu's slants, a CJK family's bold)
  east_asian.docx  runs naming a monospaced Latin font and an East Asian one: Chinese, Japanese
                 kana and Korean text, and Latin text, each a run of its own

Run from this folder: ./make_fixtures.py
"""
import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn


def fonts(run, **names):
    rpr = run._r.get_or_add_rPr()
    rfonts = rpr.find(qn("w:rFonts"))
    if rfonts is None:
        rfonts = OxmlElement("w:rFonts")
        rpr.insert(0, rfonts)
    for key, value in names.items():
        rfonts.set(qn("w:" + key), value)


def right_to_left(paragraph):
    ppr = paragraph._p.get_or_add_pPr()
    ppr.append(OxmlElement("w:bidi"))
    for run in paragraph.runs:
        run._r.get_or_add_rPr().append(OxmlElement("w:rtl"))


d = docx.Document()
p = d.add_paragraph()
fonts(p.add_run("שלום עולם מה שלומך היום"), ascii="Times New Roman", hAnsi="Times New Roman", cs="Arial")
right_to_left(p)
p = d.add_paragraph()
fonts(p.add_run("مرحبا بالعالم كيف حالك اليوم"), ascii="Calibri", hAnsi="Calibri", cs="Arial")
right_to_left(p)
p = d.add_paragraph()
fonts(p.add_run("नमस्ते दुनिया आप कैसे हैं"), ascii="Calibri", hAnsi="Calibri", cs="Mangal")
p = d.add_paragraph()
fonts(p.add_run("สวัสดีชาวโลก สบายดีไหม"), ascii="Calibri", hAnsi="Calibri", cs="Tahoma")
p = d.add_paragraph()
# The East Asian font names the face for the Chinese characters; the Latin words keep Times New Roman.
fonts(p.add_run("Latin words beside 中文文本敏捷的棕色狐狸 in one run"), ascii="Times New Roman",
      hAnsi="Times New Roman", eastAsia="SimSun")
p = d.add_paragraph()
p.add_run("Left to right with שלום and مرحبا inside")
d.save("scripts.docx")

d = docx.Document()
for name, text, bold, italic in [
    ("Consolas", "monospaced code line", False, False),
    ("Georgia", "serif body text", False, False),
    ("Garamond", "serif italic text", False, True),
    ("Verdana", "sans text", False, False),
    ("Arial Black", "heavy sans text", False, False),
    ("DejaVu Sans", "oblique made up", False, True),
    ("DejaVu Sans Mono", "bold oblique made up", True, True),
    ("SimHei", "粗体文本", True, False),
]:
    run = d.add_paragraph().add_run(text)
    fonts(run, ascii=name, hAnsi=name)
    run.bold = bold
    run.italic = italic
d.save("fallback.docx")

d = docx.Document()
for text, east_asian in [
    ("中文文本", "SimSun"),
    ("ひらがなとカタカナ", "MS Mincho"),
    ("한국어 문장", "Batang"),
    ("Latin text in Courier", "SimSun"),
]:
    run = d.add_paragraph().add_run(text)
    fonts(run, ascii="Courier New", hAnsi="Courier New", eastAsia=east_asian)
d.save("east_asian.docx")

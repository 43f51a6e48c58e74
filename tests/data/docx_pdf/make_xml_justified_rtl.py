#!/usr/bin/python3
"""Writes xml_justified_rtl.docx: hand-written WordprocessingML for the end-to-end test of
justified lines that hold no-break spaces and text of both directions, and of the size Latin text
takes in a right-to-left paragraph. Runs are 11 pt Liberation Sans (w:sz 22) with a complex-script
size of 15 pt (w:szCs 30), on a Letter page with one-inch margins (the column runs from x 72 to
540 pt); the Arabic letters print in the catalog face that has them.

  1. A right-to-left (w:bidi), justified paragraph of three lines of Arabic words (w:rtl runs)
     holding, on its first line, the left-to-right runs "MHz 5 030-5 000" (digits grouped with
     no-break spaces, U+00A0) and "Band 7" (an ordinary space). Shown: the first line widened out
     to both margins by its ordinary spaces only: "MHz", "5" and "030-5" keep the gaps of unwidened
     no-break spaces, and no word runs into the one beside it.
  2. A left-to-right justified paragraph of two lines whose first holds "Rate 5 030 kHz" (no-break
     spaces) followed by the run "after": again widened to the right margin by its ordinary spaces.
  3. A right-to-left paragraph, not justified, of three Latin runs: "Plain" (no w:rtl, 11 pt),
     "Marked" (w:rtl, the complex-script size, 15 pt) and "Flagged" (w:cs, 15 pt too).

Usage: make_xml_justified_rtl.py OUTPUT_DIR
"""
import os
import sys

from docx_package import letter_document, plain_styles, run, write_docx

NBSP = "\u00a0"
SIZES = '<w:sz w:val="22"/><w:szCs w:val="30"/>'
ARABIC = ["كلمات", "عربية", "في", "سطر", "مضبوط", "الطرفين", "نص", "تجريبي"]


def arabic(count, start=0):
    return " ".join(ARABIC[(start + i) % len(ARABIC)] for i in range(count))


def rtl(text):
    return run(text, f"<w:rtl/>{SIZES}")


def ltr(text):
    return run(text, SIZES)


first = (rtl(arabic(5) + " ") + ltr(f"MHz{NBSP}5{NBSP}030-5{NBSP}000") + rtl(" " + arabic(3, 5) + " ")
         + ltr("Band 7") + rtl(" " + arabic(40, 2)))
latin = " ".join(["justified", "words", "fill"] * 5)
body = [
    f'<w:p><w:pPr><w:bidi/><w:jc w:val="both"/></w:pPr>{first}</w:p>',
    f'<w:p><w:pPr><w:spacing w:before="240"/><w:jc w:val="both"/></w:pPr>'
    f'{ltr("Some words " + f"Rate{NBSP}5{NBSP}030{NBSP}kHz")}{ltr(" after " + latin + " " + latin)}</w:p>',
    f'<w:p><w:pPr><w:spacing w:before="240"/><w:bidi/></w:pPr>{ltr("Plain")}{ltr(" ")}'
    f'{run("Marked", f"<w:rtl/>{SIZES}")}{ltr(" ")}{run("Flagged", f"<w:cs/>{SIZES}")}</w:p>',
]

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
write_docx(os.path.join(out, "xml_justified_rtl.docx"), letter_document(body), parts=[("styles", plain_styles())])

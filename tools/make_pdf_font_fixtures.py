#!/usr/bin/python3
"""Writes the small fonts the PDF font tests read (run with Debian's /usr/bin/python3, fontTools):

tests/data/pdf/upem1000_short_hmtx.ttf: 1000 units per em; .notdef 500, A 600, B 700, the
mathematical bold capital A (U+1D400, reached only through the format-12 cmap) 800, C and D 333.
C and D share the last advance, so the horizontal metrics stop before D (D takes the last one).
"""
import os
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "pdf")


def box(width):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((width - 50, 700))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def main():
    order = [".notdef", "A", "B", "u1D400", "C", "D"]
    advances = {".notdef": 500, "A": 600, "B": 700, "u1D400": 800, "C": 333, "D": 333}
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "A", 0x42: "B", 0x1D400: "u1D400", 0x43: "C", 0x44: "D"})
    fb.setupGlyf({g: box(advances[g]) for g in order})
    fb.setupHorizontalMetrics({g: (advances[g], 50) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Upem Thousand", "styleName": "Regular", "psName": "UpemThousand-Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, "upem1000_short_hmtx.ttf")
    fb.save(path)
    from fontTools.ttLib import TTFont
    f = TTFont(path)
    assert f["hhea"].numberOfHMetrics == 5, f["hhea"].numberOfHMetrics
    assert any(t.format == 12 for t in f["cmap"].tables)


main()

#!/usr/bin/python3
"""Regenerates tests/data/fonts/font_golden.txt: metrics, advances and shaping results of the
catalog fonts as independent tools read them, for the font-layer tests to compare exactly.

Metrics and advances come from fontTools (Debian python3-fonttools); glyph and cluster sequences
from hb-shape (Debian libharfbuzz-bin). Run by hand when Debian's font packages change (the tests
then fail with "font files changed: re-derive the golden metrics"):

    /usr/bin/python3 tools/font_golden.py   (Debian's Python, which has fontTools)

Line format (fields separated by one blank):
    sha256 FILE HEX
    face FILE INDEX               starts a face block
    metric NAME VALUE             a table value in design units (ItalicAngle in degrees)
    advance CODEPOINT-HEX UNITS   unhinted advance of the code point's glyph
    shape FILE INDEX TEXT-HEX GLYPH=CLUSTER,...   TEXT-HEX: UTF-16 code units, comma-separated
"""
import hashlib
import os
import subprocess

from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "fonts", "font_golden.txt")

FACES = [
    ("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0),
    ("/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf", 0),
    ("/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", 0),
    ("/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf", 0),
    ("/usr/share/fonts/truetype/crosextra/Caladea-Italic.ttf", 0),
    ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0),
    ("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 0),
    ("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0),
    ("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 1),
]
CHARS = [0x20, 0x41, 0x57, 0x61, 0x69, 0x30, 0xE9, 0x100, 0x3A9, 0x416, 0x20AC, 0x4E2D, 0xFFFD]

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SHAPES = [
    (DEJAVU, 0, "\u0633\u0644\u0627\u0645"),  # Arabic: salam, joined forms and a lam-alef ligature
    (DEJAVU, 0, "\u0645\u0631\u062d\u0628\u0627 123"),  # Arabic with digits
    (DEJAVU, 0, "\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd"),  # Hebrew with points (marks)
    (DEJAVU, 0, "\u05e2\u05d1\u05e8\u05d9\u05ea"),  # Hebrew
    # Devanagari: no catalog font has it; clusters still follow the syllables, glyphs are 0.
    (DEJAVU, 0, "\u0928\u092e\u0938\u094d\u0924\u0947"),
    ("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0, "ffi fl Te\u0301"),
]


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def line_ascent_descent(os2):
    """The ascent and descent lines are set with: the win metrics, or the typographic ones when the
    face asks for them (fsSelection bit 7, USE_TYPO_METRICS)."""
    if os2.fsSelection & 0x80 and os2.sTypoAscender > 0 and os2.sTypoDescender <= 0:
        return os2.sTypoAscender, -os2.sTypoDescender
    return os2.usWinAscent, os2.usWinDescent


def gdi_external_leading(os2, hhea):
    height = sum(line_ascent_descent(os2))
    return max(0, hhea.lineGap - (height - (hhea.ascent - hhea.descent)))


def face_lines(path, index):
    font = TTFont(path, fontNumber=index, lazy=True)
    head, hhea, os2, post = font["head"], font["hhea"], font["OS/2"], font["post"]
    m = {
        "UnitsPerEm": head.unitsPerEm,
        "WinAscent": line_ascent_descent(os2)[0],
        "WinDescent": line_ascent_descent(os2)[1],
        "Height": sum(line_ascent_descent(os2)),
        "ExternalLeading": gdi_external_leading(os2, hhea),
        "HheaAscender": hhea.ascent,
        "HheaDescender": hhea.descent,
        "HheaLineGap": hhea.lineGap,
        "TypoAscender": os2.sTypoAscender,
        "TypoDescender": os2.sTypoDescender,
        "TypoLineGap": os2.sTypoLineGap,
        "CapHeight": getattr(os2, "sCapHeight", 0) if os2.version >= 2 else 0,
        "XHeight": getattr(os2, "sxHeight", 0) if os2.version >= 2 else 0,
        "SubscriptYSize": os2.ySubscriptYSize,
        "SubscriptYOffset": os2.ySubscriptYOffset,
        "SuperscriptYSize": os2.ySuperscriptYSize,
        "SuperscriptYOffset": os2.ySuperscriptYOffset,
        "StrikeoutSize": os2.yStrikeoutSize,
        "StrikeoutPosition": os2.yStrikeoutPosition,
        "UnderlinePosition": post.underlinePosition,
        "UnderlineThickness": post.underlineThickness,
        "ItalicAngle": post.italicAngle,
        "CaretSlopeRise": hhea.caretSlopeRise,
        "CaretSlopeRun": hhea.caretSlopeRun,
        "XMin": head.xMin,
        "YMin": head.yMin,
        "XMax": head.xMax,
        "YMax": head.yMax,
        "WeightClass": os2.usWeightClass,
        "FixedPitch": 1 if post.isFixedPitch else 0,
        "BreakChar": os2.usBreakChar if os2.version >= 2 else 32,
        "GlyphCount": font["maxp"].numGlyphs,
    }
    lines = [f"face {path} {index}"]
    lines += [f"metric {k} {v}" for k, v in m.items()]
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    notdef = font.getGlyphOrder()[0]
    for cp in CHARS:
        name = cmap.get(cp, notdef)
        lines.append(f"advance {cp:04X} {hmtx[name][0]}")
    return lines


def shape_line(path, index, text):
    out = subprocess.run(["hb-shape", "--no-positions", "--no-glyph-names", f"--face-index={index}",
                          f"--font-file={path}", f"--text={text}"],
                         check=True, capture_output=True, text=True).stdout.strip()
    pairs = out.strip("[]").split("|")
    units = text.encode("utf-16-le")
    hexes = ",".join(f"{units[i] | (units[i + 1] << 8):04X}" for i in range(0, len(units), 2))
    return f"shape {path} {index} {hexes} {','.join(pairs)}"


def main():
    lines = ["# Derived by tools/font_golden.py with fontTools and hb-shape; do not edit by hand."]
    files = sorted({p for p, _ in FACES} | {p for p, _, _ in SHAPES})
    lines += [f"sha256 {p} {sha256(p)}" for p in files]
    for path, index in FACES:
        lines += face_lines(path, index)
    for path, index, text in SHAPES:
        lines.append(shape_line(path, index, text))
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

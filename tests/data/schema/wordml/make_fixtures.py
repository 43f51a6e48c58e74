#!/usr/bin/python3
"""Writes the WordprocessingML fixtures of the schema tests from a document made by python3-docx.

Run with Debian's python3 (it needs python3-docx): /usr/bin/python3 make_fixtures.py

Keeps, from the package python3-docx saves (with a numbered list, so its template's numbering
part is in use):
  styles.xml     the styles part, cut to the document defaults, the first sixteen latent-style
                 exceptions and the first twelve styles of each type (the template holds several
                 hundred);
  numbering.xml  the numbering part as written;
  fontTable.xml  the font-table part as written;
  sectPr.xml     the section properties at the end of the document body, with the namespace
                 declaration of w: added;
lists in part_counts.tsv how many styles, latent-style exceptions, abstract numberings, levels,
numbering instances, fonts and PANOSE numbers Python's parser finds in those parts; and lists in enumerated_values.tsv every enumerated attribute of a short map of elements found in
those three parts: part, element, attribute, the schema type, and the value as written. Python's
own XML parser reads the parts; nothing of ours is involved.
"""

import io
import os
import zipfile
import xml.etree.ElementTree as ET

import docx

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
HERE = os.path.dirname(os.path.abspath(__file__))

# (element local name, attribute local name) -> simple type. "*" stands for any element.
MAP = {
    ("jc", "val"): "ST_Jc",
    ("lvlJc", "val"): "ST_Jc",
    ("shd", "val"): "ST_Shd",
    ("shd", "color"): "ST_HexColor",
    ("shd", "fill"): "ST_HexColor",
    ("color", "val"): "ST_HexColor",
    ("numFmt", "val"): "ST_NumberFormat",
    ("multiLevelType", "val"): "ST_MultiLevelType",
    ("family", "val"): "ST_FontFamily",
    ("pitch", "val"): "ST_Pitch",
    ("style", "type"): "ST_StyleType",
    ("tblStylePr", "type"): "ST_TblStyleOverrideType",
    ("suff", "val"): "ST_LevelSuffix",
    ("u", "val"): "ST_Underline",
    ("vertAlign", "val"): "ST_VerticalAlignRun",
    ("lang", "val"): "ST_Lang",
    ("lang", "eastAsia"): "ST_Lang",
    ("lang", "bidi"): "ST_Lang",
    ("spacing", "lineRule"): "ST_LineSpacingRule",
    ("tab", "val"): "ST_TabJc",
    ("tab", "leader"): "ST_TabTlc",
    ("rFonts", "hint"): "ST_Hint",
    ("rFonts", "asciiTheme"): "ST_Theme",
    ("rFonts", "hAnsiTheme"): "ST_Theme",
    ("rFonts", "eastAsiaTheme"): "ST_Theme",
    ("rFonts", "cstheme"): "ST_Theme",
    ("*", "themeColor"): "ST_ThemeColor",
    ("vAlign", "val"): "ST_VerticalJc",
    ("tblW", "type"): "ST_TblWidth",
    ("tcW", "type"): "ST_TblWidth",
    ("tblInd", "type"): "ST_TblWidth",
    ("textAlignment", "val"): "ST_TextAlignment",
    ("textDirection", "val"): "ST_TextDirection",
    ("style", "default"): "ST_OnOff",
    ("style", "customStyle"): "ST_OnOff",
    ("lvl", "tentative"): "ST_OnOff",
}
BORDERS = {"top", "left", "bottom", "right", "insideH", "insideV", "between", "bar", "tl2br", "tr2bl"}
# Toggles and other CT_OnOff elements: their val is ST_OnOff.
ON_OFF = {"b", "bCs", "i", "iCs", "caps", "smallCaps", "strike", "dstrike", "outline", "shadow", "emboss",
          "imprint", "noProof", "snapToGrid", "vanish", "webHidden", "specVanish", "rtl", "cs", "oMath",
          "keepNext", "keepLines", "pageBreakBefore", "widowControl", "contextualSpacing", "qFormat",
          "semiHidden", "unhideWhenUsed", "locked", "hidden", "autoRedefine", "personal",
          "personalCompose", "personalReply", "isLgl", "notTrueType", "tblHeader", "cantSplit",
          "noWrap", "tcFitText", "hideMark", "suppressAutoHyphens", "suppressLineNumbers",
          "bidi", "adjustRightInd", "mirrorIndents", "suppressOverlap", "kinsoku", "wordWrap",
          "overflowPunct", "topLinePunct", "autoSpaceDE", "autoSpaceDN"}


def local(tag):
    return tag.split("}")[-1]


def make_package():
    d = docx.Document()
    d.add_paragraph("First", style="List Number")
    d.add_paragraph("Second", style="List Bullet")
    b = io.BytesIO()
    d.save(b)
    return zipfile.ZipFile(b)


def trim_styles(data):
    ET.register_namespace("w", W)
    # Keep the namespace declarations as written: re-serialising through ElementTree would
    # rename prefixes, so the part is cut textually at element boundaries it reports.
    root = ET.fromstring(data)
    kept_per_type = {}
    keep = []
    for st in root.findall(f"{{{W}}}style"):
        t = st.get(f"{{{W}}}type")
        kept_per_type[t] = kept_per_type.get(t, 0) + 1
        keep.append(kept_per_type[t] <= 12)
    text = data.decode("utf-8")
    out, pos, i = [], 0, 0
    # Keep the first sixteen latent-style exceptions and the styles up to the first twelve of
    # their type.
    ls_start = text.find("<w:latentStyles")
    if ls_start >= 0:
        ls_end = text.find("</w:latentStyles>", ls_start)
        cut = ls_start
        for _ in range(17):
            cut = text.find("<w:lsdException ", cut + 1)
            if cut < 0 or cut > ls_end:
                cut = ls_end
                break
        text = text[:cut] + text[ls_end:]
    while True:
        s = text.find("<w:style ", pos)
        if s < 0:
            out.append(text[pos:])
            break
        e = text.find("</w:style>", s) + len("</w:style>")
        out.append(text[pos:s])
        if keep[i]:
            out.append(text[s:e])
        i += 1
        pos = e
    return "".join(out).encode("utf-8")


def rows(part, data):
    root = ET.fromstring(data)
    out = []
    for el in root.iter():
        name = local(el.tag)
        for qn, value in el.attrib.items():
            if not qn.startswith(f"{{{W}}}"):
                continue
            attr = local(qn)
            t = MAP.get((name, attr)) or MAP.get(("*", attr))
            if t is None and name in BORDERS and attr == "val" and el.get(f"{{{W}}}sz") is not None:
                t = "ST_Border"
            if t is None and name in ON_OFF and attr == "val":
                t = "ST_OnOff"
            if t:
                out.append((part, name, attr, t, value))
    return out


def section_properties(document):
    text = document.decode("utf-8")
    start = text.rfind("<w:sectPr")
    end = text.find("</w:sectPr>", start) + len("</w:sectPr>")
    return ('<w:sectPr xmlns:w="%s"' % W + text[start + len("<w:sectPr"):end]).encode("utf-8")


COUNTED = {
    "styles.xml": ["style", "lsdException", "docDefaults"],
    "numbering.xml": ["abstractNum", "lvl", "num", "lvlOverride", "numPicBullet"],
    "fontTable.xml": ["font", "panose1", "sig"],
    "sectPr.xml": ["pgSz", "pgMar", "cols", "docGrid"],
}


def counts(parts):
    out = []
    for name, elements in COUNTED.items():
        root = ET.fromstring(parts[name])
        for el in elements:
            out.append((name, el, str(sum(1 for e in root.iter(f"{{{W}}}{el}")))))
    return out


def main():
    z = make_package()
    parts = {
        "styles.xml": trim_styles(z.read("word/styles.xml")),
        "numbering.xml": z.read("word/numbering.xml"),
        "fontTable.xml": z.read("word/fontTable.xml"),
        "sectPr.xml": section_properties(z.read("word/document.xml")),
    }
    with open(os.path.join(HERE, "part_counts.tsv"), "w", encoding="utf-8") as f:
        f.write("# part\telement\tcount (found by Python's XML parser)\n")
        for r in counts(parts):
            f.write("\t".join(r) + "\n")
    table = []
    for name, data in parts.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
        table += rows(name, data)
    seen = set()
    with open(os.path.join(HERE, "enumerated_values.tsv"), "w", encoding="utf-8") as f:
        f.write("# part\telement\tattribute\ttype\tvalue (written by python3-docx's template)\n")
        for r in table:
            if r in seen:
                continue
            seen.add(r)
            f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()

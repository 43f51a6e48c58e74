#!/usr/bin/python3
"""Opt-in sweep of what a DOCX save loses of the document defaults and of style properties (never run
by test.sh).

It writes, by hand, one small package per case: a property (bold, a colour, an indent, a tab...) set
in one place only, which is one of
  defaults   w:docDefaults (w:rPrDefault/w:rPr or w:pPrDefault/w:pPr)
  para       a paragraph style the body's paragraph uses
  char       a character style the body's run uses (run properties only)
  table      a table style the body's table uses
  list       a numbering-linked paragraph style (w:numPr in its w:pPr; paragraph properties only)
then saves it with `quarn convert IN.docx OUT.docx` (./quarn by default, --quarn another binary),
saves the save once more, and compares the property's element in the source with the same place in
each save: every attribute the source gives must come back with the same value (on/off values and
hexadecimal case are normalised; extra attributes are fine). python-docx must open both saves.

Per case it prints "lost" (no element of that name), "changed" (an attribute differs: source and
save shown), "unstable" (the first save kept it, the second did not) or nothing; then the totals.

Usage (from the project root):
  /usr/bin/python3 scripts/style_props_sweep.py [--quarn PATH] [--out DIR] [--only SUBSTRING] [--keep]
"""
import argparse
import os
import subprocess
import sys
import zipfile

from lxml import etree

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
NS = {"w": W}

# Run properties: (name, w:rPr child XML). The check looks for the first child's element.
RUN = [
    ("bold", '<w:b/>'),
    ("bold-cs", '<w:bCs/>'),
    ("italic", '<w:i/>'),
    ("italic-cs", '<w:iCs/>'),
    ("caps", '<w:caps/>'),
    ("small-caps", '<w:smallCaps/>'),
    ("strike", '<w:strike/>'),
    ("double-strike", '<w:dstrike/>'),
    ("outline", '<w:outline/>'),
    ("shadow", '<w:shadow/>'),
    ("emboss", '<w:emboss/>'),
    ("imprint", '<w:imprint/>'),
    ("hidden", '<w:vanish/>'),
    ("colour", '<w:color w:val="C00000"/>'),
    ("colour-auto", '<w:color w:val="auto"/>'),
    ("underline", '<w:u w:val="single"/>'),
    ("underline-double-coloured", '<w:u w:val="double" w:color="0070C0"/>'),
    ("underline-wave", '<w:u w:val="wave"/>'),
    ("highlight", '<w:highlight w:val="yellow"/>'),
    ("fill", '<w:shd w:val="clear" w:color="auto" w:fill="FFF2CC"/>'),
    ("size", '<w:sz w:val="28"/>'),
    ("size-cs", '<w:szCs w:val="32"/>'),
    ("fonts-latin", '<w:rFonts w:ascii="Courier New" w:hAnsi="Courier New"/>'),
    ("fonts-east-asian", '<w:rFonts w:eastAsia="MS Mincho"/>'),
    ("fonts-cs", '<w:rFonts w:cs="Arial"/>'),
    ("language", '<w:lang w:val="fr-FR"/>'),
    ("subscript", '<w:vertAlign w:val="subscript"/>'),
    ("superscript", '<w:vertAlign w:val="superscript"/>'),
    ("rtl", '<w:rtl/>'),
    ("border", '<w:bdr w:val="single" w:sz="4" w:space="0" w:color="FF0000"/>'),
    ("char-spacing", '<w:spacing w:val="20"/>'),
    ("position", '<w:position w:val="6"/>'),
    ("kerning", '<w:kern w:val="28"/>'),
    ("scale", '<w:w w:val="150"/>'),
]

# Paragraph properties.
PARA = [
    ("space-before", '<w:spacing w:before="240"/>'),
    ("space-after", '<w:spacing w:after="360"/>'),
    ("line-auto", '<w:spacing w:line="360" w:lineRule="auto"/>'),
    ("line-exact", '<w:spacing w:line="300" w:lineRule="exact"/>'),
    ("line-at-least", '<w:spacing w:line="320" w:lineRule="atLeast"/>'),
    ("indent-left", '<w:ind w:left="720"/>'),
    ("indent-right", '<w:ind w:right="720"/>'),
    ("indent-first-line", '<w:ind w:firstLine="360"/>'),
    ("indent-hanging", '<w:ind w:left="720" w:hanging="360"/>'),
    ("align-center", '<w:jc w:val="center"/>'),
    ("align-right", '<w:jc w:val="right"/>'),
    ("align-both", '<w:jc w:val="both"/>'),
    ("keep-next", '<w:keepNext/>'),
    ("keep-lines", '<w:keepLines/>'),
    ("page-break-before", '<w:pageBreakBefore/>'),
    ("widow-control-off", '<w:widowControl w:val="0"/>'),
    ("contextual-spacing", '<w:contextualSpacing/>'),
    ("border-top", '<w:pBdr><w:top w:val="single" w:sz="8" w:space="1" w:color="0070C0"/></w:pBdr>'),
    ("border-bottom", '<w:pBdr><w:bottom w:val="double" w:sz="6" w:space="1" w:color="auto"/></w:pBdr>'),
    ("shading", '<w:shd w:val="clear" w:color="auto" w:fill="DDEEFF"/>'),
    ("tabs", '<w:tabs><w:tab w:val="right" w:leader="dot" w:pos="8640"/></w:tabs>'),
    ("outline-level", '<w:outlineLvl w:val="1"/>'),
    ("numbering", '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>'),
    ("bidi", '<w:bidi/>'),
    ("suppress-auto-hyphens", '<w:suppressAutoHyphens/>'),
    ("word-wrap-off", '<w:wordWrap w:val="0"/>'),
    ("snap-to-grid-off", '<w:snapToGrid w:val="0"/>'),
]

# The order of w:pPr / w:rPr children does not matter to the readers compared here (lxml), and
# these packages are only ever read back by quarn and python-docx.
CT = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
<Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/>
</Types>"""
RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>"""
DOC_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" Target="numbering.xml"/>
</Relationships>"""
NUMBERING = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering xmlns:w="{W}"><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>
<w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:lvlJc w:val="left"/>
<w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>"""

STYLE_ID = {"para": "ProbePara", "char": "ProbeChar", "table": "ProbeTable", "list": "ProbeList"}


def build(place, kind, prop):
    """The styles and document parts of one case."""
    rpr = prop if kind == "run" else ""
    ppr = prop if kind == "para" else ""
    defaults = ""
    if place == "defaults":
        defaults = (f"<w:docDefaults><w:rPrDefault><w:rPr>{rpr}</w:rPr></w:rPrDefault>"
                    f"<w:pPrDefault><w:pPr>{ppr}</w:pPr></w:pPrDefault></w:docDefaults>")
    styles = ('<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
              '<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont">'
              '<w:name w:val="Default Paragraph Font"/></w:style>'
              '<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>'
              '<w:tblPr><w:tblCellMar><w:left w:w="108" w:type="dxa"/><w:right w:w="108" w:type="dxa"/>'
              '</w:tblCellMar></w:tblPr></w:style>')
    if place == "para":
        styles += (f'<w:style w:type="paragraph" w:styleId="ProbePara"><w:name w:val="Probe Paragraph"/>'
                   f'<w:basedOn w:val="Normal"/><w:pPr>{ppr}</w:pPr><w:rPr>{rpr}</w:rPr></w:style>')
    elif place == "char":
        styles += (f'<w:style w:type="character" w:styleId="ProbeChar"><w:name w:val="Probe Character"/>'
                   f'<w:rPr>{rpr}</w:rPr></w:style>')
    elif place == "table":
        styles += (f'<w:style w:type="table" w:styleId="ProbeTable"><w:name w:val="Probe Table"/>'
                   f'<w:basedOn w:val="TableNormal"/><w:pPr>{ppr}</w:pPr><w:rPr>{rpr}</w:rPr></w:style>')
    elif place == "list":
        styles += (f'<w:style w:type="paragraph" w:styleId="ProbeList"><w:name w:val="Probe List"/>'
                   f'<w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr>{ppr}</w:pPr>'
                   f'</w:style>')
    styles_xml = f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:styles xmlns:w="{W}">{defaults}{styles}</w:styles>'
    text = "The probe paragraph holds a sentence long enough to wrap onto a second line of the page."
    if place in ("para", "list"):
        body = f'<w:p><w:pPr><w:pStyle w:val="{STYLE_ID[place]}"/></w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>'
    elif place == "char":
        body = f'<w:p><w:r><w:rPr><w:rStyle w:val="ProbeChar"/></w:rPr><w:t>{text}</w:t></w:r></w:p>'
    elif place == "table":
        body = ('<w:tbl><w:tblPr><w:tblStyle w:val="ProbeTable"/><w:tblW w:w="0" w:type="auto"/></w:tblPr>'
                '<w:tblGrid><w:gridCol w:w="4000"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="4000" w:type="dxa"/>'
                f'</w:tcPr><w:p><w:r><w:t>{text}</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>')
    else:
        body = f'<w:p><w:r><w:t>{text}</w:t></w:r></w:p>'
    doc_xml = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="{W}"><w:body>{body}'
               '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" '
               'w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>')
    return styles_xml, doc_xml


def write_package(path, styles_xml, doc_xml):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CT)
        z.writestr("_rels/.rels", RELS)
        z.writestr("word/_rels/document.xml.rels", DOC_RELS)
        z.writestr("word/document.xml", doc_xml)
        z.writestr("word/styles.xml", styles_xml)
        z.writestr("word/numbering.xml", NUMBERING)


ON = {None: "on", "1": "on", "true": "on", "on": "on", "0": "off", "false": "off", "off": "off"}
ONOFF_TAGS = {"b", "bCs", "i", "iCs", "caps", "smallCaps", "strike", "dstrike", "outline", "shadow", "emboss",
              "imprint", "vanish", "rtl", "keepNext", "keepLines", "pageBreakBefore", "widowControl",
              "contextualSpacing", "bidi", "suppressAutoHyphens", "wordWrap", "snapToGrid"}


def norm(tag, name, value):
    if tag in ONOFF_TAGS and name == "val":
        return ON.get(value, value)
    return value.lower() if value else value


def attrs(el):
    out = {etree.QName(k).localname: norm(etree.QName(el).localname, etree.QName(k).localname, v)
           for k, v in el.attrib.items()}
    if etree.QName(el).localname in ONOFF_TAGS and "val" not in out:
        out["val"] = "on"
    # A shading without a pattern colour has the automatic one.
    if etree.QName(el).localname == "shd" and "color" not in out:
        out["color"] = "auto"
    return out


def holder(styles, place, kind):
    """The w:rPr or w:pPr of the case's place in a styles part (None when gone)."""
    which = "rPr" if kind == "run" else "pPr"
    if place == "defaults":
        path = f"w:docDefaults/w:{which}Default/w:{which}"
    else:
        path = f"w:style[@w:styleId='{STYLE_ID[place]}']/w:{which}"
    found = styles.xpath(path, namespaces=NS)
    return found[0] if found else None


def compare(src_el, saved_holder):
    """What became of src_el (a property element, maybe with children) in saved_holder."""
    if saved_holder is None:
        return "lost (no properties)"
    tag = etree.QName(src_el).localname
    cands = saved_holder.findall(f"w:{tag}", NS)
    if not cands:
        return "lost"
    want_children = list(src_el)
    for cand in cands:
        if want_children:
            diffs = []
            for child in want_children:
                got = cand.find(f"w:{etree.QName(child).localname}", NS)
                if got is None:
                    diffs.append(f"{etree.QName(child).localname} lost")
                    continue
                a, b = attrs(child), attrs(got)
                bad = {k: (v, b.get(k)) for k, v in a.items() if b.get(k) != v}
                if bad:
                    diffs.append(f"{etree.QName(child).localname} {bad}")
            if not diffs:
                return None
            last = "changed: " + "; ".join(diffs)
        else:
            a, b = attrs(src_el), attrs(cand)
            bad = {k: (v, b.get(k)) for k, v in a.items() if b.get(k) != v}
            if not bad:
                return None
            last = f"changed: {bad} (source, save)"
    return last


def styles_of(path):
    with zipfile.ZipFile(path) as z:
        return etree.fromstring(z.read("word/styles.xml"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quarn", default=os.path.join(os.getcwd(), "quarn"))
    ap.add_argument("--out", default="/tmp/style-props-sweep")
    ap.add_argument("--only")
    ap.add_argument("--keep", action="store_true", help="keep the packages in --out")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    try:
        import docx  # noqa: F401  (python-docx, to check the saves open)
    except ImportError:
        docx = None

    cases = []
    for place in ("defaults", "para", "char", "table"):
        for name, xml in RUN:
            cases.append((place, "run", name, xml))
    for place in ("defaults", "para", "table", "list"):
        for name, xml in PARA:
            if place == "list" and name == "numbering":
                continue
            cases.append((place, "para", name, xml))
    totals = {"kept": 0, "lost": 0, "changed": 0, "unstable": 0, "failed": 0}
    for place, kind, name, xml in cases:
        label = f"{place}:{name}"
        if args.only and args.only not in label:
            continue
        base = os.path.join(args.out, label.replace(":", "-"))
        src, save1, save2 = base + ".docx", base + ".saved.docx", base + ".saved2.docx"
        write_package(src, *build(place, kind, xml))
        ok = True
        for a, b in ((src, save1), (save1, save2)):
            r = subprocess.run([args.quarn, "convert", a, b], capture_output=True, text=True, timeout=120)
            if r.returncode != 0 or not os.path.exists(b):
                print(f"{label}: convert failed: {r.stderr.strip()[:200]}")
                totals["failed"] += 1
                ok = False
                break
        if not ok:
            continue
        src_el = etree.fromstring(f'<x xmlns:w="{W}">{xml}</x>')[0]
        first = compare(src_el, holder(styles_of(save1), place, kind))
        second = compare(src_el, holder(styles_of(save2), place, kind))
        if docx is not None:
            for p in (save1, save2):
                try:
                    docx.Document(p)
                except Exception as e:  # noqa: BLE001
                    print(f"{label}: python-docx cannot open {os.path.basename(p)}: {e}")
                    totals["failed"] += 1
        if first is None and second is None:
            totals["kept"] += 1
        elif first is None:
            totals["unstable"] += 1
            print(f"{label}: unstable, second save: {second}")
        else:
            totals["lost" if first.startswith("lost") else "changed"] += 1
            print(f"{label}: {first}")
        if not args.keep:
            for p in (src, save1, save2):
                os.remove(p)
    print("totals: " + ", ".join(f"{k} {v}" for k, v in totals.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Opt-in sweep of what a DOCX save loses of a document's content (never run by test.sh).

For every FILE.docx of a folder (the shared corpus by default) it runs `quarn convert FILE.docx
OUT.docx` (build/release; `./quarn --version` builds it) and compares the source with the save in
the raw XML and with python-docx:
  text          body paragraph texts in document order, table cells, nested tables, text boxes
                (w:txbxContent) and content controls included; a paragraph counts when it is gone
                or its text changed
  tables        number of tables with rows, rows and cells (nested ones included)
  pictures      picture references (a:blip r:embed, v:imagedata r:id) whose part exists, in the
                body and in the first section's headers and footers
  hyperlinks    hyperlink targets (w:hyperlink and HYPERLINK fields)
  footnotes     footnote texts; endnotes, comments likewise
  headers       header and footer texts of the first section
  bookmarks     bookmark names (Word's own _GoBack left aside)
  fields        field instructions (a field kept as a field, simple or complex), in the body and
                in the first section's headers and footers and the notes
  controls      content controls (w:sdt) kept as controls; embedded objects (w:object) likewise
  sections      section count
  tracked       tracked deletions (w:delText) and insertions (text in w:ins)
  opens         the save opens in python-docx; with --soffice N, in LibreOffice too (N files)
Losses the program accepts by design (equations, charts and diagrams, text boxes written only as
DrawingML shapes without a fallback, pictures filling DrawingML shapes, headers and footers of
sections after the first) are counted apart under "expected".

Per file it prints what was lost, kind by kind with counts, worst first; then the files with any
loss by kind. --json FILE keeps the results for comparing two runs.

Usage (from the project root):
  /usr/bin/python3 scripts/roundtrip_sweep.py [CORPUS_DIR] [--only SUBSTRING] [--out DIR] [--jobs 4]
                                              [--timeout 60] [--soffice 50] [--json FILE] [--to docx]
With --to rtf or --to html the source is saved in that format and converted back to DOCX by quarn
before the comparison, so the sweep measures that writer (and its reader) instead.
"""
import argparse
import collections
import concurrent.futures as cf
import difflib
import json
import os
import posixpath
import random
import re
import subprocess
import sys
import tempfile
import zipfile

from lxml import etree

root = os.getcwd()
corpus = next((c for c in (os.path.join(root, *[".."] * up, "shared", "corpus", "docx") for up in (1, 2))
               if os.path.isdir(c)), os.path.join(root, "..", "shared", "corpus", "docx"))
ap = argparse.ArgumentParser()
ap.add_argument("corpus", nargs="?", default=corpus)
ap.add_argument("--only")
ap.add_argument("--out", default="/tmp/roundtrip-sweep")
ap.add_argument("--jobs", type=int, default=4)
ap.add_argument("--timeout", type=int, default=60)
ap.add_argument("--soffice", type=int, default=0, metavar="N")
ap.add_argument("--json")
ap.add_argument("--to", default="docx", choices=("docx", "rtf", "html"))
ap.add_argument("--sample", type=int, default=0, help="only this many files, picked at random (seed 1)")
ap.add_argument("--examples", type=int, default=2)
ap.add_argument("--reuse", action="store_true", help="compare the saves already in --out, converting none")
ap.add_argument("--quarn", default=os.path.join(root, "build", "release", "apps", "quarn", "quarn"))
a = ap.parse_args()

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"
A = "http://schemas.openxmlformats.org/drawingml/2006/main"
V = "urn:schemas-microsoft-com:vml"
M = "http://schemas.openxmlformats.org/officeDocument/2006/math"
WPS = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"
PR = "http://schemas.openxmlformats.org/package/2006/relationships"
w = lambda t: f"{{{W}}}{t}"
PARSER = etree.XMLParser(huge_tree=True, resolve_entities=False, recover=True)


class Package:
    """The parts of a DOCX and the relationships of its main document."""

    def __init__(self, path):
        self.z = zipfile.ZipFile(path)
        self.names = set(self.z.namelist())
        self.main = "word/document.xml"
        rels = self.rels("_rels/.rels", "")
        for t, target, _ in rels.values():
            if t.endswith("/officeDocument"):
                self.main = target
        self.doc = self.xml(self.main)

    def xml(self, name):
        if name not in self.names:
            return None
        return etree.fromstring(self.z.read(name), PARSER)

    def rels(self, relpath, base_dir):
        out = {}
        x = self.xml(relpath)
        if x is None:
            return out
        for r in x.iter(f"{{{PR}}}Relationship"):
            target = r.get("Target", "")
            external = r.get("TargetMode") == "External"
            if not external:
                target = posixpath.normpath(target.lstrip("/") if target.startswith("/")
                                            else posixpath.join(base_dir, target))
            out[r.get("Id")] = (r.get("Type", ""), target, external)
        return out

    def part_rels(self, part):
        d, f = posixpath.split(part)
        return self.rels(posixpath.join(d, "_rels", f + ".rels"), d)


def in_fallback(e):
    """Inside mc:Fallback: the same content as the mc:Choice beside it, counted once."""
    for p in e.iterancestors():
        if p.tag == f"{{{MC}}}Fallback":
            return True
    return False


def drawingml_only(e):
    """A text box or picture a DrawingML shape carries with no VML fallback beside it."""
    for p in e.iterancestors():
        if p.tag == f"{{{WPS}}}wsp" or p.tag.endswith("}wgp"):
            alt = next((q for q in p.iterancestors() if q.tag == f"{{{MC}}}AlternateContent"), None)
            return alt is None or alt.find(f"{{{MC}}}Fallback") is None
    return False


def nodes(x, tag):
    return [] if x is None else [e for e in x.iter(tag) if not in_fallback(e)]


SPACE = re.compile(r"\s+")


def para_text(p):
    """The text of a paragraph, nested paragraphs (text boxes) left to themselves."""
    out = []
    for e in p.iter(w("t"), w("tab"), w("ptab"), w("br"), w("cr"), w("noBreakHyphen"), w("sym")):
        if in_fallback(e) or next(e.iterancestors(w("p")), None) is not p:
            continue
        if next(e.iterancestors(w("del"), w("moveFrom")), None) is not None:
            continue  # deleted text is counted with the tracked deletions
        if e.tag == w("t"):
            out.append(e.text or "")
        elif e.tag == w("noBreakHyphen"):
            out.append("-")
        elif e.tag == w("sym"):
            try:
                c = int(e.get(w("char"), "0"), 16)
                out.append(chr(c - 0xF000 if 0xF000 <= c <= 0xF0FF else c))
            except ValueError:
                pass
        else:
            out.append(" ")
    s = "".join(out)
    s = "".join(chr(ord(c) - 0xF000) if 0xF000 <= ord(c) <= 0xF0FF else c for c in s)
    # A hyphen written as its element or as the character is the same text (w:softHyphen, which
    # shows only where a line breaks at it, is not read above).
    s = s.replace("\u2011", "-").replace("\u00ad", "")
    return SPACE.sub(" ", s).strip()


def paragraphs(x):
    """(text, expected-to-be-lost) of each non-empty paragraph in document order."""
    out = []
    for p in nodes(x, w("p")):
        t = para_text(p)
        if t:
            out.append((t, drawingml_only(p)))
    return out


def story_text(x):
    return " ".join(t for t, _ in paragraphs(x))


def fields(x):
    """Field instructions in document order: simple fields and complex ones (nested included)."""
    out, stack = [], []
    if x is None:
        return out
    for e in x.iter(w("fldSimple"), w("fldChar"), w("instrText")):
        if in_fallback(e):
            continue
        if e.tag == w("fldSimple"):
            out.append(e.get(w("instr"), ""))
        elif e.tag == w("instrText"):
            if stack:
                stack[-1].append(e.text or "")
        else:
            kind = e.get(w("fldCharType"))
            if kind == "begin":
                stack.append([])
            elif kind == "end" and stack:
                out.append("".join(stack.pop()))
    return [SPACE.sub(" ", f).strip() for f in out if f.strip()]


def field_key(f):
    """A field compared by its instruction, switches in any spacing."""
    return SPACE.sub(" ", f.replace('"', " ")).strip().upper()


def notes(pkg, kind):
    """Texts of the footnotes or endnotes the body refers to."""
    refs = {e.get(w("id")) for e in nodes(pkg.doc, w(f"{kind}Reference"))}
    out = []
    for t, target, ext in pkg.part_rels(pkg.main).values():
        if not ext and t.endswith(f"/{kind}s"):
            x = pkg.xml(target)
            if x is None:
                continue
            for n in x.iter(w(kind)):
                if n.get(w("id")) in refs and n.get(w("type")) in (None, "normal"):
                    t2 = story_text(n)
                    if t2:
                        out.append(t2)
    return out


def note_fields(pkg, kind):
    out = []
    for t, target, ext in pkg.part_rels(pkg.main).values():
        if not ext and t.endswith(f"/{kind}"):
            out += fields(pkg.xml(target))
    return out


def inserted(e):
    """Text of a tracked insertion (the text of a text box inserted whole is its box's own)."""
    for p in e.iterancestors():
        if p.tag == w("ins"):
            return True
        if p.tag == w("txbxContent"):
            return False
    return False


def comments(pkg):
    """Texts of the comments the body marks (one left in the part with no mark shows nowhere)."""
    marked = {e.get(w("id")) for tag in ("commentReference", "commentRangeStart") for e in nodes(pkg.doc, w(tag))}
    out = []
    for t, target, ext in pkg.part_rels(pkg.main).values():
        if not ext and t.endswith("/comments"):
            x = pkg.xml(target)
            if x is not None:
                out += [s for s in (story_text(c) for c in x.iter(w("comment")) if c.get(w("id")) in marked) if s]
    return out


def sections(x):
    body = x.find(w("body")) if x is not None else None
    if body is None:
        return []
    return [s for s in body.iter(w("sectPr")) if not in_fallback(s)
            and (s.getparent() is body or s.getparent().tag == w("pPr"))]


def header_texts(pkg):
    """(texts of the first section's headers and footers, texts of the later sections' others,
    pictures in the first section's headers and footers)."""
    rels = pkg.part_rels(pkg.main)
    resolved, first, later, first_parts = {}, None, set(), set()
    for i, s in enumerate(sections(pkg.doc)):
        for ref in list(s.iter(w("headerReference"))) + list(s.iter(w("footerReference"))):
            key = (ref.tag, ref.get(w("type"), "default"))
            resolved[key] = ref.get(f"{{{R}}}id")
        texts = set()
        for rid in resolved.values():
            r = rels.get(rid)
            if r and not r[2]:
                t = story_text(pkg.xml(r[1]))
                if t:
                    texts.add(t)
        if first is None:
            first = texts
            first_parts = {rels[rid][1] for rid in resolved.values() if rid in rels and not rels[rid][2]}
        else:
            later |= texts
    first = first or set()
    pics = sum(part_pictures(pkg, part, pkg.xml(part))[0] for part in first_parts)
    hf_fields = [f for part in sorted(first_parts) for f in fields(pkg.xml(part))]
    return first, later - first, pics, hf_fields


def part_pictures(pkg, part, x):
    """(picture references whose part exists, those of them inside DrawingML-only shapes)."""
    rels = pkg.part_rels(part)
    total = expected = 0
    for e in nodes(x, f"{{{A}}}blip") + nodes(x, f"{{{V}}}imagedata"):
        rid = e.get(f"{{{R}}}embed") if e.tag.endswith("blip") else e.get(f"{{{R}}}id")
        r = rels.get(rid)
        if r and not r[2] and r[1] in pkg.names:
            total += 1
            expected += drawingml_only(e)
    return total, expected


def hyperlinks(pkg):
    rels = pkg.part_rels(pkg.main)
    out = []
    for h in nodes(pkg.doc, w("hyperlink")):
        r = rels.get(h.get(f"{{{R}}}id"))
        target = r[1] if r else ""
        if h.get(w("anchor")):
            target += "#" + h.get(w("anchor"))
        if target:
            out.append(target)
    for f in fields(pkg.doc):
        m = re.match(r'\s*HYPERLINK\s+(?:"([^"]*)"|(\S+))?(.*)', f, re.I)
        if m:
            target = m.group(1) or m.group(2) or ""
            anchor = re.search(r'\\l\s+"?([^"\s]+)"?', m.group(3) or "")
            if anchor:
                target += "#" + anchor.group(1)
            if target:
                out.append(target)
    return out


def graphic_kinds(pkg):
    c = collections.Counter()
    for g in nodes(pkg.doc, f"{{{A}}}graphicData"):
        uri = g.get("uri", "")
        if uri.endswith("/chart"):
            c["charts"] += 1
        elif uri.endswith("/diagram"):
            c["diagrams"] += 1
    c["equations"] = len(nodes(pkg.doc, f"{{{M}}}oMath"))
    return c


def table_counts(x):
    """Tables with rows (a table without any is nothing on the page), rows and cells."""
    rows = nodes(x, w("tr"))
    tables = {next(r.iterancestors(w("tbl")), None) for r in rows}
    return (len(tables), len(rows), len(nodes(x, w("tc"))))


def facts(path):
    pkg = Package(path)
    hf_first, hf_later, hf_pictures, hf_fields = header_texts(pkg)
    return {
        "paragraphs": paragraphs(pkg.doc),
        "tables": table_counts(pkg.doc),
        "pictures": part_pictures(pkg, pkg.main, pkg.doc),
        "header_pictures": hf_pictures,
        "hyperlinks": hyperlinks(pkg),
        "footnotes": notes(pkg, "footnote"),
        "endnotes": notes(pkg, "endnote"),
        "comments": comments(pkg),
        "headers": hf_first,
        "later_headers": hf_later,
        "bookmarks": [b.get(w("name")) for b in nodes(pkg.doc, w("bookmarkStart")) if b.get(w("name"))
                      and b.get(w("name")) != "_GoBack"],
        "fields": fields(pkg.doc),
        "other_fields": hf_fields + [f for kind in ("footnotes", "endnotes") for f in note_fields(pkg, kind)],
        "inserted": sum(len(t.text or "") for t in nodes(pkg.doc, w("t")) if inserted(t)),
        "controls": len(nodes(pkg.doc, w("sdt"))),
        "objects": len(nodes(pkg.doc, w("object"))),
        "sections": len(sections(pkg.doc)),
        "tracked": sum(len(e.text or "") for e in nodes(pkg.doc, w("delText"))),
        "graphics": graphic_kinds(pkg),
    }


def missing(src, out):
    """Items of src not in out, counted as multisets."""
    left = collections.Counter(out)
    gone = []
    for s in src:
        if left[s] > 0:
            left[s] -= 1
        else:
            gone.append(s)
    return gone


def lost_paragraphs(src, out):
    """Source paragraphs gone or changed in the save, split into faults and expected losses."""
    st, ot = [t for t, _ in src], [t for t, _ in out]
    sm = difflib.SequenceMatcher(None, st, ot, autojunk=False)
    faults, expected = [], []
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op in ("delete", "replace"):
            for i in range(i1, i2):
                (expected if src[i][1] else faults).append(st[i])
    # A paragraph the save wrote at another place (a text box at another anchor) is not lost.
    still = set(ot)
    return [t for t in faults if t not in still], [t for t in expected if t not in still]


def compare(s, o):
    """{kind: (count, examples)} of what the save lost; kinds starting 'expected' apart."""
    lost = {}

    def put(kind, items, n=None):
        if items or n:
            lost[kind] = (n if n is not None else len(items), [str(i)[:90] for i in items[:a.examples]])

    faults, expected = lost_paragraphs(s["paragraphs"], o["paragraphs"])
    put("text", faults)
    put("expected: DrawingML-only text box", expected)
    names = ("tables", "rows", "cells")
    for k, (x, y) in enumerate(zip(s["tables"], o["tables"])):
        if y < x:
            put(names[k], [f"{x} -> {y}"], x - y)
    (pt, pe), (ot, _) = s["pictures"], o["pictures"]
    if ot < pt:
        exp = min(pe, pt - ot)
        put("pictures", [f"{pt} -> {ot}"] if pt - ot - exp else [], pt - ot - exp)
        put("expected: picture in a DrawingML shape", [f"{pe} in shapes"] if exp else [], exp)
    if o["header_pictures"] < s["header_pictures"]:
        put("header/footer pictures", [f"{s['header_pictures']} -> {o['header_pictures']}"],
            s["header_pictures"] - o["header_pictures"])
    put("hyperlinks", missing(s["hyperlinks"], o["hyperlinks"]))
    for k in ("footnotes", "endnotes", "comments"):
        put(k, missing(s[k], o[k]))
    put("headers/footers", sorted(s["headers"] - o["headers"]))
    put("expected: later sections' headers/footers", sorted(s["later_headers"] - o["headers"] - o["later_headers"]))
    put("bookmarks", missing(s["bookmarks"], o["bookmarks"]))
    put("fields", missing([field_key(f) for f in s["fields"]], [field_key(f) for f in o["fields"]]))
    put("fields in headers, footers and notes", missing([field_key(f) for f in s["other_fields"]],
                                                      [field_key(f) for f in o["other_fields"]]))
    for k, kind in (("inserted", "tracked insertions (characters)"), ("controls", "content controls (their text kept)"),
                    ("objects", "embedded objects (their picture kept)")):
        if o[k] < s[k]:
            put(kind, [f"{s[k]} -> {o[k]}"], s[k] - o[k])
    if o["sections"] < s["sections"]:
        put("sections", [f"{s['sections']} -> {o['sections']}"], s["sections"] - o["sections"])
    if o["tracked"] < s["tracked"]:
        put("tracked deletions", [f"{s['tracked']} -> {o['tracked']} characters"], s["tracked"] - o["tracked"])
    for k in ("charts", "diagrams", "equations"):
        if o["graphics"][k] < s["graphics"][k]:
            put(f"expected: {k}", [], s["graphics"][k] - o["graphics"][k])
    return lost


def run(cmd, timeout):
    try:
        r = subprocess.run(cmd, capture_output=True, timeout=timeout)
        return r.returncode == 0
    except subprocess.TimeoutExpired:
        return False


def lo_opens(path):
    with tempfile.TemporaryDirectory() as tmp:
        if not run(["soffice", "--headless", "--norestore", f"-env:UserInstallation=file://{tmp}/profile",
                    "--convert-to", "pdf", "--outdir", tmp, path], 120):
            return False
        pdf = os.path.join(tmp, os.path.splitext(os.path.basename(path))[0] + ".pdf")
        return os.path.exists(pdf) and os.path.getsize(pdf) > 0


def check(job):
    name, with_lo = job
    src = os.path.join(a.corpus, name)
    stem = os.path.splitext(name)[0]
    out = os.path.join(a.out, stem + ".docx")
    if a.reuse:
        if not os.path.exists(out):
            return name, {"convert failed": (1, ["no save in --out"])}
    elif a.to != "docx":
        mid = os.path.join(a.out, stem + "." + a.to)
        if not run([a.quarn, "convert", src, mid], a.timeout):
            return name, {"convert failed": (1, [a.to])}
    src_for_out = mid if a.to != "docx" and not a.reuse else src
    if not a.reuse and (not run([a.quarn, "convert", src_for_out, out], a.timeout) or not os.path.exists(out)):
        return name, {"convert failed": (1, [])}
    try:
        s = facts(src)
    except Exception as e:  # a source this sweep cannot read is not the writer's fault
        return name, {"source unreadable": (1, [str(e)[:90]])}
    try:
        o = facts(out)
    except Exception as e:
        return name, {"save unreadable": (1, [str(e)[:90]])}
    lost = compare(s, o)
    try:
        import docx
        docx.Document(out)
    except Exception as e:
        lost["opens: python-docx"] = (1, [str(e)[:90]])
    if with_lo and not lo_opens(out):
        lost["opens: LibreOffice"] = (1, [])
    return name, lost


def main():
    os.makedirs(a.out, exist_ok=True)
    names = sorted(n for n in os.listdir(a.corpus) if n.lower().endswith(".docx") and (not a.only or a.only in n))
    rnd = random.Random(1)
    if a.sample:
        names = sorted(rnd.sample(names, min(a.sample, len(names))))
    lo = set(rnd.sample(names, min(a.soffice, len(names))))
    results = {}
    # Processes, not threads: python-docx and the XML parsing are not safe to share between threads.
    with cf.ProcessPoolExecutor(a.jobs) as ex:
        for name, lost in ex.map(check, [(n, n in lo) for n in names]):
            results[name] = lost
    faults = lambda lost: {k: v for k, v in lost.items() if not k.startswith("expected")}
    weight = lambda lost: (len(faults(lost)), sum(v[0] for v in faults(lost).values()))
    for name in sorted(results, key=lambda n: weight(results[n]), reverse=True):
        lost = results[name]
        if not lost:
            continue
        print(name)
        for k, (n, ex) in sorted(lost.items(), key=lambda kv: (kv[0].startswith("expected"), kv[0])):
            print(f"  {k:40} {n:6}  {' | '.join(ex)}")
    by_kind, items = collections.Counter(), collections.Counter()
    for lost in results.values():
        for k, (n, _) in lost.items():
            by_kind[k] += 1
            items[k] += n
    print(f"\nsummary over {len(results)} files: {sum(1 for l in results.values() if faults(l))} with a loss, "
          f"{sum(1 for l in results.values() if l and not faults(l))} with only expected losses")
    for k in sorted(by_kind, key=lambda k: (k.startswith("expected"), -by_kind[k])):
        print(f"  {k:40} {by_kind[k]:4} files {items[k]:7} items")
    if lo:
        print(f"  LibreOffice opened {len(lo) - by_kind['opens: LibreOffice']} of {len(lo)} saves")
    if a.json:
        with open(a.json, "w") as f:
            json.dump(results, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    sys.exit(main())

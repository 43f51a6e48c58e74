#!/usr/bin/python3
"""Opt-in round-trip check of DOCX saving over a folder of documents (the shared corpus by default).

For each FILE.docx: `quarn convert FILE.docx A.docx`, then `quarn convert A.docx B.docx`, and
  fixed    the second save equals the first (document, styles, numbering, header and footer parts);
           otherwise "drift", and the detail names the first part that differs with the text
           around the first difference in each save, "drift part: ...first... | ...second..."
  same     python-docx reads A with the source's paragraph texts, style names of the paragraphs,
           table count and section count
  lost     what python-docx sees in the source but not in A, for the first few differences
  lo       with --soffice: LibreOffice headless renders the source and A to PDF; their page counts
           and the similarity of their texts (pdftotext), "lo=pages/pages,text%"
The last line sums up. The saved files are kept in OUT_DIR (default /tmp/docx-roundtrip), so
`../shared/tools/fidelity.py OUT_DIR --reference ../shared/corpus/docx-reference` can compare
how LibreOffice renders them with the originals' references.

Usage (from the project root, after `./quarn --version` built the release host):
  /usr/bin/python3 scripts/docx_roundtrip.py [CORPUS_DIR] [--only SUBSTRING] [--out OUT_DIR] [--jobs 2] [--list]
                                             [--soffice]
"""
import argparse
import concurrent.futures as cf
import difflib
import tempfile
import os
import subprocess
import sys
import zipfile

import docx

root = os.getcwd()
# The shared corpus beside the checkout, or two levels up from a worktree of it.
corpus = next((c for c in (os.path.join(root, *[".."] * up, "shared", "corpus", "docx") for up in (1, 2))
               if os.path.isdir(c)), os.path.join(root, "..", "shared", "corpus", "docx"))
ap = argparse.ArgumentParser()
ap.add_argument("corpus", nargs="?", default=corpus)
ap.add_argument("--only")
ap.add_argument("--out", default="/tmp/docx-roundtrip")
ap.add_argument("--jobs", type=int, default=2)
ap.add_argument("--timeout", type=int, default=120)
ap.add_argument("--list", action="store_true")
ap.add_argument("--soffice", action="store_true")
ap.add_argument("--quarn", default=os.path.join(root, "build", "release", "apps", "quarn", "quarn"))
a = ap.parse_args()
os.makedirs(os.path.join(a.out, "second"), exist_ok=True)


def convert(src, dst):
    try:
        r = subprocess.run([a.quarn, "convert", src, dst], capture_output=True, timeout=a.timeout)
        return r.returncode == 0 and os.path.exists(dst)
    except subprocess.TimeoutExpired:
        return False


def lo_render(path):
    """LibreOffice's PDF of a document: (pages, words), or None."""
    with tempfile.TemporaryDirectory() as tmp:
        try:
            subprocess.run(["soffice", "--headless", "--norestore", f"-env:UserInstallation=file://{tmp}/profile",
                            "--convert-to", "pdf", "--outdir", tmp, path], capture_output=True, timeout=a.timeout)
        except subprocess.TimeoutExpired:
            return None
        pdf = os.path.join(tmp, os.path.splitext(os.path.basename(path))[0] + ".pdf")
        if not os.path.exists(pdf):
            return None
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        pages = next((int(l.split()[-1]) for l in info.splitlines() if l.startswith("Pages:")), 0)
        words = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout.split()[:20000]
        return pages, words


def parts(path):
    with zipfile.ZipFile(path) as z:
        return {n: z.read(n) for n in z.namelist()
                if n.startswith("word/") and n.endswith(".xml") and n.split("/")[-1].split(".")[0].rstrip("0123456789")
                in ("document", "styles", "numbering", "header", "footer", "footnotes", "endnotes")}


def first_difference(a, b):
    """Where two saves' parts first differ: the part and some text of each around it."""
    for name in sorted(set(a) | set(b)):
        x, y = a.get(name), b.get(name)
        if x == y:
            continue
        if x is None or y is None:
            return f"drift {name}: only in the {'second' if x is None else 'first'} save"
        at = next((i for i, (p, q) in enumerate(zip(x, y)) if p != q), min(len(x), len(y)))
        around = lambda t: t[max(0, at - 60):at + 60].decode("utf-8", "replace").replace("\n", " ")
        return f"drift {name}: ...{around(x)}... | ...{around(y)}..."
    return ""


def view(path):
    d = docx.Document(path)
    paras = [(p.text, p.style.name if p.style is not None else None) for p in d.paragraphs]
    return paras, len(d.tables), len(d.sections)


def check(name):
    src = os.path.join(a.corpus, name)
    first = os.path.join(a.out, name)
    second = os.path.join(a.out, "second", name)
    if not convert(src, first):
        return name, "refused", ""
    if not convert(first, second):
        return name, "reload", ""
    saved, again = parts(first), parts(second)
    fixed = saved == again
    drift = "" if fixed else first_difference(saved, again)
    try:
        s, o = view(src), view(first)
    except Exception as e:  # python-docx refuses the source or ours
        return name, "fixed" if fixed else "drift", "; ".join(x for x in (f"python-docx: {e}"[:200], drift) if x)
    lost = []
    if s[2] != o[2]:
        lost.append(f"sections {s[2]} -> {o[2]}")
    if s[1] != o[1]:
        lost.append(f"tables {s[1]} -> {o[1]}")
    if [t for t, _ in s[0]] != [t for t, _ in o[0]]:
        lost.append(f"paragraph texts ({len(s[0])} -> {len(o[0])})")
    styles = [(t, st) for (t, st), (_, so) in zip(s[0], o[0]) if st != so]
    if styles:
        lost.append(f"{len(styles)} paragraph styles, e.g. {styles[0]}")
    if a.soffice:
        ls, lo = lo_render(src), lo_render(first)
        if ls and lo:
            ratio = difflib.SequenceMatcher(None, ls[1], lo[1], autojunk=False).ratio()
            if ls[0] != lo[0] or ratio < 0.99:
                lost.append(f"lo={lo[0]}/{ls[0]},{100 * ratio:.0f}%")
    state = ("fixed" if fixed else "drift") + ("+same" if not lost else "")
    return name, state, "; ".join(lost)[:300] + ("; " if lost and drift else "") + drift


names = sorted(n for n in os.listdir(a.corpus) if n.lower().endswith(".docx") and (not a.only or a.only in n))
counts = {}
with cf.ThreadPoolExecutor(a.jobs) as ex:
    for name, state, detail in ex.map(check, names):
        counts[state] = counts.get(state, 0) + 1
        if a.list or (state != "fixed+same" and detail):
            print(f"{state:12} {name}  {detail}")
print("summary: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items())) + f" of {len(names)}")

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
  edit     with --edit (under an X server, e.g. `xvfb-run -a`, with xdotool): the file opened in
           `quarn edit` and saved there with Ctrl+S, unchanged; "edit differs: PARTS" when that
           save is not A byte for byte (the editor and convert save through one document service)
The last line sums up. The saved files are kept in OUT_DIR (default /tmp/docx-roundtrip), so
`../shared/tools/fidelity.py OUT_DIR --reference ../shared/corpus/docx-reference` can compare
how LibreOffice renders them with the references of the files they came from.

Usage (from the project root, after `./quarn --version` built the release host):
  /usr/bin/python3 scripts/docx_roundtrip.py [CORPUS_DIR] [--only SUBSTRING] [--out OUT_DIR] [--jobs 2] [--list]
                                             [--soffice] [--edit]
"""
import argparse
import concurrent.futures as cf
import difflib
import tempfile
import os
import shutil
import subprocess
import sys
import threading
import time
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
ap.add_argument("--edit", action="store_true")
ap.add_argument("--quarn", default=os.path.join(root, "build", "release", "apps", "quarn", "quarn"))
a = ap.parse_args()
for sub in ("second", "edit"):
    os.makedirs(os.path.join(a.out, sub), exist_ok=True)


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


edit_lock = threading.Lock()  # one editor window at a time: the keys go to the focused window


def edit_save(src, dst):
    """Opens a writable copy of src in `quarn edit`, presses Ctrl+S and returns the saved path,
    or None when the editor saved nothing within the timeout."""
    shutil.copyfile(src, dst)
    os.chmod(dst, 0o644)
    before = os.stat(dst).st_mtime_ns
    with edit_lock, tempfile.TemporaryFile("w+") as log:
        p = subprocess.Popen([a.quarn, "edit", dst, "--no-ribbon", "--size", "800x600", "--keep-open"],
                             stdout=log, stderr=subprocess.STDOUT)
        try:
            deadline = time.time() + a.timeout
            while time.time() < deadline:
                log.seek(0)
                if "shown" in log.read():
                    break
                time.sleep(0.1)
            wid = subprocess.run(["xdotool", "search", "--sync", "--name", os.path.basename(dst)],
                                 capture_output=True, text=True, timeout=30).stdout.split()
            if not wid:
                return None
            subprocess.run(["xdotool", "windowfocus", "--sync", wid[0]], capture_output=True, timeout=30)
            subprocess.run(["xdotool", "mousemove", "--window", wid[0], "400", "300", "click", "1"],
                           capture_output=True, timeout=30)
            subprocess.run(["xdotool", "key", "ctrl+s"], capture_output=True, timeout=30)
            while time.time() < deadline and os.stat(dst).st_mtime_ns == before:
                time.sleep(0.2)
            time.sleep(0.5)  # the save replaces the file when complete
        finally:
            p.kill()
            p.wait()
    return dst if os.stat(dst).st_mtime_ns != before else None


def all_parts(path):
    with zipfile.ZipFile(path) as z:
        return {n: z.read(n) for n in z.namelist()}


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
    if a.edit:
        edited = edit_save(src, os.path.join(a.out, "edit", name))
        if not edited:
            lost.append("edit saved nothing")
        else:
            x, y = all_parts(first), all_parts(edited)
            differ = sorted(n for n in set(x) | set(y) if x.get(n) != y.get(n))
            if differ:
                lost.append("edit differs: " + ", ".join(differ)[:120])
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

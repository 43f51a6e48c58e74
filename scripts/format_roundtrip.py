#!/usr/bin/python3
"""Opt-in check that saving in another format, and reading it back, keeps what a DOCX load held.

For each FILE.docx of a folder (the shared corpus by default):
  docx   quarn convert FILE.docx A.docx                      (the reference of the paths below)
  rtf    quarn convert FILE.docx X.rtf, then X.rtf  -> B.docx
  html   quarn convert FILE.docx X.html, then X.html -> B.docx
  dd     quarn convert A.docx A2.docx                       (a second DOCX save of our own file)
and readers of our RTF (the figure is the body's words against A.docx, nothing else):
  rtf-pd   pandoc -f rtf X.rtf -o B.docx
  rtf-lo   LibreOffice headless --convert-to docx of X.rtf
and, with --producers, files other programs made of FILE.docx, read by quarn and saved as DOCX:
  lo-rtf, lo-odt, lo-doc, lo-html   LibreOffice headless --convert-to of FILE.docx
  pd-rtf, pd-html                   pandoc of FILE.docx
whose reference is what that program itself keeps (LibreOffice's own DOCX save of FILE.docx, pandoc's
DOCX writer of FILE.docx), so its own losses are not counted against quarn.

Every package is measured the same way, straight from its XML: the words of the body (deleted text
counted too, and a drawing's fallback copy once), of the notes and of the headers and footers; the
counts of tables, cells, numbered paragraphs, note references, pictures, hyperlinks, bookmarks,
insertions and deletions and comments. The docx path
is measured against FILE.docx itself; the others against their reference. A measure that falls short
is a loss ("words" when fewer than 98% of the reference's words remain, a count when it drops), a
failed or timed-out command is a failure, and a command that exits 0 without writing is "silent".
The .doc reader is expected to drop tables (a design choice), so tables and cells are not counted on
lo-doc.

Prints one line per file and path that lost something, then a table: for each path, how many files lost
each measure. Intermediate files stay in OUT (default /tmp/format-roundtrip).

Usage (from the project root, after building the release host):
  /usr/bin/python3 scripts/format_roundtrip.py [CORPUS_DIR] [--only SUBSTR] [--limit N] [--jobs 2]
        [--paths docx,rtf,html,dd,rtf-pd,rtf-lo] [--producers] [--quarn PATH] [--out OUT] [--timeout 60]
"""
import argparse
import collections
import concurrent.futures as cf
import os
import re
import shutil
import subprocess
import sys
import zipfile

from lxml import etree

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def q(tag):
    return "{%s}%s" % (W, tag)


WORD = re.compile(r"\w+", re.UNICODE)
MEASURES = ["words", "note-words", "hf-words", "tables", "cells", "numbered", "notes", "pictures",
            "hyperlinks", "bookmarks", "revisions", "comments"]


def words_of(root):
    """The words of root's text, the runs of a paragraph joined first (a word may span runs)."""
    parts = []
    for ev, el in etree.iterwalk(root, events=("start", "end")):
        if ev == "start" and el.tag in (q("t"), q("delText")) and el.text:
            parts.append(el.text)
        elif ev == "start" and el.tag in (q("tab"), q("br"), q("cr")):
            parts.append(" ")
        elif ev == "end" and el.tag == q("p"):
            parts.append("\n")
    return WORD.findall("".join(parts).lower())


def measure(path):
    """The measures of one package, or None when it is not a readable package."""
    try:
        z = zipfile.ZipFile(path)
    except Exception:
        return None
    names = z.namelist()

    def xml(name):
        try:
            return etree.fromstring(z.read(name), etree.XMLParser(huge_tree=True, recover=True))
        except Exception:
            return None

    doc_name = next((n for n in names if re.fullmatch(r"word/document\d*\.xml", n)), None)
    doc = xml(doc_name) if doc_name else None
    if doc is None:
        return None
    # A drawing's older form beside it (a text box's text in both) is one content, counted once.
    for part in [doc]:
        for fb in list(part.iter("{http://schemas.openxmlformats.org/markup-compatibility/2006}Fallback")):
            fb.getparent().remove(fb)
    m = {}
    body = doc.find(q("body"))
    if body is None:
        body = doc
    m["words"] = collections.Counter(words_of(body))
    notes = collections.Counter()
    for part in ("word/footnotes.xml", "word/endnotes.xml"):
        if part in names:
            root = xml(part)
            if root is None:
                continue
            for note in root:
                if note.get(q("type")) in ("separator", "continuationSeparator", "continuationNotice"):
                    continue
                notes.update(words_of(note))
    m["note-words"] = notes
    # Headers and footers are compared as sets of words: one program writes an even or first-page
    # header that another leaves to the default.
    hf = set()
    for n in names:
        if re.fullmatch(r"word/(header|footer)\d*\.xml", n):
            root = xml(n)
            if root is not None:
                hf.update(words_of(root))
    m["hf-words"] = collections.Counter({w: 1 for w in hf})

    def count(root, *tags):
        return sum(1 for t in tags for _ in root.iter(t))

    m["tables"] = count(body, q("tbl"))
    m["cells"] = count(body, q("tc"))
    m["numbered"] = sum(1 for p in body.iter(q("p"))
                        if p.find("%s/%s" % (q("pPr"), q("numPr"))) is not None
                        and p.find("%s/%s/%s" % (q("pPr"), q("numPr"), q("numId"))) is not None
                        and p.find("%s/%s/%s" % (q("pPr"), q("numPr"), q("numId"))).get(q("val")) != "0")
    m["notes"] = count(body, q("footnoteReference"), q("endnoteReference"))
    pics = 0
    for el in body.iter():
        tag = el.tag if isinstance(el.tag, str) else ""
        if tag.endswith("}blip") and el.get("{%s}embed" % R):
            pics += 1
        elif tag.endswith("}imagedata") and el.get("{%s}id" % R):
            pics += 1
    m["pictures"] = pics
    links = count(body, q("hyperlink"))
    for el in body.iter(q("instrText")):
        if el.text and "HYPERLINK" in el.text:
            links += 1
    for el in body.iter(q("fldSimple")):
        if "HYPERLINK" in (el.get(q("instr")) or ""):
            links += 1
    m["hyperlinks"] = links
    m["bookmarks"] = len({b.get(q("name")) for b in body.iter(q("bookmarkStart"))
                          if b.get(q("name")) and b.get(q("name")) != "_GoBack"})
    m["revisions"] = count(body, q("ins"), q("del"))
    m["comments"] = count(body, q("commentReference"))
    return m


def losses(ref, got, skip=()):
    out = []
    for k in MEASURES:
        if k in skip:
            continue
        a, b = ref[k], got[k]
        if isinstance(a, collections.Counter):
            total = sum(a.values())
            if total == 0:
                continue
            kept = sum((a & b).values())
            if kept < 0.98 * total:
                missing = list((a - b).elements())[:6]
                out.append((k, "%d/%d %s" % (kept, total, " ".join(missing))))
        elif b < a:
            out.append((k, "%d/%d" % (b, a)))
    return out


def run(cmd, timeout):
    try:
        r = subprocess.run(cmd, capture_output=True, timeout=timeout)
        return r.returncode, r.stderr.decode(errors="replace").strip().splitlines()[-1:] or [""]
    except subprocess.TimeoutExpired:
        return "timeout", [""]


class Job:
    def __init__(self, a, src):
        self.a = a
        self.src = src
        self.name = os.path.splitext(os.path.basename(src))[0]
        self.dir = os.path.join(a.out, re.sub(r"[^\w.-]", "_", self.name))
        os.makedirs(self.dir, exist_ok=True)

    def p(self, leaf):
        return os.path.join(self.dir, leaf)

    def quarn(self, src, dst):
        """Converts; returns None when dst was written, else the kind of failure."""
        if os.path.exists(dst):
            os.remove(dst)
        rc, err = run([self.a.quarn, "convert", src, dst], self.a.timeout)
        if rc == "timeout":
            return "timeout"
        if rc != 0:
            return "failed: " + err[0][:80]
        if not os.path.exists(dst) or os.path.getsize(dst) == 0:
            return "silent: exit 0 without output"
        return None

    def path(self, label, steps, ref, skip=()):
        """Runs the conversions in steps (pairs of source and destination); measures the last."""
        for s, d in steps:
            if not os.path.exists(s):
                return label, [("missing", "no input " + os.path.basename(s))]
            fail = self.quarn(s, d)
            if fail:
                return label, [("failure", "%s -> %s %s" % (os.path.basename(s), os.path.basename(d), fail))]
        got = measure(steps[-1][1])
        if got is None:
            return label, [("failure", "unreadable " + os.path.basename(steps[-1][1]))]
        return label, losses(ref, got, skip)

    def external(self, label, src, cmd, made, ref, skip=()):
        """Another program's conversion of src, a file of ours, measured against ref."""
        if not os.path.exists(src):
            return label, [("missing", "no input")]
        if os.path.exists(made):
            os.remove(made)
        rc, err = run(cmd, max(self.a.timeout, 120))
        if rc == "timeout" or rc != 0 or not os.path.exists(made):
            return label, [("failure", "%s %s" % (rc, err[0][:80]))]
        got = measure(made)
        if got is None:
            return label, [("failure", "unreadable " + os.path.basename(made))]
        return label, losses(ref, got, skip)

    def go(self):
        res = []
        src_m = measure(self.src)
        if src_m is None:
            return self.name, [("source", [("skipped", "source unreadable")])]
        A = self.p("a.docx")
        paths = self.a.paths
        if "docx" in paths or "dd" in paths:
            res.append(self.path("docx", [(self.src, A)], src_m))
        a_m = measure(A) if os.path.exists(A) else None
        ref = a_m or src_m
        if "dd" in paths and a_m is not None:
            res.append(self.path("dd", [(A, self.p("a2.docx"))], a_m))
        if "rtf" in paths:
            res.append(self.path("rtf", [(self.src, self.p("x.rtf")), (self.p("x.rtf"), self.p("rtf.docx"))], ref))
        rtf = self.p("x.rtf")
        if ("rtf-pd" in paths or "rtf-lo" in paths) and "rtf" not in paths:
            self.quarn(self.src, rtf)
        words_only = tuple(k for k in MEASURES if k != "words")
        if "rtf-pd" in paths and shutil.which("pandoc"):
            res.append(self.external("rtf-pd", rtf, ["pandoc", "-f", "rtf", rtf, "-o", self.p("rtf-pd.docx")],
                                     self.p("rtf-pd.docx"), ref, words_only))
        if "rtf-lo" in paths and shutil.which("soffice"):
            tmp = self.p("rtf-lo")
            os.makedirs(tmp, exist_ok=True)
            profile = "file://" + os.path.abspath(self.p("lo-profile"))
            res.append(self.external("rtf-lo", rtf, ["soffice", "--headless", "--norestore",
                                                "-env:UserInstallation=" + profile, "--convert-to", "docx",
                                                "--outdir", tmp, rtf], os.path.join(tmp, "x.docx"), ref,
                                     words_only))
        if "html" in paths:
            res.append(self.path("html", [(self.src, self.p("x.html")), (self.p("x.html"), self.p("html.docx"))],
                                 ref))
        if self.a.producers:
            res.extend(self.producers())
        return self.name, res

    def producers(self):
        res = []
        lo_ref_path = self.p("lo.docx")
        lo = {"rtf": "lo.rtf", "odt": "lo.odt", "doc": "lo.doc", "html": "lo.html", "docx": "lo.docx"}
        tmp = self.p("lo-out")
        os.makedirs(tmp, exist_ok=True)
        profile = "file://" + os.path.abspath(self.p("lo-profile"))
        src_copy = self.p("in.docx")
        shutil.copyfile(self.src, src_copy)
        for ext, leaf in lo.items():
            filt = {"html": "html:HTML (StarWriter)"}.get(ext, ext)
            run(["soffice", "--headless", "--norestore", "-env:UserInstallation=" + profile, "--convert-to",
                 filt, "--outdir", tmp, src_copy], max(self.a.timeout, 120))
            made = os.path.join(tmp, "in." + ext)
            # A page stays beside the pictures LibreOffice wrote for it.
            if os.path.exists(made) and ext != "html":
                os.replace(made, self.p(leaf))
        lo["html"] = os.path.join("lo-out", "in.html")
        lo_ref = measure(lo_ref_path)
        if lo_ref is not None:
            for ext in ("rtf", "odt", "doc", "html"):
                skip = ("tables", "cells") if ext == "doc" else ()
                res.append(self.path("lo-" + ext, [(self.p(lo[ext]), self.p("lo-%s.docx" % ext))], lo_ref, skip))
        if shutil.which("pandoc"):
            pd_ref_path = self.p("pd.docx")
            run(["pandoc", self.src, "-o", pd_ref_path], self.a.timeout)
            pd_ref = measure(pd_ref_path)
            if pd_ref is not None:
                for ext in ("rtf", "html"):
                    made = self.p("pd." + ext)
                    # Pictures inside the page (data: addresses), so the page is whole by itself.
                    run(["pandoc", "-s", "--self-contained", self.src, "-o", made], self.a.timeout)
                    res.append(self.path("pd-" + ext, [(made, self.p("pd-%s.docx" % ext))], pd_ref))
        return res


def main():
    root = os.getcwd()
    corpus = next((c for c in (os.path.join(root, *[".."] * up, "shared", "corpus", "docx") for up in (1, 2))
                   if os.path.isdir(c)), os.path.join(root, "..", "shared", "corpus", "docx"))
    ap = argparse.ArgumentParser()
    ap.add_argument("corpus", nargs="?", default=corpus)
    ap.add_argument("--only")
    ap.add_argument("--limit", type=int)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--timeout", type=int, default=60)
    ap.add_argument("--paths", default="docx,rtf,html,dd")
    ap.add_argument("--producers", action="store_true")
    ap.add_argument("--out", default="/tmp/format-roundtrip")
    ap.add_argument("--quarn", default=os.path.join(root, "build", "release", "apps", "quarn", "quarn"))
    a = ap.parse_args()
    a.paths = set(a.paths.split(","))
    if os.path.isdir(a.corpus):
        files = sorted(os.path.join(a.corpus, f) for f in os.listdir(a.corpus) if f.lower().endswith(".docx"))
    else:
        files = [a.corpus]
    if a.only:
        files = [f for f in files if a.only in os.path.basename(f)]
    if a.limit:
        files = files[:a.limit]
    os.makedirs(a.out, exist_ok=True)
    table = collections.defaultdict(collections.Counter)
    tried = collections.Counter()
    with cf.ThreadPoolExecutor(a.jobs) as ex:
        for name, res in ex.map(lambda f: Job(a, f).go(), files):
            for label, lost in res:
                tried[label] += 1
                for kind, detail in lost:
                    table[label][kind] += 1
                    print("%-50s %-8s %-10s %s" % (name[:50], label, kind, detail), flush=True)
    kinds = ["failure"] + MEASURES
    print("\n%-8s %6s " % ("path", "files") + " ".join("%6s" % k[:6] for k in kinds))
    for label in sorted(tried):
        print("%-8s %6d " % (label, tried[label]) + " ".join("%6d" % table[label][k] for k in kinds))
    print("TOTAL losses %d" % sum(sum(c.values()) for c in table.values()))


if __name__ == "__main__":
    sys.exit(main())

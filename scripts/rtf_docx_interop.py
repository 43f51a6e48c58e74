#!/usr/bin/env python3
"""Opt-in check that other programs read the RTF we write of DOCX documents.

Every DOCX fixture in tests/data/docx is converted by ./quarn (build/test) to RTF and to text.
LibreOffice, pandoc and unrtf (each when installed) then read our RTF: their words must be those
of our own text export (LibreOffice's as it saves them in DOCX, where list labels and note marks
are not text), and LibreOffice must find as many sections as the DOCX file holds (it
saves our RTF as DOCX, whose section breaks are counted). Prints one line per fixture and reader;
exits non-zero when a reader differs.

    python3 scripts/rtf_docx_interop.py [--quarn PATH] [FILTER]
"""
import argparse
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def key(text):
    """The text without white space, list labels, bullets and table rules."""
    text = re.sub(r"(?m)^\s*(\d+|[a-zA-Z]|[ivxIVX]+)[.)]\s", "", text)
    text = re.sub(r"\[\^?\d+\]:?", "", text)  # note marks of plain-text exports
    text = text.replace("[image]", "")  # pictures in plain-text exports
    return "".join(c for c in text if not c.isspace() and c not in "\u2022\u2013\u00b7\uf0b7\uf0a7|+-=*_#>\ufeff")


def note_keys(path):
    """The keyed text of each footnote and endnote of a DOCX file: readers put notes inline, at
    the end or apart, so the body is compared without them (the notes are checked as notes by the
    RTF test suite)."""
    keys = []
    with zipfile.ZipFile(path) as z:
        for part in ("word/footnotes.xml", "word/endnotes.xml"):
            if part not in z.namelist():
                continue
            xml = z.read(part).decode("utf-8", "replace")
            for m in re.finditer(r'(?s)<w:(?:footnote|endnote)\b([^>]*)>(.*?)</w:(?:footnote|endnote)>', xml):
                if re.search(r'w:type="(separator|continuationSeparator|continuationNotice)"', m.group(1)):
                    continue
                text = "".join(re.findall(r"<w:t(?:\s[^>]*)?>([^<]*)</w:t>", m.group(2)))
                if key(html.unescape(text)):
                    keys.append(key(html.unescape(text)))
    return keys


def without_notes(keyed, notes):
    for n in notes:
        keyed = keyed.replace(n, "", 1)
    return keyed


def sections_of_docx(path):
    with zipfile.ZipFile(path) as z:
        xml = z.read("word/document.xml").decode("utf-8", "replace")
    return max(1, len(re.findall(r"<w:sectPr[ >]", xml)))


def has_page_fields(path):
    """Whether the body shows page numbers through fields. pandoc drops the results of these
    fields from every RTF (LibreOffice's own included), so with it such a body is compared
    without digits."""
    with zipfile.ZipFile(path) as z:
        xml = z.read("word/document.xml").decode("utf-8", "replace")
    return re.search(r'(w:instr="|<w:instrText[^>]*>)\s*(PAGE|NUMPAGES|SECTIONPAGES)\b', xml) is not None


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=300, **kw)


def body_text_of_docx(path):
    """The text of the body as the file stores it: list labels and note marks are not text there
    (LibreOffice's own text export prints both, which our text export does not). Text boxes are
    left out as both text exports leave them out."""
    with zipfile.ZipFile(path) as z:
        xml = z.read("word/document.xml").decode("utf-8", "replace")
    xml = re.sub(r"(?s)<mc:Fallback>.*?</mc:Fallback>|<w:txbxContent>.*?</w:txbxContent>", "", xml)
    parts = re.findall(r"<w:t(?:\s[^>]*)?>([^<]*)</w:t>|(</w:p>)", xml)
    return html.unescape("".join(text or "\n" for text, _ in parts))


def libreoffice(rtf, work):
    """LibreOffice reads our RTF and saves it as DOCX: its body text and its sections."""
    profile = "file://" + os.path.join(work, "profile")
    out = os.path.join(work, "lo")
    base = os.path.splitext(os.path.basename(rtf))[0]
    run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "docx:MS Word 2007 XML",
         "--outdir", out, rtf])
    docx = os.path.join(out, base + ".docx")
    return body_text_of_docx(docx), sections_of_docx(docx)


def pandoc(rtf):
    return run(["pandoc", "-f", "rtf", "-t", "plain", "--wrap=none", rtf]).stdout


def unrtf(rtf):
    # Its HTML mode writes characters beyond ASCII as entities; the tags and the head go.
    page = run(["unrtf", "--html", "--nopict", rtf]).stdout
    page = re.sub(r"(?s)<head>.*?</head>|<!--.*?-->", "", page)
    return html.unescape(re.sub(r"<[^>]+>", "", page))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quarn", default=os.path.join(ROOT, "build/test/apps/quarn/quarn"))
    ap.add_argument("filter", nargs="?", default="")
    args = ap.parse_args()
    if not os.access(args.quarn, os.X_OK):
        sys.exit("build the quarn_cli target first (%s)" % args.quarn)
    readers = [name for name in ("soffice", "pandoc", "unrtf") if shutil.which(name)]
    if not readers:
        sys.exit("none of LibreOffice, pandoc and unrtf is installed")
    status = 0
    with tempfile.TemporaryDirectory() as work:
        docx_dir = os.path.join(ROOT, "tests/data/docx")
        for name in sorted(os.listdir(docx_dir)):
            if not name.endswith(".docx") or args.filter not in name:
                continue
            src = os.path.join(docx_dir, name)
            base = os.path.splitext(name)[0]
            rtf = os.path.join(work, base + ".rtf")
            txt = os.path.join(work, base + ".txt")
            if run([args.quarn, "convert", src, rtf]).returncode or run([args.quarn, "convert", src, txt]).returncode:
                print("FAILED  quarn       %s" % base)
                status = 1
                continue
            notes = note_keys(src)
            with open(txt, encoding="utf-8-sig", errors="replace") as f:
                want = without_notes(key(f.read()), notes)
            want_sections = sections_of_docx(src)
            for reader in readers:
                label = {"soffice": "LibreOffice"}.get(reader, reader)
                sections = None
                if reader == "soffice":
                    text, sections = libreoffice(rtf, work)
                elif reader == "pandoc":
                    text = pandoc(rtf)
                else:
                    text = unrtf(rtf)
                got = without_notes(key(text), notes)
                expected = want
                if reader == "pandoc" and has_page_fields(src):
                    got, expected = re.sub(r"\d", "", got), re.sub(r"\d", "", want)
                problems = []
                if got != expected:
                    at = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b),
                              min(len(got), len(expected)))
                    problems.append("text differs at %d: ours %r, theirs %r" % (at, expected[at:at + 30], got[at:at + 30]))
                if sections is not None and sections != want_sections:
                    problems.append("%d sections, the file has %d" % (sections, want_sections))
                print("%-7s %-11s %s%s" % ("DIFFERS" if problems else "ok", label, base,
                                          (": " + "; ".join(problems)) if problems else ""))
                status |= bool(problems)
    return status


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Opt-in check that other programs read the HTML we write of DOCX documents.

Every DOCX fixture in tests/data/docx (and tests/data/html/pandoc_picture_alt.docx) is converted
by ./quarn (build/test) to HTML and to text. LibreOffice (which saves our page as DOCX) and
pandoc (which reads it into its document tree) then read the page. Each must find our text (the
notes, headers, footers and text boxes the page adds are taken out first), every note's text,
the DOCX file's headings as headings and as many pictures as the file shows in its body (pandoc:
with an alt text where the file gives one). Prints one line per fixture and reader; exits
non-zero when a reader differs.

    python3 scripts/html_docx_interop.py [--quarn PATH] [FILTER]
"""
import argparse
import html
import json
import os
import re
import shutil
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rtf_docx_interop import ROOT, body_text_of_docx, key, note_keys, run  # noqa: E402


def part_keys(path):
    """The keyed text of headers, footers and text boxes, which the page shows and the text export
    does not."""
    keys = []
    with zipfile.ZipFile(path) as z:
        for name in z.namelist():
            xml = z.read(name).decode("utf-8", "replace") if name.endswith(".xml") else ""
            chunks = []
            if re.match(r"word/(header|footer)\d*\.xml$", name):
                chunks = re.findall(r"(?s)<w:p[ >].*?</w:p>", xml)
            elif name == "word/document.xml":
                # The reader takes a choice's fallback where it has one (the older drawing markup),
                # else the choice: the text boxes the page shows are that one's.
                xml = re.sub(r"(?s)<mc:Choice\b[^>]*>(?:(?!<mc:Choice\b).)*?</mc:Choice>(?=\s*<mc:Fallback>)", "", xml)
                xml = re.sub(r"(?s)</?mc:Fallback>", "", xml)
                for box in re.findall(r"(?s)<w:txbxContent>(.*?)</w:txbxContent>", xml):
                    chunks += re.findall(r"(?s)<w:p[ >].*?</w:p>", box)
            for c in chunks:
                k = key(html.unescape("".join(re.findall(r"<w:t(?:\s[^>]*)?>([^<]*)</w:t>", c))))
                if k:
                    keys.append(k)
    return keys


def headings_of_docx(path):
    with zipfile.ZipFile(path) as z:
        xml = z.read("word/document.xml").decode("utf-8", "replace")
    return len(re.findall(r'<w:pStyle w:val="(?:Heading|heading)\s?\d', xml))


def pictures_of_docx(path):
    """Pictures drawn in the body and the descriptions the file gives them."""
    with zipfile.ZipFile(path) as z:
        xml = z.read("word/document.xml").decode("utf-8", "replace")
    xml = re.sub(r"(?s)<mc:Fallback>.*?</mc:Fallback>", "", xml)
    blips = len(re.findall(r"<a:blip\b", xml)) + len(re.findall(r"<v:imagedata\b", xml))
    descr = [html.unescape(d) for d in re.findall(r'<wp:docPr\b[^>]*\bdescr="([^"]+)"', xml)]
    return blips, descr


def without(keyed, parts):
    for p in parts:
        keyed = keyed.replace(p, "", 1)
    return keyed


def marks_dropped(got, want):
    """got without the note marks the page shows as text (digits, superscript digits) where our
    text export has none."""
    out, j = [], 0
    for c in got:
        if j < len(want) and c == want[j]:
            out.append(c)
            j += 1
        elif not (c.isdigit() or c in "\u00b9\u00b2\u00b3\u2070\u2074\u2075\u2076\u2077\u2078\u2079"):
            out.append(c)
            j += 1
    return "".join(out)


def libreoffice(page, work):
    profile = "file://" + os.path.join(work, "profile")
    out = os.path.join(work, "lo")
    run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--infilter=HTML (StarWriter)",
         "--convert-to", "docx:MS Word 2007 XML", "--outdir", out, page])
    docx = os.path.join(out, os.path.splitext(os.path.basename(page))[0] + ".docx")
    with zipfile.ZipFile(docx) as z:
        xml = z.read("word/document.xml").decode("utf-8", "replace")
    heads = len(re.findall(r'<w:pStyle w:val="Heading\d', xml))
    pictures = len(re.findall(r"<a:blip\b", re.sub(r"(?s)<mc:Fallback>.*?</mc:Fallback>", "", xml)))
    return body_text_of_docx(docx), heads, pictures, []


def pandoc(page):
    tree = json.loads(run(["pandoc", "-f", "html", "-t", "json", page]).stdout)
    counts = {"Header": 0, "Image": 0}
    alts = []

    def walk(x):
        if isinstance(x, dict):
            if x.get("t") in counts:
                counts[x["t"]] += 1
            if x.get("t") == "Image":
                alts.append("".join(i.get("c", " ") if i.get("t") == "Str" else " " for i in x["c"][1]).strip())
            for v in x.values():
                walk(v)
        elif isinstance(x, list):
            for v in x:
                walk(v)

    walk(tree["blocks"])
    # The words in the tree's order (its plain-text writer draws tables line by line, mixing the
    # lines of neighbouring cells); pictures' alt texts are no text of the page.
    words = []

    def text_of(x):
        if isinstance(x, dict):
            if x.get("t") == "Str":
                words.append(x["c"])
            elif x.get("t") == "Code":
                words.append(x["c"][1])
            elif x.get("t") != "Image":
                for v in x.values():
                    text_of(v)
        elif isinstance(x, list):
            for v in x:
                text_of(v)

    text_of(tree["blocks"])
    return " ".join(words), counts["Header"], counts["Image"], alts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quarn", default=os.path.join(ROOT, "build/test/apps/quarn/quarn"))
    ap.add_argument("filter", nargs="?", default="")
    args = ap.parse_args()
    if not os.access(args.quarn, os.X_OK):
        sys.exit("build the quarn_cli target first (%s)" % args.quarn)
    readers = [name for name in ("soffice", "pandoc") if shutil.which(name)]
    if not readers:
        sys.exit("neither LibreOffice nor pandoc is installed")
    sources = [os.path.join(ROOT, "tests/data/docx", n) for n in sorted(os.listdir(os.path.join(ROOT, "tests/data/docx")))]
    sources.append(os.path.join(ROOT, "tests/data/html/pandoc_picture_alt.docx"))
    status = 0
    with tempfile.TemporaryDirectory() as work:
        for src in sources:
            base = os.path.splitext(os.path.basename(src))[0]
            if not src.endswith(".docx") or args.filter not in base:
                continue
            folder = os.path.join(work, base)
            os.makedirs(folder)
            page = os.path.join(folder, base + ".html")
            txt = os.path.join(work, base + ".txt")
            if run([args.quarn, "convert", src, page]).returncode or run([args.quarn, "convert", src, txt]).returncode:
                print("FAILED  quarn       %s" % base)
                status = 1
                continue
            notes = note_keys(src)
            parts = part_keys(src)
            with open(txt, encoding="utf-8-sig", errors="replace") as f:
                want = without(key(f.read()), notes)
            want_heads = headings_of_docx(src)
            want_pictures, descr = pictures_of_docx(src)
            for reader in readers:
                label = {"soffice": "LibreOffice"}.get(reader, reader)
                text, heads, pictures, alts = libreoffice(page, work) if reader == "soffice" else pandoc(page)
                keyed = key(text)
                problems = [("note %r missing" % n[:20]) for n in notes if n not in keyed]
                got = marks_dropped(without(without(keyed, notes), parts), want)
                if got != want:
                    at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
                    problems.append("text differs at %d: ours %r, theirs %r" % (at, want[at:at + 30], got[at:at + 30]))
                if heads != want_heads:
                    problems.append("%d headings, the file has %d" % (heads, want_heads))
                if pictures < want_pictures:
                    problems.append("%d pictures, the file shows %d" % (pictures, want_pictures))
                problems += ["alt text %r missing" % d for d in descr if reader == "pandoc" and d not in alts]
                print("%-7s %-11s %s%s" % ("DIFFERS" if problems else "ok", label, base,
                                          (": " + "; ".join(problems)) if problems else ""))
                status |= bool(problems)
    return status


if __name__ == "__main__":
    sys.exit(main())

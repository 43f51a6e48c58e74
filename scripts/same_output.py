#!/usr/bin/env python3
"""Checks that two builds of the command-line host write the same files.

    scripts/same_output.py --base OLD_QUARN --new NEW_QUARN [--formats pdf,docx,rtf,html]
                           [--every 10] [--jobs 2] [FILE ...]

Converts every FILE (default: every 10th DOCX of /work/shared/corpus/docx, sorted by name) to each
format with both hosts and compares what each wrote, file by file (an HTML page's pictures too),
after masking what depends on the clock: PDF and XMP dates and the PDF file identifier, the dates
of docProps/core.xml, RTF's \\creatim/\\revtim/\\printim groups, ISO dates in HTML. A DOCX is
compared part by part (the archive's own time stamps say nothing about the document). The exit
status of both runs must agree too, and so must the message of a failed one. Exit status 0 when
everything agrees, 1 otherwise; prints one line per difference and a summary.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = "/work/shared/corpus/docx"

PDF_MASKS = [
    (re.compile(rb"\(D:[0-9]{4,14}[^)]*\)"), b"(D:MASKED)"),
    (re.compile(rb"/ID\s*\[\s*<[0-9A-Fa-f]*>\s*<[0-9A-Fa-f]*>\s*\]"), b"/ID[<MASKED><MASKED>]"),
    (re.compile(rb"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?(Z|[+-][0-9]{2}:[0-9]{2})?"),
     b"DATE"),
]
TEXT_MASKS = [
    (re.compile(rb"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?(Z|[+-][0-9]{2}:[0-9]{2})?"),
     b"DATE"),
    (re.compile(rb"\{\\(creatim|revtim|printim|buptim)[^}]*\}"), b"{\\\\DATE}"),
]


def masked(path, data):
    if path.endswith(".pdf"):
        # Compressed object streams may hold the dates; uncompressed objects are what the writer
        # puts them in, and identical compressed bytes need no masking.
        for pattern, repl in PDF_MASKS:
            data = pattern.sub(repl, data)
        return data
    for pattern, repl in TEXT_MASKS:
        data = pattern.sub(repl, data)
    return data


def parts(path):
    """The files a conversion wrote, each as comparable pieces: a package part by part."""
    out = {}
    for folder, _, names in os.walk(path):
        for name in names:
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, path)
            if rel.endswith(".docx") and zipfile.is_zipfile(full):
                with zipfile.ZipFile(full) as z:
                    out[rel + "!order"] = "\n".join(z.namelist()).encode()
                    for info in z.infolist():
                        out[rel + "!" + info.filename] = masked(info.filename, z.read(info))
            else:
                with open(full, "rb") as f:
                    out[rel] = masked(rel, f.read())
    return out


def part_differences(first, second, only_first, only_second):
    """The pieces two conversions did not write alike, in order of name, each with how: only_first
    or only_second for a piece one of them did not write, "differs" for one both wrote unlike."""
    found = []
    for piece in sorted(set(first) | set(second)):
        if piece not in second:
            found.append((piece, only_first))
        elif piece not in first:
            found.append((piece, only_second))
        elif first[piece] != second[piece]:
            found.append((piece, "differs"))
    return found


def convert(host, source, fmt, folder):
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, "out." + fmt)
    env = dict(os.environ, FONTCONFIG_FILE=os.path.join(ROOT, "fonts", "fonts.conf"))
    try:
        r = subprocess.run([host, "convert", source, target], capture_output=True, env=env, timeout=600)
        status, message = r.returncode, r.stderr.decode("utf-8", "replace").strip()
    except subprocess.TimeoutExpired:
        status, message = "timeout", ""
    return status, message.replace(folder, "OUT")


def compare(args, source, fmt, work):
    name = os.path.basename(source)
    key = f"{name} -> {fmt}"
    base = os.path.join(work, "base", name, fmt)
    new = os.path.join(work, "new", name, fmt)
    sb, mb = convert(args.base, source, fmt, base)
    sn, mn = convert(args.new, source, fmt, new)
    diffs = []
    if sb != sn:
        diffs.append(f"{key}: exit status {sb} before, {sn} after")
    elif sb != 0 and mb != mn:
        diffs.append(f"{key}: message before: {mb!r}; after: {mn!r}")
    for piece, how in part_differences(parts(base), parts(new), "written only before", "written only after"):
        diffs.append(f"{key}: {piece} {how}")
    shutil.rmtree(base, ignore_errors=True)
    shutil.rmtree(new, ignore_errors=True)
    return sb == 0, diffs


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--base", required=True, help="the host before the change")
    p.add_argument("--new", required=True, help="the host after the change")
    p.add_argument("--formats", default="pdf,docx,rtf,html")
    p.add_argument("--every", type=int, default=10, help="take every Nth corpus file (default 10)")
    p.add_argument("--jobs", type=int, default=2)
    p.add_argument("files", nargs="*")
    args = p.parse_args()
    files = args.files
    if not files:
        corpus = sorted(f for f in os.listdir(CORPUS) if f.lower().endswith(".docx"))
        files = [os.path.join(CORPUS, f) for f in corpus[:: max(1, args.every)]]
    formats = [f.strip() for f in args.formats.split(",") if f.strip()]
    work = tempfile.mkdtemp(prefix="same_output_")
    total = ok = 0
    differences = []
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            jobs = [pool.submit(compare, args, os.path.abspath(f), fmt, work) for f in files for fmt in formats]
            for job in concurrent.futures.as_completed(jobs):
                converted, diffs = job.result()
                total += 1
                ok += converted
                for d in diffs:
                    print(d, flush=True)
                differences += diffs
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{total} conversions of {len(files)} files ({ok} succeeded with the base host): "
          f"{len(differences)} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())

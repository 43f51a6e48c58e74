#!/usr/bin/env python3
"""Checks that a batch worker, converting many documents one after another in one process, writes
each as the single convert writes it alone.

    scripts/batch_same_output.py [--host QUARN] [--to pdf] [--every 1] [--jobs 2] [--reverse]
                                 [FILE ...]

Converts every FILE (default: every DOCX of /work/shared/corpus/docx, sorted by name) twice: each
alone (`quarn convert FILE OUT`, a process for each file, --jobs at once), and all of them in a
single worker (`quarn convert --to EXT -j 1 --outdir DIR FILE...`), in the order given or, with
--reverse, in reverse as well (a second batch), so each document follows other ones. The outputs
are compared file by file after masking what depends on the clock (as scripts/same_output.py
does); a file that fails alone must fail in the batch too. A worker that crashed is named (its
file was retried in a new worker, so what followed it was not converted after what preceded it).
Prints one line per difference and a summary; exit status 0 when everything agrees, 1 otherwise.
Opt-in: it takes a few minutes on the whole corpus and is not part of ./test.sh.
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from same_output import CORPUS, ROOT, part_differences, parts  # noqa: E402


def environment():
    return dict(os.environ, FONTCONFIG_FILE=os.path.join(ROOT, "fonts", "fonts.conf"))


def alone(host, source, target):
    r = subprocess.run([host, "convert", source, target], capture_output=True, env=environment(), timeout=600)
    return r.returncode


def batch(host, files, ext, folder):
    """Converts FILES in one worker; returns the files whose worker died (they were retried)."""
    r = subprocess.run([host, "convert", "--to", ext, "-j", "1", "--outdir", folder] + files,
                       capture_output=True, env=environment(), timeout=3600)
    messages = r.stderr.decode("utf-8", "replace").splitlines()
    return [line for line in messages if line.endswith("trying it again in a new worker")]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--host", default=os.path.join(ROOT, "build", "release", "apps", "quarn", "quarn"),
                   help="the quarn program (default: the Release build ./quarn makes)")
    p.add_argument("--to", default="pdf", help="the output type (default pdf)")
    p.add_argument("--every", type=int, default=1, help="take every Nth corpus file (default 1)")
    p.add_argument("--jobs", type=int, default=2, help="single conversions at once (default 2)")
    p.add_argument("--reverse", action="store_true", help="also convert the files in reverse order")
    p.add_argument("files", nargs="*")
    args = p.parse_args()
    files = [os.path.abspath(f) for f in args.files]
    if not files:
        corpus = sorted(f for f in os.listdir(CORPUS) if f.lower().endswith(".docx"))
        files = [os.path.join(CORPUS, f) for f in corpus[:: max(1, args.every)]]
    stems = {}
    for f in files:
        stem = os.path.splitext(os.path.basename(f))[0]
        if stem in stems:
            sys.exit(f"{f} and {stems[stem]} would both be written as {stem}.{args.to}")
        stems[stem] = f
    work = tempfile.mkdtemp(prefix="batch_same_output_")
    differences = []
    try:
        single = os.path.join(work, "alone")
        os.makedirs(single)
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            status = dict(zip(stems, pool.map(
                lambda stem: alone(args.host, stems[stem], os.path.join(single, f"{stem}.{args.to}")), stems)))
        expected = parts(single)
        orders = [("in order", files)] + ([("in reverse", files[::-1])] if args.reverse else [])
        for label, order in orders:
            folder = os.path.join(work, "batch")
            shutil.rmtree(folder, ignore_errors=True)
            for line in batch(args.host, order, args.to, folder):
                print(f"{label}: {line}", flush=True)
            got = parts(folder) if os.path.isdir(folder) else {}
            found = [f"{label}: {piece}: {how}" for piece, how in
                     part_differences(expected, got, "written alone only", "written in the batch only")]
            for d in found:
                print(d, flush=True)
            differences += found
    finally:
        shutil.rmtree(work, ignore_errors=True)
    failed = sum(1 for s in status.values() if s != 0)
    print(f"{len(files)} files ({failed} failed alone), {len(orders)} batch order(s): {len(differences)} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())

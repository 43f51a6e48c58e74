#!/usr/bin/env python3
"""Damages the imported content (w:altChunk) of the chunk fixtures and converts each damaged file
with the command-line host: every conversion must end within the time limit with status 0 or a
clear error message, never a signal, a hang or memory exhaustion.

Each round takes one chunk part of a fixture (a nested Word package, a bare main document part, a
MIME HTML message, an HTML page) and flips a few bytes: in a nested package either the archive's
own bytes or the bytes of one part inside it (the package then written again, so its checksums
hold and the damage reaches the reader of the part). The outer package is written again around
the damaged part. Findings are kept in OUT with the host's output.

Usage: mutate_chunks.py [--quarn PATH] [--rounds N] [--seed S] [--out DIR]
"""

import argparse
import io
import os
import random
import resource
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
FIXTURES = os.path.join(ROOT, "tests", "data", "docx_read")
# The fixture and its chunk parts that are damaged.
TARGETS = [
    ("xml_docx_chunks.docx", "word/nested.docx"),
    ("xml_docx_chunks.docx", "word/chunk/part.xml"),
    ("xml_docx_chunks.docx", "word/chunk/_rels/part.xml.rels"),
    ("xml_alt_chunks.docx", "word/afchunk.mht"),
    ("xml_alt_chunks.docx", "word/chunk.html"),
    ("xml_docx_chunk_depth.docx", "word/level.docx"),
]
TIME_LIMIT = 20
MEMORY_LIMIT = 4 << 30


def read_zip(data):
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        return [(i, z.read(i.filename)) for i in z.infolist()]


def write_zip(entries):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for info, data in entries:
            z.writestr(info, data, compress_type=info.compress_type)
    return buf.getvalue()


def flip(data, rng):
    if not data:
        return data
    b = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        at = rng.randrange(len(b))
        choice = rng.random()
        if choice < 0.6:
            b[at] ^= 1 << rng.randrange(8)
        elif choice < 0.8:
            b[at] = rng.choice(b'<>"&=-\r\n\x00\xff09')
        else:
            # A span repeated or cut: lengths, boundaries and nesting go wrong.
            end = min(len(b), at + rng.randint(1, 64))
            if rng.random() < 0.5:
                b[at:at] = b[at:end] * rng.randint(1, 4)
            else:
                del b[at:end]
    return bytes(b)


def damage(part, data, rng):
    if data.startswith(b"PK\x03\x04") and rng.random() < 0.7:
        inner = read_zip(data)
        k = rng.randrange(len(inner))
        inner[k] = (inner[k][0], flip(inner[k][1], rng))
        return write_zip(inner)
    return flip(data, rng)


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quarn", default=os.path.join(ROOT, "quarn"))
    ap.add_argument("--rounds", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "mutate-chunks"))
    args = ap.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.out, exist_ok=True)
    fixtures = {name: read_zip(open(os.path.join(FIXTURES, name), "rb").read()) for name, _ in TARGETS}
    counts = {"ok": 0, "error": 0, "finding": 0}
    with tempfile.TemporaryDirectory() as tmp:
        src, pdf = os.path.join(tmp, "in.docx"), os.path.join(tmp, "out.pdf")
        for round_ in range(args.rounds):
            fixture, part = TARGETS[rng.randrange(len(TARGETS))]
            entries = [(i, damage(part, d, rng) if i.filename == part else d) for i, d in fixtures[fixture]]
            data = write_zip(entries)
            with open(src, "wb") as f:
                f.write(data)
            try:
                r = subprocess.run([args.quarn, "convert", src, pdf], capture_output=True, timeout=TIME_LIMIT,
                                   preexec_fn=limit_memory)
                rc, err = r.returncode, r.stderr.decode("utf-8", "replace")
            except subprocess.TimeoutExpired:
                rc, err = "timeout", ""
            if rc == 0:
                counts["ok"] += 1
            elif isinstance(rc, int) and rc > 0 and err.strip() and "AddressSanitizer" not in err:
                counts["error"] += 1
            else:
                counts["finding"] += 1
                name = os.path.join(args.out, "finding-%d-%s.docx" % (round_, os.path.basename(part)))
                with open(name, "wb") as f:
                    f.write(data)
                with open(name + ".log", "w") as f:
                    f.write("status %s\n%s" % (rc, err))
                print("finding: %s status %s" % (name, rc), flush=True)
    print("%d rounds: %d converted, %d refused with a message, %d findings"
          % (args.rounds, counts["ok"], counts["error"], counts["finding"]))
    return 1 if counts["finding"] else 0


if __name__ == "__main__":
    sys.exit(main())

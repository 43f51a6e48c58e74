#!/bin/sh
# Has LibreOffice and pandoc write again a share of the shared DOCX corpus, prints a reference PDF
# of each written file with LibreOffice, and scores our PDFs against them with the fidelity tool.
# Opt-in (never run by test.sh): it needs soffice and pandoc and takes some minutes. The content is
# real; only the producer of the XML changes, so a written file that scores lower than its corpus
# source shows XML written in a way we read worse (the source's score is in the corpus fidelity list).
#
# Usage: scripts/resaved_corpus_fidelity.sh [OUT [EVERY [SETS]]]   (OUT defaults to /tmp/resaved,
# EVERY to 4: every fourth corpus file, sorted by name; SETS to "lo pd"). Run from the repository
# root so ./quarn is found. QUARN_SHARED names the folder of the corpus and the fidelity tool
# (default /work/shared).
# The sets: lo, LibreOffice writes DOCX again; pd, pandoc does; odt, rtf and doc, LibreOffice saves the
# file as OpenDocument text, as RTF or as Word 97-2003, which measures our ODT, RTF or DOC reading on real
# content: a file that prints much worse from them than from its DOCX points at that reader rather than
# at the content. The DOC reader leaves tables out, so judge doc files by the text outside tables.
# Leaves OUT/SET (the written files), OUT/SETref and OUT/fid-SET.txt for each set, and
# OUT/compare-SET.txt: each file's look beside its corpus source's look (from the list named by
# CORPUS_LIST, a fidelity --list of the whole corpus; default /tmp/m22c.txt), worst drop first.
# SOFFICE_JOBS (default 4) is how many soffice run at once. SHARE (default 2) picks which files of
# each EVERY the share takes, so a second run on SHARE=5 checks a mend on files it was not found on.
# SKIP_MAKE=1 keeps the files and references already in OUT and only scores again.
set -eu
OUT=${1:-/tmp/resaved}
EVERY=${2:-4}
SHARE=${SHARE:-2}
SETS=${3:-lo pd}
CORPUS_LIST=${CORPUS_LIST:-/tmp/m22c.txt}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SHARED=${QUARN_SHARED:-/work/shared}
CORPUS=$SHARED/corpus/docx
JOBS=${SOFFICE_JOBS:-4}
if [ "${SKIP_MAKE:-0}" != 1 ]; then
rm -rf "$OUT"
mkdir -p "$OUT/src"
for set in $SETS; do mkdir -p "$OUT/$set" "$OUT/${set}ref"; done
# Names without blanks, so the lists below split on lines and words alike.
ls "$CORPUS" | sort | awk -v n="$EVERY" -v k="$SHARE" 'NR % n == k % n' | while IFS= read -r f; do
    cp "$CORPUS/$f" "$OUT/src/$(printf '%s' "$f" | tr ' ' '_')"
done
# soffice runs in JOBS private profiles at once (one profile serves one process at a time).
convert_all() {  # FILTER OUTDIR FILE...
    filter=$1 outdir=$2
    shift 2
    for f in "$@"; do echo "$f"; done | split -n "r/$JOBS" - "$OUT/part."
    for part in "$OUT"/part.*; do
        (while IFS= read -r f; do
            timeout 120 soffice "-env:UserInstallation=file://$part.profile" --headless \
                --convert-to "$filter" --outdir "$outdir" "$f" >/dev/null 2>&1 || true
        done < "$part") &
    done
    wait
    rm -rf "$OUT"/part.*
}
for set in $SETS; do
    case $set in
    lo) convert_all 'docx:MS Word 2007 XML' "$OUT/lo" "$OUT"/src/*.docx ;;
    pd)
        for f in "$OUT"/src/*.docx; do
            timeout 60 pandoc "$f" -o "$OUT/pd/$(basename "$f")" 2>/dev/null || rm -f "$OUT/pd/$(basename "$f")"
        done ;;
    odt) convert_all odt "$OUT/odt" "$OUT"/src/*.docx ;;
    rtf) convert_all rtf "$OUT/rtf" "$OUT"/src/*.docx ;;
    doc) convert_all 'doc:MS Word 97' "$OUT/doc" "$OUT"/src/*.docx ;;
    *) echo "unknown set $set" >&2; exit 2 ;;
    esac
    ext=docx
    case $set in odt | rtf | doc) ext=$set ;; esac
    convert_all pdf "$OUT/${set}ref" "$OUT/$set"/*.$ext
done
fi
cd "$ROOT"
# LibreOffice prints files naming no paper (pandoc's) on letter paper here; ours runs under a
# letter-paper locale too, leaving that known difference out of the scores.
LOC=$OUT/locale
mkdir -p "$LOC"
localedef -c -i "$ROOT/tests/data/locale/letter_paper" -f UTF-8 "$LOC/xx_XX.UTF-8" >/dev/null 2>&1 || true
for set in $SETS; do
    ext=docx
    case $set in odt | rtf | doc) ext=$set ;; esac
    LOCPATH=$LOC LC_PAPER=xx_XX.UTF-8 /usr/bin/python3 "$SHARED/tools/fidelity.py" "$OUT/$set" \
        --ext "$ext" --reference "$OUT/${set}ref" --list --jobs 3 > "$OUT/fid-$set.txt"
    tail -n 1 "$OUT/fid-$set.txt"
    [ -f "$CORPUS_LIST" ] || continue
    # The corpus list names files as the corpus does (blanks kept); ours have blanks as underscores.
    /usr/bin/python3 - "$CORPUS_LIST" "$OUT/fid-$set.txt" "$set" > "$OUT/compare-$set.txt" <<'PY'
import os, re, sys
row = re.compile(r"^\S+\s+pages \S+\s+text \S+\s+look (\S+)\s+p1 \S+\s+(.*?)\s*$")
def looks(path):
    out = {}
    for line in open(path, encoding="utf-8", errors="replace"):
        m = row.match(line)
        if m and m.group(1) != "-":
            out[os.path.splitext(m.group(2).replace(" ", "_"))[0]] = float(m.group(1))
    return out
src, ours = looks(sys.argv[1]), looks(sys.argv[2])
rows = sorted(((src[n] - v, n) for n, v in ours.items() if n in src), reverse=True)
for drop, n in rows:
    print(f"{drop:6.1f}  src {src[n]:5.1f}  {sys.argv[3]} {ours[n]:5.1f}  {n}")
PY
done

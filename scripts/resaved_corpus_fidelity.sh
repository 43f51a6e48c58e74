#!/bin/sh
# Has LibreOffice and pandoc write again a share of the shared DOCX corpus, prints a reference PDF
# of each written file with LibreOffice, and scores our PDFs against them with the fidelity tool.
# Opt-in (never run by test.sh): it needs soffice and pandoc and takes some minutes. The content is
# real; only the producer of the XML changes, so a written file that scores lower than its corpus
# source shows XML written in a way we read worse (the source's score is in the corpus fidelity list).
#
# Usage: scripts/resaved_corpus_fidelity.sh [OUT [EVERY]]   (OUT defaults to /tmp/resaved, EVERY to 4:
# every fourth corpus file, sorted by name). Run from the repository root so ./quarn is found.
# QUARN_SHARED names the folder of the corpus and the fidelity tool (default /work/shared).
# Leaves OUT/lo, OUT/pd (the written files), OUT/loref, OUT/pdref and OUT/fid-lo.txt, OUT/fid-pd.txt.
# SKIP_MAKE=1 keeps the files and references already in OUT and only scores again.
set -eu
OUT=${1:-/tmp/resaved}
EVERY=${2:-4}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SHARED=${QUARN_SHARED:-/work/shared}
CORPUS=$SHARED/corpus/docx
JOBS=4
if [ "${SKIP_MAKE:-0}" != 1 ]; then
rm -rf "$OUT"
mkdir -p "$OUT/src" "$OUT/lo" "$OUT/pd" "$OUT/loref" "$OUT/pdref"
# Names without blanks, so the lists below split on lines and words alike.
ls "$CORPUS" | sort | awk -v n="$EVERY" 'NR % n == 2' | while IFS= read -r f; do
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
convert_all 'docx:MS Word 2007 XML' "$OUT/lo" "$OUT"/src/*.docx
for f in "$OUT"/src/*.docx; do
    timeout 60 pandoc "$f" -o "$OUT/pd/$(basename "$f")" 2>/dev/null || rm -f "$OUT/pd/$(basename "$f")"
done
convert_all pdf "$OUT/loref" "$OUT"/lo/*.docx
convert_all pdf "$OUT/pdref" "$OUT"/pd/*.docx
fi
cd "$ROOT"
# LibreOffice prints files naming no paper (pandoc's) on letter paper here; ours runs under a
# letter-paper locale too, leaving that known difference out of the scores.
LOC=$OUT/locale
mkdir -p "$LOC"
localedef -c -i "$ROOT/tests/data/locale/letter_paper" -f UTF-8 "$LOC/xx_XX.UTF-8" >/dev/null 2>&1 || true
for set in lo pd; do
    LOCPATH=$LOC LC_PAPER=xx_XX.UTF-8 /usr/bin/python3 "$SHARED/tools/fidelity.py" "$OUT/$set" \
        --reference "$OUT/${set}ref" --list --jobs 3 > "$OUT/fid-$set.txt"
    tail -n 1 "$OUT/fid-$set.txt"
done

#!/bin/sh
# Has LibreOffice and pandoc write again a share of the shared DOCX corpus, prints a reference PDF
# of each written file with LibreOffice, and scores our PDFs against them with the fidelity tool.
# Opt-in (never run by test.sh): it needs soffice and pandoc and takes some minutes. The content is
# real; only the producer of the XML changes, so a written file that scores lower than its corpus
# source shows XML written in a way we read worse (the source's score is in the corpus fidelity list).
#
# Usage: scripts/resaved_corpus_fidelity.sh [OUT [EVERY [MODE]]]   (OUT defaults to /tmp/resaved, EVERY
# to 4: every fourth corpus file, sorted by name). Run from the repository root so ./quarn is found.
# QUARN_SHARED names the folder of the corpus and the fidelity tool (default /work/shared).
# MODE docx (the default) leaves OUT/lo, OUT/pd (the written files), OUT/loref, OUT/pdref and
# OUT/fid-lo.txt, OUT/fid-pd.txt.
# MODE rtf has LibreOffice save the share as RTF instead and leaves OUT/rtf, OUT/rtfref, OUT/fid-rtf.txt,
# OUT/fid-src.txt (the same files' DOCX sources against the corpus reference) and OUT/rtf-vs-docx.txt:
# each file's look from .rtf and from .docx, largest loss first. A file that prints much worse from its
# RTF than from its DOCX points at our RTF reading rather than at the content.
# SKIP_MAKE=1 keeps the files and references already in OUT and only scores again.
set -eu
OUT=${1:-/tmp/resaved}
EVERY=${2:-4}
MODE=${3:-docx}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SHARED=${QUARN_SHARED:-/work/shared}
CORPUS=$SHARED/corpus/docx
JOBS=${JOBS:-4}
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
if [ "$MODE" = rtf ]; then
    mkdir -p "$OUT/rtf" "$OUT/rtfref" "$OUT/srcref"
    convert_all rtf "$OUT/rtf" "$OUT"/src/*.docx
    convert_all pdf "$OUT/rtfref" "$OUT"/rtf/*.rtf
    # The sources' reference PDFs, under the blank-free names given above.
    ls "$CORPUS" | sort | awk -v n="$EVERY" 'NR % n == 2' | while IFS= read -r f; do
        ref="$SHARED/corpus/docx-reference/${f%.docx}.pdf"
        b=$(printf '%s' "${f%.docx}" | tr ' ' '_')
        [ -f "$ref" ] && ln -sf "$ref" "$OUT/srcref/$b.pdf"
    done
else
    convert_all 'docx:MS Word 2007 XML' "$OUT/lo" "$OUT"/src/*.docx
    for f in "$OUT"/src/*.docx; do
        timeout 60 pandoc "$f" -o "$OUT/pd/$(basename "$f")" 2>/dev/null || rm -f "$OUT/pd/$(basename "$f")"
    done
    convert_all pdf "$OUT/loref" "$OUT"/lo/*.docx
    convert_all pdf "$OUT/pdref" "$OUT"/pd/*.docx
fi
fi
cd "$ROOT"
if [ "$MODE" = rtf ]; then
    /usr/bin/python3 "$SHARED/tools/fidelity.py" "$OUT/rtf" --ext rtf --reference "$OUT/rtfref" --list \
        --jobs 3 > "$OUT/fid-rtf.txt"
    /usr/bin/python3 "$SHARED/tools/fidelity.py" "$OUT/src" --reference "$OUT/srcref" --list \
        --jobs 3 > "$OUT/fid-src.txt"
    # Columns of a list line: status pages A/B text T look L p1 P NAME; "-" where nothing was compared.
    awk '$2 == "pages" && NF >= 10 { n = $10; sub(/\.(rtf|docx)$/, "", n)
             if (FILENAME ~ /rtf\.txt$/) r[n] = $7; else d[n] = $7 }
         END { for (n in r) { loss = (r[n] != "-" && d[n] != "" && d[n] != "-") ? d[n] - r[n] : 0
                   printf "%7.1f  rtf %5s  docx %5s  %s\n", loss, r[n], (n in d) ? d[n] : "?", n } }' \
        "$OUT/fid-rtf.txt" "$OUT/fid-src.txt" | sort -rn > "$OUT/rtf-vs-docx.txt"
    tail -n 1 "$OUT/fid-rtf.txt"
    tail -n 1 "$OUT/fid-src.txt"
    exit 0
fi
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

#!/usr/bin/env bash
# Peak memory of the main job, opt-in and outside ctest: `quarn convert` of the business document
# (bench/business_doc.py, about 300 pages) and of three and ten times as many chapters, against
# LibreOffice's peak on the first when soffice is installed.
#   [QUARN_MEMORY_DOCS=DIR] bench/memory_job.sh [--where]
# Prints the median peak resident set of three runs each (/usr/bin/time -v) and the two ratios
# the main job aims at: quarn's peak against LibreOffice's, and the longer document's peak against
# the shorter one's.
# --where also shows where the bytes are at the peak: valgrind's massif over a build of the host
# with the C library's allocator (build/release-heap), since the host's usual allocator and the
# XML reader's arena take memory straight from the system, where heap profilers do not look.
# Pages-as-heap mode counts the arena's mapped chunks too; the table lists the largest holders.
# It then profiles the longer document the same way and lists, for each holder, its live bytes at
# both peaks and what it grows by per table cell added (the documents differ mostly in cells),
# with the heap's highest point while no layout row exists (the model and the reader's part text)
# beside the peak: what the longer document's peak is made of, and how far releasing layout alone
# would go.
# (The allocator's header is set to OFF, not to a NOTFOUND value, which would make the build look
# for it again and find it.)
set -euo pipefail
. "$(dirname "$0")/support/release_host.sh"

peak() {  # command... -> median peak kilobytes of three runs
  local m=()
  for _ in 1 2 3; do
    /usr/bin/time -v -o "$work/t" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    m+=("$(awk -F': ' '/Maximum resident/{print $2}' "$work/t")")
  done
  printf '%s\n' "${m[@]}" | sort -g | sed -n 2p
}

# Writing the longest document takes python-docx minutes: with QUARN_MEMORY_DOCS=DIR the three are
# written there once and taken from there on later runs.
docs="${QUARN_MEMORY_DOCS:-$work}"
mkdir -p "$docs"
for spec in biz:65 biz3:195 biz10:650; do
  [ -s "$docs/${spec%%:*}.docx" ] || /usr/bin/python3 "$root/bench/business_doc.py" "$docs/${spec%%:*}.docx" "${spec#*:}"
  [ "$docs" = "$work" ] || cp "$docs/${spec%%:*}.docx" "$work/"
done
printf '%-40s %10s %8s\n' "document" "peak MB" "pages"
b="$(peak "$quarn" convert "$work/biz.docx" "$work/biz.pdf")"
printf '%-40s %10.1f %8s\n' "quarn, business document" "$(echo "$b/1024" | bc -l)" \
  "$(pdfinfo "$work/biz.pdf" | awk '/^Pages:/{print $2}')"
b3="$(peak "$quarn" convert "$work/biz3.docx" "$work/biz3.pdf")"
printf '%-40s %10.1f %8s\n' "quarn, 3x the chapters" "$(echo "$b3/1024" | bc -l)" \
  "$(pdfinfo "$work/biz3.pdf" | awk '/^Pages:/{print $2}')"
b10="$(peak "$quarn" convert "$work/biz10.docx" "$work/biz10.pdf")"
printf '%-40s %10.1f %8s\n' "quarn, 10x the chapters" "$(echo "$b10/1024" | bc -l)" \
  "$(pdfinfo "$work/biz10.pdf" | awk '/^Pages:/{print $2}')"
printf '3x pages: x%.1f peak memory\n' "$(echo "$b3/$b" | bc -l)"
printf '10x pages: x%.1f peak memory (target <= 3)\n' "$(echo "$b10/$b" | bc -l)"
if command -v soffice >/dev/null; then
  profile="file://$work/profile"
  # One warm-up so the profile is made outside the measured runs.
  soffice --headless -env:UserInstallation="$profile" --convert-to pdf --outdir "$work/lo" "$work/biz.docx" \
    >/dev/null 2>&1
  l="$(peak soffice --headless -env:UserInstallation="$profile" --convert-to pdf --outdir "$work/lo" \
    "$work/biz.docx")"
  printf '%-40s %10.1f\n' "soffice --convert-to pdf, business" "$(echo "$l/1024" | bc -l)"
  printf 'peak memory vs LibreOffice: %.3f (target <= 0.2)\n' "$(echo "$b/$l" | bc -l)"
else
  echo "soffice not installed: the ratio to LibreOffice is skipped"
fi

if [ "${1:-}" = "--where" ]; then
  command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
  heap="$root/build/release-heap"
  cmake -S "$root" -B "$heap" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_TESTS=OFF \
    -DQUARN_MIMALLOC_LIBRARY="$(gcc -print-file-name=libc.so.6)" \
    -DQUARN_MIMALLOC_INCLUDE_DIR=OFF >/dev/null
  cmake --build "$heap" -j2 --target quarn_cli >/dev/null
  valgrind --tool=massif --pages-as-heap=yes --depth=30 --threshold=1 --massif-out-file="$work/massif" \
    "$heap/apps/quarn/quarn" convert "$work/biz.docx" "$work/heap.pdf" >/dev/null 2>&1
  echo
  echo "at the peak (mapped pages, business document):"
  # The peak snapshot's tree: each holder's share, its first frame inside quarn. The tables are
  # cut with awk, which reads to the end: head leaving early fails the pipe (pipefail) and the job.
  ms_print "$work/massif" >"$work/massif.txt"
  n="$(grep -o '[0-9]* (peak)' "$work/massif.txt" | cut -d' ' -f1)"
  awk -v n="$n" 'NF == 6 && $1 ~ /^[0-9]+$/ {p = ($1 == n)} p' "$work/massif.txt" | grep -E '^[ |]*->' |
    grep -E 'quarn::|_dl_map|sysmalloc|brk' | sed -E 's/\(in [^)]*\)//' | cut -c1-160 | awk 'NR <= 25'
  # The tree above charges the heap's mapped chunks to whichever allocation asked for the next one;
  # the holders themselves come from the heap's own accounting: each line is the live bytes at
  # the peak of one allocating function (the allocator's own entry points skipped), largest first.
  valgrind --tool=massif --depth=6 --threshold=0.5 --detailed-freq=1 \
    --alloc-fn='operator new(unsigned long)' \
    --alloc-fn=malloc --alloc-fn=realloc --alloc-fn=calloc --massif-out-file="$work/massif-heap" \
    "$heap/apps/quarn/quarn" convert "$work/biz.docx" "$work/heap.pdf" >/dev/null 2>&1
  ms_print --threshold=0.5 "$work/massif-heap" >"$work/massif-heap.txt"
  n="$(grep -o '[0-9]* (peak)' "$work/massif-heap.txt" | cut -d' ' -f1)"
  echo
  echo "at the heap's peak (live allocations, business document):"
  awk -v n="$n" '$1 == n && NF == 6 {printf "total %s bytes, %s of them the allocator'"'"'s own\n", $3, $5}' \
    "$work/massif-heap.txt"
  awk -v n="$n" 'NF == 6 && $1 ~ /^[0-9]+$/ {p = ($1 == n)} p' "$work/massif-heap.txt" | grep -E '^->' |
    sed -E 's/\(in [^)]*\)//; s/quarn:://g; s/0x[0-9A-F]+: //' | cut -c1-140 | awk 'NR <= 25'

  # The same for the longer document, and what each holder adds per table cell.
  valgrind --tool=massif --depth=6 --threshold=0.5 --detailed-freq=1 \
    --alloc-fn='operator new(unsigned long)' \
    --alloc-fn=malloc --alloc-fn=realloc --alloc-fn=calloc --massif-out-file="$work/massif-heap10" \
    "$heap/apps/quarn/quarn" convert "$work/biz10.docx" "$work/heap10.pdf" >/dev/null 2>&1
  ms_print --threshold=0.5 "$work/massif-heap10" >"$work/massif-heap10.txt"
  cells() { unzip -p "$1" word/document.xml | grep -o '<w:tc>' | wc -l; }
  c1="$(cells "$work/biz.docx")"
  c10="$(cells "$work/biz10.docx")"
  holders() {  # massif text -> "bytes<TAB>holder" at its peak, one line per allocating function
    local k
    k="$(grep -o '[0-9]* (peak)' "$1" | cut -d' ' -f1)"
    awk -v n="$k" 'NF == 6 && $1 ~ /^[0-9]+$/ {p = ($1 == n)} p' "$1" | grep -E '^->' |
      sed -E 's/\(in [^)]*\)//; s/quarn:://g; s/0x[0-9A-F]+: //; s/^->[0-9.]+% \(([0-9,]+)B\) /\1\t/' |
      grep -v -P '\t(in [0-9]+ places|\?\?\?)' | tr -d ',' |
      awk -F'\t' '{b[$2] += $1} END {for (h in b) printf "%d\t%s\n", b[h], h}'
  }
  holders "$work/massif-heap.txt" | sort -t$'\t' -k2 >"$work/h1"
  holders "$work/massif-heap10.txt" | sort -t$'\t' -k2 >"$work/h10"
  echo
  echo "growth per table cell ($c1 cells -> $c10), live bytes at each document's heap peak:"
  printf '%12s %12s %9s  %s\n' "1x" "10x" "per cell" "holder"
  join -t$'\t' -1 2 -2 2 -a 2 -e 0 -o 1.1,2.1,0 "$work/h1" "$work/h10" |
    awk -F'\t' -v c="$((c10 - c1))" '{printf "%12d %12d %9.1f  %s\n", $1, $2, ($2 - $1) / c, substr($3, 1, 100)}' |
    sort -k3 -g -r | awk 'NR <= 20'
  # The heap's peak, and its highest point while no layout row exists (every snapshot of these
  # runs is detailed; a paragraph's first row comes with its row list, the others one by one): the
  # model being read with the reader's part text, the floor of the peak were layout to hold nothing.
  # Massif snapshots now and then, so the true highest point may lie a little above the one shown.
  for f in massif-heap massif-heap10; do
    awk -v name="$f" '
      NF == 6 && $1 ~ /^[0-9]+$/ && $3 ~ /,/ {cur = $1; t = $3; gsub(",", "", t); tot[cur] = t + 0; last = cur}
      /^->/ {tree[cur] = 1}
      /TQuarnPhyRows::Add|TQuarnLogPara::Rows\(/ {rows[cur] = 1}
      END {
        for (i = 0; i <= last; i++) {
          if (tot[i] > peak) peak = tot[i]
          if ((i in tree) && !(i in rows) && tot[i] > pre) pre = tot[i]
        }
        printf "%-14s heap peak %7.1f MB, highest without layout rows %7.1f MB\n", name, peak / 1048576, pre / 1048576
      }' "$work/$f.txt"
  done
fi

#!/usr/bin/env bash
# The main job, opt-in and outside ctest: a generated document converted to PDF.
#   bench/main_job.sh [paragraphs]
# Builds the host in build/release-bench, generates the document with python3-docx (seed 1: 6,000
# paragraphs, or the number given, of 20-80 lorem words) and times, three runs each (median):
# `quarn convert IN OUT.pdf`, `soffice --headless --convert-to pdf` and `abiword --to=pdf` when they
# are installed. Peak memory comes from /usr/bin/time -v, page counts from pdfinfo. It also checks
# that quarn's time grows linearly (600 / 6,000 / 60,000 paragraphs), times the business document
# (bench/business_doc.py, about 300 pages, and ten times as long), that 8 conversions at once all
# succeed with equal page counts, and that `quarn render` at 72 dpi (the PDF's resolution, where the
# layout's pixel rounding is the same) makes as many pages as the PDF has.
# quarn reads the DOCX when it has a DOCX reader; until then it converts the same document saved
# by LibreOffice as ODT (that save is not timed). Prints one table.
# With QUARN_BASELINE=/path/to/an/earlier/quarn the same conversion of both builds is timed run by
# run in turn with hyperfine (Debian's hyperfine, when installed): its summary says how the host under
# test compares (without it, bench/support/paired.py times the two in turn). With hyperfine
# installed, quarn and LibreOffice are also timed in turn, run by run, on both documents and on
# pages as 96-dpi PNGs (LibreOffice's PDF through pdftoppm), so the ratios compare runs made under
# the same load. At the end it times quarn against the minimal pipeline
# (bench/support/minimal_pipeline.cpp: inflate, XML scan, shaping, deflate and nothing else; run in
# turn by bench/support/paired.py), with hyperfine `quarn --version` against an empty program
# linked with the same libraries, and runs bench/throughput.sh (conversions at once). It also
# prints the main job's table, each row timed run by run in turn with its load
# (bench/support/paired.py), QUARN_BASELINE's build beside this one when given.
# QUARN_HOST=/path/to/quarn times that build instead of building one (then QUARN_MINIMAL_PIPELINE
# and QUARN_BENCH_THREADS name those programs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release-bench"
paras="${1:-6000}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export FONTCONFIG_FILE="$root/fonts/fonts.conf"
quarn="${QUARN_HOST:-}"
if [ -z "$quarn" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_BENCH=ON -DQUARN_TESTS=OFF >/dev/null
  cmake --build "$build" -j2 --target quarn_cli bench_parallel_convert bench_minimal_pipeline >/dev/null
  quarn="$build/apps/quarn/quarn"
fi
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
profile="file://$work/profile"

generate() {  # paragraphs file.docx
  /usr/bin/python3 - "$1" "$2" <<'PY'
import random, sys
import docx
n, out = int(sys.argv[1]), sys.argv[2]
words = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut "
         "labore et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco laboris "
         "nisi aliquip ex ea commodo consequat duis aute irure in reprehenderit voluptate").split()
rnd = random.Random(1)
d = docx.Document()
for _ in range(n):
    d.add_paragraph(" ".join(rnd.choice(words) for _ in range(rnd.randint(20, 80))))
d.save(out)
PY
}

# The input quarn converts for a DOCX: the DOCX itself when quarn reads it, else its ODT.
quarn_input() {  # file.docx -> prints the path
  local docx="$1"
  if "$quarn" info "$docx" >/dev/null 2>&1; then echo "$docx"; return; fi
  command -v soffice >/dev/null || { echo "no DOCX reader and no soffice to make an ODT" >&2; exit 1; }
  soffice --headless -env:UserInstallation="$profile" --convert-to odt --outdir "$(dirname "$docx")" "$docx" \
    >/dev/null 2>&1
  echo "${docx%.docx}.odt"
}

# Median seconds and median peak kilobytes of three runs.
measure() {  # label command...
  local label="$1"
  shift
  local t=() m=()
  for _ in 1 2 3; do
    /usr/bin/time -v -o "$work/t" "$@" >/dev/null 2>&1 || { echo "$label failed" >&2; return 1; }
    t+=("$(awk -F': ' '/Elapsed \(wall clock\)/{n=split($2,a,":"); s=0; for(i=1;i<=n;i++) s=s*60+a[i]; print s}' "$work/t")")
    m+=("$(awk -F': ' '/Maximum resident/{print $2}' "$work/t")")
  done
  printf '%s %s\n' "$(printf '%s\n' "${t[@]}" | sort -g | sed -n 2p)" "$(printf '%s\n' "${m[@]}" | sort -g | sed -n 2p)"
}

pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/{print $2}'; }

generate "$paras" "$work/doc.docx"
in="$(quarn_input "$work/doc.docx")"

printf '%-34s %10s %12s %8s\n' "converter ($paras paragraphs)" "seconds" "peak MB" "pages"
read -r qt qm < <(measure quarn "$quarn" convert "$in" "$work/quarn.pdf")
qp="$(pages "$work/quarn.pdf")"
printf '%-34s %10.3f %12.1f %8s\n' "quarn convert" "$qt" "$(echo "$qm/1024" | bc -l)" "$qp"
lt="" lm="" lp=""
if command -v soffice >/dev/null; then
  # One warm-up so the profile is made outside the timed runs.
  soffice --headless -env:UserInstallation="$profile" --convert-to pdf --outdir "$work/lo" "$work/doc.docx" >/dev/null 2>&1
  read -r lt lm < <(measure soffice soffice --headless -env:UserInstallation="$profile" --convert-to pdf \
    --outdir "$work/lo" "$work/doc.docx")
  lp="$(pages "$work/lo/doc.pdf")"
  printf '%-34s %10.3f %12.1f %8s\n' "soffice --convert-to pdf" "$lt" "$(echo "$lm/1024" | bc -l)" "$lp"
else
  echo "soffice not installed: skipped"
fi
at=""
if command -v abiword >/dev/null; then
  read -r at am < <(measure abiword abiword --to=pdf -o "$work/abi.pdf" "$work/doc.docx")
  printf '%-34s %10.3f %12.1f %8s\n' "abiword --to=pdf" "$at" "$(echo "$am/1024" | bc -l)" "$(pages "$work/abi.pdf")"
else
  echo "abiword not installed: skipped"
fi

echo
if [ -n "$lt" ]; then
  printf 'speed vs LibreOffice: %.1fx (target >= 20x)\n' "$(echo "$lt/$qt" | bc -l)"
  printf 'peak memory vs LibreOffice: %.3f (target <= 0.2)\n' "$(echo "$qm/$lm" | bc -l)"
  printf 'page count vs LibreOffice: %s vs %s, %.1f %% apart (target <= 2 %%)\n' "$qp" "$lp" \
    "$(echo "($qp-$lp)/$lp*100" | bc -l | tr -d -)"
fi
[ -n "$at" ] && printf 'speed vs AbiWord: %.1fx (target >= 25x)\n' "$(echo "$at/$qt" | bc -l)"

# quarn render's pages for the same file.
"$quarn" render "$in" "$work/png" --dpi 72 >/dev/null
rp="$(find "$work/png" -name 'page-*.png' | wc -l)"
echo "quarn render pages: $rp (PDF: $qp) $([ "$rp" = "$qp" ] && echo equal || echo DIFFERENT)"

# Linear time: 600 / 6,000 / 60,000 paragraphs.
echo
printf '%-34s %10s\n' "paragraphs" "seconds"
prev=""
for n in 600 6000 60000; do
  generate "$n" "$work/s$n.docx"
  sin="$(quarn_input "$work/s$n.docx")"
  read -r st _ < <(measure "quarn $n" "$quarn" convert "$sin" "$work/s$n.pdf")
  ratio=""
  [ -n "$prev" ] && ratio="$(printf '(x%.1f for 10x the paragraphs, target <= 11)' "$(echo "$st/$prev" | bc -l)")"
  printf '%-34s %10.3f %s\n' "$n" "$st" "$ratio"
  prev="$st"
done

# Eight conversions at once.
seq 1 8 | xargs -P 8 -I{} "$quarn" convert "$in" "$work/par{}.pdf"
counts="$(for i in $(seq 1 8); do pages "$work/par$i.pdf"; done | sort -u | tr '\n' ' ')"
echo
echo "8 conversions at once: page counts $counts$([ "$(echo $counts | wc -w)" = 1 ] && echo '(all equal)' || echo '(DIFFER)')"

# The business document: headings, numbered and bulleted lists, 100-row tables across pages,
# pictures, headers and footers with page numbers (bench/business_doc.py); about 300 pages, then
# ten times as many for how time and peak memory grow.
echo
printf '%-34s %10s %12s %8s\n' "business document" "seconds" "peak MB" "pages"
/usr/bin/python3 "$root/bench/business_doc.py" "$work/biz.docx"
read -r bt bm < <(measure "quarn business" "$quarn" convert "$work/biz.docx" "$work/biz.pdf")
bp="$(pages "$work/biz.pdf")"
printf '%-34s %10.3f %12.1f %8s\n' "quarn convert" "$bt" "$(echo "$bm/1024" | bc -l)" "$bp"
if command -v soffice >/dev/null; then
  read -r blt blm < <(measure "soffice business" soffice --headless -env:UserInstallation="$profile" \
    --convert-to pdf --outdir "$work/lo" "$work/biz.docx")
  blp="$(pages "$work/lo/biz.pdf")"
  printf '%-34s %10.3f %12.1f %8s\n' "soffice --convert-to pdf" "$blt" "$(echo "$blm/1024" | bc -l)" "$blp"
  printf 'speed vs LibreOffice: %.1fx (target >= 30x)\n' "$(echo "$blt/$bt" | bc -l)"
  printf 'peak memory vs LibreOffice: %.3f (target <= 0.2)\n' "$(echo "$bm/$blm" | bc -l)"
  printf 'page count vs LibreOffice: %s vs %s, %.1f %% apart (target <= 2 %%)\n' "$bp" "$blp" \
    "$(echo "($bp-$blp)/$blp*100" | bc -l | tr -d -)"
fi
/usr/bin/python3 "$root/bench/business_doc.py" "$work/biz10.docx" 650
read -r bt10 bm10 < <(measure "quarn business x10" "$quarn" convert "$work/biz10.docx" "$work/biz10.pdf")
printf '%-34s %10.3f %12.1f %8s\n' "quarn convert, 10x the chapters" "$bt10" "$(echo "$bm10/1024" | bc -l)" \
  "$(pages "$work/biz10.pdf")"
printf '10x pages: x%.1f time (target <= 11), x%.1f peak memory (target <= 3)\n' "$(echo "$bt10/$bt" | bc -l)" \
  "$(echo "$bm10/$bm" | bc -l)"

# Wall time against CPU time: a conversion that waits (for the disk, a lock, a sleep) shows
# voluntary context switches; one that only waits for a processor on a busy machine shows
# involuntary ones. The output is synced to disk once before its rename and its folder after.
/usr/bin/time -v -o "$work/t" "$quarn" convert "$in" "$work/wait.pdf" >/dev/null 2>&1
echo
awk -F': ' '/User time/{u=$2} /System time/{s=$2} /Elapsed/{n=split($2,a,":"); w=0; for(i=1;i<=n;i++) w=w*60+a[i]}
  /Voluntary context/{v=$2} /Involuntary context/{iv=$2}
  END{printf "one conversion: %.3f s wall, %.3f s cpu, %d voluntary / %d involuntary context switches\n", w, u+s, v, iv}' "$work/t"

# quarn and LibreOffice in turn, run by run (hyperfine): medians and their ratio.
paired() {  # label runs quarn-command soffice-command
  local label="$1" runs="$2"
  hyperfine -r "$runs" -w 1 --export-json "$work/paired.json" "$3" "$4" >/dev/null 2>&1 ||
    { echo "$label: a paired run failed" >&2; return 0; }
  /usr/bin/python3 - "$work/paired.json" "$label" <<'PY'
import json, statistics, sys
r = json.load(open(sys.argv[1]))["results"]
q, l = (statistics.median(x["times"]) for x in r)
print(f"{sys.argv[2]:34s} quarn {q:7.3f} s  LibreOffice {l:7.3f} s  ratio {l / q:5.1f}x")
PY
}
if command -v hyperfine >/dev/null && command -v soffice >/dev/null; then
  echo
  echo "paired medians (hyperfine), load average now: $(cut -d' ' -f1-3 /proc/loadavg)"
  lo="soffice --headless -env:UserInstallation=$profile --convert-to pdf --outdir $work/lo"
  paired "$paras paragraphs to PDF" 10 "$quarn convert $in $work/p1.pdf" "$lo $work/doc.docx"
  paired "business document to PDF" 5 "$quarn convert $work/biz.docx $work/p2.pdf" "$lo $work/biz.docx"
  if command -v pdftoppm >/dev/null; then
    paired "business document to 96-dpi PNGs" 5 \
      "rm -rf $work/qpng && $quarn render $work/biz.docx $work/qpng --dpi 96" \
      "$lo $work/biz.docx && pdftoppm -r 96 -png $work/lo/biz.pdf $work/lopng"
  fi
fi

# The host under test against an earlier build of it, paired run by run.
if [ -n "${QUARN_BASELINE:-}" ]; then
  echo
  if command -v hyperfine >/dev/null; then
    hyperfine -N -r 20 -w 2 "$quarn convert $in $work/paired.pdf" \
      "$QUARN_BASELINE convert $in $work/baseline.pdf"
  else
    # Without hyperfine the project's own pairing times the two in turn.
    "$root/bench/support/paired.py" -n 20 --warmup 2 "$quarn convert $in $work/paired.pdf" \
      "$QUARN_BASELINE convert $in $work/baseline.pdf" || echo "the comparison with $QUARN_BASELINE failed" >&2
  fi
fi

# Against the least a conversion can do: the minimal pipeline (inflate, XML scan, shaping, deflate;
# bench/support/minimal_pipeline.cpp) on the text document, run in turn with quarn (hyperfine, else
# bench/support/paired.py): medians of 20 runs each, wall and CPU.
minimal="${QUARN_MINIMAL_PIPELINE:-$build/bench/minimal_pipeline}"
# The serif face the document's Cambria text is set in.
font="$(fc-match -f '%{file}' Caladea 2>/dev/null || true)"
if [ -n "$minimal" ] && [ -x "$minimal" ] && [ -f "$font" ]; then
  echo
  echo "against the minimal pipeline, load average now: $(cut -d' ' -f1-3 /proc/loadavg)"
  "$root/bench/support/paired.py" -n 20 --warmup 2 --json "$quarn convert $in $work/m1.pdf" \
    "$minimal $in $font $work/m2.bin" >"$work/minimal.json" || rm -f "$work/minimal.json"
  if [ -s "$work/minimal.json" ]; then
    /usr/bin/python3 - "$work/minimal.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
q, m = r["rows"]
print(f"quarn {q['wall']:.3f} s ({q['cpu']:.3f} s cpu), minimal pipeline {m['wall']:.3f} s ({m['cpu']:.3f} s cpu): "
      f"{q['wall'] / m['wall']:.2f}x wall, {q['cpu'] / m['cpu']:.2f}x cpu (target <= 1.3x); "
      f"load {r['load_start'][0]} -> {r['load_end'][0]}")
PY
  else
    echo "the minimal pipeline comparison failed" >&2
  fi
fi

if command -v hyperfine >/dev/null; then
  # Start-up: `quarn --version` against a program that does nothing, linked with the same
  # libraries (what the dynamic loader alone costs), and a one-paragraph conversion.
  if command -v cc >/dev/null; then
    libs="$(readelf -d "$quarn" | sed -n 's/.*Shared library: \[\(.*\)\]/-l:\1/p' | tr '\n' ' ')"
    echo 'int main(void) { return 0; }' >"$work/empty.c"
    # shellcheck disable=SC2086 # one word per library
    if cc -o "$work/empty" "$work/empty.c" -Wl,--no-as-needed $libs 2>/dev/null; then
      generate 1 "$work/one.docx"
      echo
      echo "start-up ($(echo "$libs" | wc -w) libraries linked), load average now: $(cut -d' ' -f1-3 /proc/loadavg)"
      hyperfine -N -r 30 -w 3 --export-json "$work/start.json" "$quarn --version" "$work/empty" \
        "$quarn convert $work/one.docx $work/one.pdf" >/dev/null 2>&1 || echo "the start-up comparison failed" >&2
      [ -f "$work/start.json" ] && /usr/bin/python3 - "$work/start.json" <<'PY'
import json, statistics, sys
v, e, one = (statistics.median(x["times"]) for x in json.load(open(sys.argv[1]))["results"])
print(f"quarn --version {v * 1000:.1f} ms, the same libraries loading an empty program {e * 1000:.1f} ms "
      f"({v / e:.2f}x); a one-paragraph conversion {one * 1000:.1f} ms")
PY
    fi
  fi
fi

# The main job's table: every row timed run by run in turn (bench/support/paired.py: wall and CPU
# seconds and the peak of the largest process, medians of five runs) with the load beside it; with
# QUARN_BASELINE the earlier build runs in the same turns, so the two columns compare under one
# load. Rows: the text document and the business document against LibreOffice; the business
# document at 3x and 10x its chapters against 1x; 8 conversions at once against one, as a batch
# (`convert --to pdf -j 8` against `-j 1` over 50 mixed documents: every 17th of the shared corpus
# when it is there, else copies of the two generated documents) and as start-ups alone (8 `quarn
# --version` at once against one, CPU per process).
echo
/usr/bin/python3 "$root/bench/business_doc.py" "$work/biz3.docx" 195
mkdir -p "$work/fifty"
if [ -d /work/shared/corpus/docx ]; then
  find /work/shared/corpus/docx -maxdepth 1 -name '*.docx' | sort | awk 'NR % 17 == 1' | head -50 |
    while read -r f; do ln -s "$f" "$work/fifty/"; done
else
  for i in $(seq 1 25); do cp "$work/doc.docx" "$work/fifty/text$i.docx"; cp "$work/biz.docx" "$work/fifty/biz$i.docx"; done
fi
builds=("$quarn")
[ -n "${QUARN_BASELINE:-}" ] && builds+=("$QUARN_BASELINE")
paired_json() {  # output.json command...
  local out="$1"
  shift
  "$root/bench/support/paired.py" -n 5 --json "$@" >"$out" || echo '{}' >"$out"
}
cmds=() lo=""
for b in "${builds[@]}"; do cmds+=("$b convert $in $work/s.pdf"); done
command -v soffice >/dev/null && lo="soffice --headless -env:UserInstallation=$profile --convert-to pdf --outdir $work/lo"
paired_json "$work/row1.json" "${cmds[@]}" ${lo:+"$lo $work/doc.docx"}
cmds=()
for b in "${builds[@]}"; do cmds+=("$b convert $work/biz.docx $work/s.pdf"); done
paired_json "$work/row2.json" "${cmds[@]}" ${lo:+"$lo $work/biz.docx"}
cmds=()
for b in "${builds[@]}"; do
  for d in biz biz3 biz10; do cmds+=("$b convert $work/$d.docx $work/s.pdf"); done
done
paired_json "$work/row3.json" "${cmds[@]}"
cmds=()
for b in "${builds[@]}"; do
  for j in 1 8; do cmds+=("$b convert --to pdf -j $j --outdir $work/fifty-out-$j $work/fifty/*.docx"); done
done
# shellcheck disable=SC2086 # the glob is the shell's
"$root/bench/support/paired.py" -n 5 --json --shell "${cmds[@]}" >"$work/row4.json" || echo '{}' >"$work/row4.json"
cmds=()
for b in "${builds[@]}"; do
  cmds+=("$b --version" "for i in 1 2 3 4 5 6 7 8; do $b --version & done; wait")
done
"$root/bench/support/paired.py" -n 10 --json --shell "${cmds[@]}" >"$work/row5.json" || echo '{}' >"$work/row5.json"
/usr/bin/python3 - "$work" "${#builds[@]}" "$([ -n "$lo" ] && echo 1 || echo 0)" <<'PY'
import json, sys
work, nb, have_lo = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1"
def rows(n):
    try:
        return json.load(open(f"{work}/row{n}.json"))
    except Exception:
        return {}
names = ["this build", "baseline"][:nb]
print("| row | " + " | ".join(names) + (" | LibreOffice |" if have_lo else " |") + " load (start, end) |")
def load(r):
    return f"{r['load_start'][0]} -> {r['load_end'][0]} on {r['cores']} cores" if r else "failed"
for n, label in ((1, "text document -> PDF"), (2, "business document -> PDF")):
    r = rows(n)
    if not r:
        print(f"| {label} | failed |")
        continue
    cells = [f"{x['wall']:.3f} s, {x['peak_mb']:.1f} MB" for x in r["rows"]]
    if have_lo:
        peer = r["rows"][-1]
        for i in range(nb):
            q = r["rows"][i]
            cells[i] += f" ({peer['wall'] / q['wall']:.1f}x faster, memory {q['peak_mb'] / peer['peak_mb']:.2f} of the peer's)"
    print(f"| {label} | " + " | ".join(cells) + f" | {load(r)} |")
r = rows(3)
if r:
    cells = []
    for i in range(nb):
        one, three, ten = r["rows"][3 * i: 3 * i + 3]
        cells.append(f"{three['wall'] / one['wall']:.1f}x / {ten['wall'] / one['wall']:.1f}x the time; "
                     f"{three['peak_mb'] / one['peak_mb']:.1f}x / {ten['peak_mb'] / one['peak_mb']:.1f}x the memory "
                     f"({one['peak_mb']:.1f} / {three['peak_mb']:.1f} / {ten['peak_mb']:.1f} MB)")
    print("| 3x / 10x the business document | " + " | ".join(cells) + (" | |" if have_lo else " |") + f" {load(r)} |")
r, v = rows(4), rows(5)
if r and v:
    cells = []
    for i in range(nb):
        one, eight = r["rows"][2 * i: 2 * i + 2]
        v1, v8 = v["rows"][2 * i: 2 * i + 2]
        cells.append(f"-j 8: {one['wall'] / eight['wall']:.1f}x the throughput of -j 1 "
                     f"({one['wall']:.2f} s / {eight['wall']:.2f} s for 50 files); CPU per document "
                     f"{eight['cpu'] / one['cpu']:.1f}x; 8 x --version: {v8['cpu'] / 8 / v1['cpu']:.1f}x the CPU each")
    print("| 8 conversions at once vs one | " + " | ".join(cells) + (" | |" if have_lo else " |") +
          f" {load(r)}; {load(v)} |")
PY

# Conversions at once (processes and threads): bench/throughput.sh with the host timed above.
echo
threads="${QUARN_BENCH_THREADS:-}"
[ -z "$threads" ] && [ -z "${QUARN_HOST:-}" ] && threads="$build/bench/parallel_convert"
QUARN_HOST="$quarn" QUARN_BENCH_THREADS="$threads" "$root/bench/throughput.sh" 2

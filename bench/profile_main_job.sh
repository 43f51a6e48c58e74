#!/usr/bin/env bash
# Where the main job's time goes, opt-in and outside ctest: `quarn convert X.docx X.pdf` of the
# release host under perf (sampled call graphs), for the 6,000-paragraph document of main_job.sh
# and the business document (bench/business_doc.py), or for the DOCX files given.
#   bench/profile_main_job.sh [FILE.docx...]
# Prints, per document, its page faults (one run outside perf), the share of samples spent in each
# phase (inclusive: a phase counts what it calls, so deflate and subsetting are also inside
# "writing" and painting, where pages are written as they are finished), then the functions with
# the most samples of their own.
# Needs perf (linux-perf) and python3-docx. Profiles the release tree ./quarn runs (build/release):
# call graphs unwind through the unwind tables every build keeps, so no debug build is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export FONTCONFIG_FILE="$root/fonts/fonts.conf"
command -v perf >/dev/null || { echo "perf is not installed (Debian: linux-perf)" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target quarn_cli >/dev/null
quarn="$build/apps/quarn/quarn"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

docs=("$@")
if [ ${#docs[@]} -eq 0 ]; then
  /usr/bin/python3 - "$work/text6000.docx" <<'PY'
import random, sys
import docx
words = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut "
         "labore et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco laboris "
         "nisi aliquip ex ea commodo consequat duis aute irure in reprehenderit voluptate").split()
rnd = random.Random(1)
d = docx.Document()
for _ in range(6000):
    d.add_paragraph(" ".join(rnd.choice(words) for _ in range(rnd.randint(20, 80))))
d.save(sys.argv[1])
PY
  /usr/bin/python3 "$root/bench/business_doc.py" "$work/business.docx"
  docs=("$work/text6000.docx" "$work/business.docx")
fi

# Phases by the function that contains them; the first of a row's names found in the profile
# counts. Names are the engine's own, so a renamed function shows as "-" here, not as zero.
phases=(
  "start-up (dynamic loader)|_dl_start"
  "package: unzip and inflate|quarn::TDecompressionStream::Read"
  "package: XML scan into the DOM|quarn::TKivReadXML::Load"
  "load: package and DOM|quarn::TDocxManager::LoadFromStream"
  "load: whole (DOM and model)|quarn::TQuarnReadDOCX::LoadFromStream"
  "pagination (line breaking, shaping)|quarn::TQuarnPaginatorDoc::Paginate"
  "  text measuring|quarn::TQuarnGDIPDF::TextWidthF"
  "painting the pages|quarn::TQuarnPaintDoc::PaintDoc"
  "writing: pages as painted|quarn::TPdfDocument::SaveToStreamDirectPageFlush"
  "writing: fonts and the rest at the end|quarn::TPdfDocument::SaveToStreamDirectEnd"
  "  font subsetting|hb_subset_or_fail"
  "  deflate|libdeflate_zlib_compress"
  "teardown of the document|quarn::TPelmira::~TPelmira"
  "kernel: fresh memory zeroed (page faults)|clear_page_erms"
  "kernel: page faults, all of them|asm_exc_page_fault"
)

for doc in "${docs[@]}"; do
  data="$work/perf.data"
  perf record -q -F 2000 --call-graph dwarf,32768 -o "$data" "$quarn" convert "$doc" "$work/out.pdf" \
    >/dev/null 2>&1
  perf report -i "$data" --children --sort sym -g none --percent-limit 0 2>/dev/null |
    grep -v '^#' | grep '%' >"$work/children.txt" || true
  perf report -i "$data" --no-children --sort dso,sym -g none 2>/dev/null |
    grep -v '^#' | grep '%' >"$work/self.txt" || true
  # Page faults of one run outside perf: on a virtual machine each costs tens of microseconds,
  # and the count moves with the huge pages the kernel could give.
  faults="$(/usr/bin/time -f %R "$quarn" convert "$doc" "$work/out.pdf" 2>&1 >/dev/null | tail -1)"
  echo "== $(basename "$doc"): $(pdfinfo "$work/out.pdf" 2>/dev/null | awk '/^Pages:/{print $2}') pages, $faults page faults"
  printf '%-42s %8s\n' "phase" "samples"
  for row in "${phases[@]}"; do
    label="${row%%|*}"
    names="${row#*|}"
    share="$(awk -v n="$names" '{sym=$0; sub(/^ *[0-9.]+% +[0-9.]+% +\[[^]]*\] +/, "", sym);
      if (sym == n) {print $1; exit}}' "$work/children.txt")"
    printf '%-42s %8s\n' "$label" "${share:--}"
  done
  echo "top functions by their own samples:"
  head -25 "$work/self.txt" | sed 's/  */ /g' | cut -c1-150
  echo
done

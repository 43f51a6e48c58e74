#!/usr/bin/env bash
# Opt-in comparison for reading DOCX, run from anywhere:
#   bench/docx_peers.sh [PARAGRAPHS...]        (default: 1000 10000; 100000 takes minutes)
# Writes the story packages of bench/docx_read.cpp (styles, lists, formatted runs, bookmarks,
# fields, a table every 50 paragraphs, a picture every 40), then times on the same files, in one
# run, the median of 3 of: ./quarn convert in.docx out.txt (Release build in
# build/release-bench, or $QUARN_BENCH_BUILD), pandoc -f docx -t native and soffice --headless
# --convert-to txt, each when installed. Peak memory is the maximum resident size by /usr/bin/time -v, less that of
# `quarn --version` for quarn.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# QUARN_BENCH_BUILD names another Release tree with benchmarks to build in (build/release-bench).
build="${QUARN_BENCH_BUILD:-$root/build/release-bench}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_BENCH=ON >/dev/null
cmake --build "$build" -j3 --target quarn_cli bench_docx_read >/dev/null
quarn="$build/apps/quarn/quarn"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000)
QUARN_DOCX_BENCH_OUT="$work" "$build/bench/docx_read"

# Runs a command under /usr/bin/time -v; prints "seconds maxrss_kb".
timed() {
  /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i] }
              /Maximum resident set size/ { kb = $2 } END { print s, kb }' "$work/time"
}
median3() { for _ in 1 2 3; do timed "$@"; done | sort -n | sed -n 2p; }
base_kb=$(timed "$quarn" --version | cut -d' ' -f2)
lo=(soffice "-env:UserInstallation=file://$work/profile" --headless)

for n in "${sizes[@]}"; do
  doc="$work/story_$n.docx"
  [ -f "$doc" ] || { echo "no package of $n paragraphs (bench/docx_read.cpp writes 1000, 10000, 100000)" >&2; continue; }
  mb=$(awk -v b="$(stat -c %s "$doc")" 'BEGIN { printf "%.2f", b / 1048576 }')
  echo "story of $n paragraphs: $mb MB package"
  declare -A secs=() peak=()
  row() { # key label base_kb command...
    local key="$1" label="$2" base="$3"
    shift 3
    read -r s kb < <(median3 "$@")
    secs[$key]=$s
    peak[$key]=$(awk -v kb="$kb" -v b="$base" 'BEGIN { printf "%.1f", (kb - b) / 1024 }')
    awk -v l="$label" -v s="$s" -v n="$n" -v p="${peak[$key]}" \
      'BEGIN { printf "  %-34s %8.3f s %11.0f paragraphs/s %9.1f MB peak\n", l, s, (s > 0 ? n / s : 0), p }'
  }
  row q "quarn convert DOCX -> TXT" "$base_kb" "$quarn" convert "$doc" "$work/q.txt"
  if command -v pandoc >/dev/null; then row p "pandoc -f docx -t native" 0 pandoc -f docx -t native -o "$work/p.native" "$doc"; fi
  if command -v soffice >/dev/null; then
    row lo "soffice --convert-to txt" 0 "${lo[@]}" --convert-to "txt:Text (encoded):UTF8" --outdir "$work/lo" "$doc"
    awk -v a="${secs[lo]}" -v b="${secs[q]}" -v pa="${peak[lo]}" -v pb="${peak[q]}" \
      'BEGIN { printf "  speed-up over LibreOffice %.1fx (target 20x), peak memory %.2f of its (target 0.33)\n", (b > 0 ? a / b : 0), (pa > 0 ? pb / pa : 0) }'
  fi
done

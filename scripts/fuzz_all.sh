#!/usr/bin/env bash
# Builds every libFuzzer target (clang) and runs each for SECONDS on seeds taken from the test
# fixtures, JOBS targets at a time, at the lowest CPU priority. Prints one line per target: the
# inputs run, how many crashes, timeouts, out-of-memory runs, leaks and slow units it found, and
# their files (they land in OUT/TARGET/found/).
# The timeout is generous: at the lowest priority on a busy machine a slow input is not a hang.
#
# Usage: scripts/fuzz_all.sh [SECONDS=600] [JOBS=2] [OUT=build/fuzz-run] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
secs="${1:-600}"
jobs="${2:-2}"
out="${3:-$root/build/fuzz-run}"
shift $(($# < 3 ? $# : 3))
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$root/build/fuzz/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUARN_FUZZ=ON -DQUARN_TESTS=OFF >/dev/null
fi
if [ $# -gt 0 ]; then
  # Only the targets asked for are built: building every target takes long on a busy machine.
  targets=("$@")
  cmake --build "$root/build/fuzz" -j "${QUARN_BUILD_JOBS:-3}" --target "${targets[@]}" >/dev/null
else
  cmake --build "$root/build/fuzz" -j "${QUARN_BUILD_JOBS:-3}" >/dev/null
  targets=()
  for f in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

# Seeds: a target's own seed writer when it has one, else the fixtures of the format it reads.
seed_dir_for() {
  case "$1" in
    rtf_* | layout_*) echo rtf ;; html_* | css_*) echo html css ;; doc_* | compound_*) echo doc ;;
    odt_*) echo odt ;; emf_* | metafile_* | shape_*) echo emf ;; wmf_*) echo wmf ;;
    image_* | pdf_image*) echo platform ;;
    pdf_font*) echo fonts ;; formula_*) echo formula ;; number_* | fmt_*) echo number_format ;;
    docx_crypto*) echo package docx ;; report_*) echo report ;; *) echo "" ;;
  esac
}

run_one() {
  local t="$1" dir="$out/$1"
  mkdir -p "$dir/corpus" "$dir/found"
  if [ -f "$root/fuzz/${t%_fuzz}_seeds.py" ]; then
    python3 "$root/fuzz/${t%_fuzz}_seeds.py" "$dir/corpus" >/dev/null 2>&1 || true
  fi
  for d in $(seed_dir_for "$t"); do
    find "$root/tests/data/$d" -type f -size -200k -exec cp -n {} "$dir/corpus/" \; 2>/dev/null || true
  done
  # Layout's own target holds each input to seconds: a slow layout is what it looks for.
  local timeout=120
  case "$t" in layout_*) timeout=30 ;; esac
  nice -n 19 "$root/build/fuzz/fuzz/$t" "$dir/corpus" -max_total_time="$secs" -timeout="$timeout" \
    -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$dir/found/" >"$dir/log" 2>&1 || true
  local runs found kind counts=""
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' || echo '?')"
  for kind in crash timeout oom leak slow-unit; do
    counts+="$(printf ' %s %d' "$kind" "$(find "$dir/found" -name "$kind-*" | wc -l)")"
  done
  found="$(ls "$dir/found" | tr '\n' ' ')"
  printf '%-28s %12s runs %s  %s\n' "$t" "$runs" "$counts" "${found:-no finding}"
}
export -f run_one seed_dir_for
export root secs out
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

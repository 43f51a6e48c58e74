#!/usr/bin/env bash
# Conversions at once, opt-in and outside ctest: how many documents a second 1, 2, 4 and 8
# simultaneous `quarn convert X.docx X.pdf` get through, against one at a time.
#   bench/throughput.sh [ROUNDS]     (QUARN_THROUGHPUT_FILES=FOLDER adds a batch over its .docx files)
# Each of N workers converts the document ROUNDS times (3 by default) one after the other; the
# figure is N x ROUNDS files over the wall time of the slowest worker. The worker counts are taken
# in turn (1, 2, 4, 8, then again), three times, and the median of each is printed, so a change of
# load on a shared machine falls on all of them alike; the load average is printed with each
# document. Documents: 6,000 paragraphs of text (bench/text_doc.py) and the business document
# (bench/business_doc.py). With the bench targets built it also runs the same conversions on 1-8
# threads of one process (bench/parallel_convert.cpp), which a lock or shared state in the library
# would hold back where separate processes are not. Then the batch mode (`convert --to pdf -j N
# FILE...`, long-lived workers) on copies of each document, from -j 1 to the default.
# Builds the host in build/release-bench; QUARN_HOST=/path/to/quarn times that build instead (the
# threads are then left out unless QUARN_BENCH_THREADS names a parallel_convert binary).
# Needs python3-docx and pdfinfo; takes about two minutes on an idle 8-core machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release-bench"
rounds="${1:-3}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export FONTCONFIG_FILE="$root/fonts/fonts.conf"
quarn="${QUARN_HOST:-}"
threads="${QUARN_BENCH_THREADS:-}"
if [ -z "$quarn" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_BENCH=ON -DQUARN_TESTS=OFF >/dev/null
  cmake --build "$build" -j2 --target quarn_cli bench_parallel_convert >/dev/null
  quarn="$build/apps/quarn/quarn"
  threads="$build/bench/parallel_convert"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$root/bench/text_doc.py" "$work/text.docx"
/usr/bin/python3 "$root/bench/business_doc.py" "$work/business.docx"
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

# Seconds for N workers to convert the document ROUNDS times each; fails when any conversion does.
batch() {  # doc workers
  local doc="$1" n="$2" start end pids=() w
  start="$(date +%s.%N)"
  for w in $(seq 1 "$n"); do
    (for r in $(seq 1 "$rounds"); do "$quarn" convert "$doc" "$work/out-$w-$r.pdf" >/dev/null || exit 1; done) &
    pids+=($!)
  done
  for w in "${pids[@]}"; do wait "$w" || { echo "a conversion of $doc failed" >&2; exit 1; }; done
  end="$(date +%s.%N)"
  echo "$end - $start" | bc -l
}

printf 'quarn: %s; %d rounds a worker; %d cores\n' "$quarn" "$rounds" "$(nproc)"

# What the machine itself gives: the same CPU-only loop (no memory, no files) on 1, 2, 4 and 8
# processes at once. On a shared or virtual machine eight busy cores may do far less than eight
# times the work of one, and no program can scale past that; the conversion figures below are to
# be read against this line, taken at the same time.
yardstick() {
  local cmds=() n
  for n in 1 2 4 8; do
    cmds+=("for i in \$(seq $n); do awk 'BEGIN{for(i=0;i<2e7;i++)s+=i}' & done; wait")
  done
  "$root/bench/support/paired.py" -n 3 --json --shell "${cmds[@]}" >"$work/yardstick.json"
  /usr/bin/python3 - "$work/yardstick.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
one = r["rows"][0]["wall"]
print("the machine: a CPU-only loop on N processes at once gets through "
      + ", ".join(f"{n}: {n * one / row['wall']:.2f}x" for n, row in zip([1, 2, 4, 8], r["rows"]))
      + f" the work of one (load {' '.join(r['load_start'])})")
PY
}
yardstick
for name in text business; do
  doc="$work/$name.docx"
  "$quarn" convert "$doc" "$work/ref.pdf" >/dev/null  # warm the page cache and the font files
  pages="$(pdfinfo "$work/ref.pdf" | awk '/^Pages:/{print $2}')"
  echo
  echo "== $name document ($pages pages), load average at the start: $(loadavg)"
  declare -A seconds=()
  for _ in 1 2 3; do
    for n in 1 2 4 8; do seconds[$n]+="$(batch "$doc" "$n") "; done
  done
  # Every output of the last pass must have the reference's page count.
  for f in "$work"/out-*.pdf; do
    p="$(pdfinfo "$f" | awk '/^Pages:/{print $2}')"
    [ "$p" = "$pages" ] || { echo "$f has $p pages, not $pages" >&2; exit 1; }
  done
  rm -f "$work"/out-*.pdf
  printf '%-8s %10s %10s %14s\n' workers seconds files/s "vs one worker"
  one=""
  for n in 1 2 4 8; do
    # shellcheck disable=SC2086 # one word per pass
    s="$(printf '%s\n' ${seconds[$n]} | sort -g | sed -n 2p)"
    fps="$(echo "$n * $rounds / $s" | bc -l)"
    [ -z "$one" ] && one="$fps"
    printf '%-8s %10.3f %10.2f %13.2fx\n' "$n" "$s" "$fps" "$(echo "$fps / $one" | bc -l)"
  done
  unset seconds
  echo "load average at the end: $(loadavg) (the 8-worker figure wants >= 7x on an idle machine)"
done

# Appends to cmds one batch command for each worker count (1, 2, 4, 8, then the default, no -j)
# over the documents of folder $1, each writing to its own folder beside $2.
batch_cmds() {  # folder out-prefix
  local n j
  for n in 1 2 4 8 default; do
    j="-j $n"
    [ "$n" = default ] && j=""
    cmds+=("$quarn convert --to pdf $j --outdir $2-$n $1/*.docx")
  done
}

# The batch mode: one `quarn convert --to pdf -j N` over 8 x ROUNDS copies of the document, its
# long-lived workers converting one copy after another; N = 1, 2, 4, 8 and the default (no -j),
# run in turn (bench/support/paired.py), with the CPU time each document cost.
for name in text business; do
  mkdir -p "$work/batch-$name"
  for i in $(seq 1 $((8 * rounds))); do cp "$work/$name.docx" "$work/batch-$name/$name-$i.docx"; done
  echo
  echo "== batch mode, $((8 * rounds)) copies of the $name document"
  cmds=()
  batch_cmds "$work/batch-$name" "$work/batch-out"
  "$root/bench/support/paired.py" -n 3 --json --shell "${cmds[@]}" >"$work/batch.json"
  /usr/bin/python3 - "$work/batch.json" $((8 * rounds)) <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
files = int(sys.argv[2])
print(f"load average {' '.join(r['load_start'])} at the start, {' '.join(r['load_end'])} at the end")
print(f"{'workers':8s} {'seconds':>10s} {'files/s':>10s} {'vs -j 1':>9s} {'cpu s/file':>11s}")
one = None
for n, row in zip(["1", "2", "4", "8", "default"], r["rows"]):
    fps = files / row["wall"]
    one = one or fps
    print(f"{n:8s} {row['wall']:10.3f} {fps:10.2f} {fps / one:8.2f}x {row['cpu'] / files:11.3f}")
PY
done

# QUARN_THROUGHPUT_FILES=FOLDER: the batch mode over the .docx files of a folder (say 50 mixed
# corpus files), against converting them one program at a time, as a script calling
# `quarn convert IN OUT` for each file would.
if [ -n "${QUARN_THROUGHPUT_FILES:-}" ]; then
  mkdir -p "$work/mixed"
  cp "$QUARN_THROUGHPUT_FILES"/*.docx "$work/mixed/"
  files="$(find "$work/mixed" -name '*.docx' | wc -l)"
  echo
  echo "== $files files of $QUARN_THROUGHPUT_FILES: one program a file, then the batch mode"
  cmds=("for f in $work/mixed/*.docx; do $quarn convert \"\$f\" $work/one.pdf >/dev/null || exit 1; done")
  batch_cmds "$work/mixed" "$work/mixed-out"
  "$root/bench/support/paired.py" -n 3 --json --shell "${cmds[@]}" >"$work/mixed.json"
  /usr/bin/python3 - "$work/mixed.json" "$files" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
files = int(sys.argv[2])
print(f"load average {' '.join(r['load_start'])} at the start, {' '.join(r['load_end'])} at the end")
print(f"{'workers':12s} {'seconds':>10s} {'files/s':>10s} {'vs one a program':>17s} {'vs -j 1':>9s}")
single = files / r["rows"][0]["wall"]
one = files / r["rows"][1]["wall"]
for n, row in zip(["one a program", "1", "2", "4", "8", "default"], r["rows"]):
    fps = files / row["wall"]
    print(f"{n:12s} {row['wall']:10.3f} {fps:10.2f} {fps / single:16.2f}x {fps / one:8.2f}x")
PY
fi

if [ -n "$threads" ] && [ -x "$threads" ]; then
  echo
  echo "== threads of one process, load average at the start: $(loadavg)"
  QUARN_BENCH_DOCX="$work/text.docx:$work/business.docx" "$threads" \
    --benchmark_format=json >"$work/threads.json" 2>/dev/null || { echo "the threads bench failed" >&2; exit 1; }
  /usr/bin/python3 - "$work/threads.json" <<'PY'
import json, sys
rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit(f"{b['name']}: {b.get('error_message')}")
    doc = b["name"].split("/")[1]
    rows.setdefault(doc, []).append((b["threads"], b["documents/s"]))
for doc, runs in rows.items():
    one = dict(runs)[1]
    print(f"{doc}: " + ", ".join(f"{t} thread{'s' if t > 1 else ''} {r:.2f}/s ({r / one:.2f}x)" for t, r in runs))
PY
  echo "load average at the end: $(loadavg)"
fi
echo
yardstick

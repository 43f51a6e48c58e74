#!/usr/bin/env bash
# Opt-in comparison for the HTML DOM, run from anywhere:
#   bench/html_dom_peers.sh [file.html]
# Builds bench/html_dom.cpp in build/release-bench and times building the DOM of one file (a
# generated 10 MB page unless a file is given) beside `xmllint --html --noout` (Debian
# libxml2-utils) parsing the same file; xmllint's figure is the best of five whole runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release-bench"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_BENCH=ON -DQUARN_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target bench_html_dom >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="${1:-}"
if [ -z "$file" ]; then
  file="$work/page.html"
  /usr/bin/python3 - "$file" <<'PY'
import sys
parts = ['<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Bench</title></head><body>\n']
size, x = len(parts[0]), 12345
while size < 10 << 20:
    x = (x * 1103515245 + 12345) % 2**32
    n = str(x % 100000)
    s = (f'<h2 id="h{n}">Section {n}</h2>\n<p class="body text" style="text-align: justify">Lorem ipsum &amp; '
         f'dolor <b>sit</b> amet, <a href="https://example.org/{n}">consectetur</a> adipiscing elit&nbsp;caf\u00e9.</p>\n'
         f'<ul><li>one<li>two</li><li>three <i>{n}</i></li></ul>\n'
         '<table border=1><tr><td>a</td><td width="50%">b<br>c</td></tr></table>\n')
    parts.append(s); size += len(s.encode())
parts.append('</body></html>\n')
open(sys.argv[1], 'w', encoding='utf-8').write(''.join(parts))
PY
fi
mb=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo "file: $file ($mb MB)"
QUARN_HTML_BENCH_FILE="$file" "$build/bench/html_dom" --benchmark_filter=BM_HtmlDomFile --benchmark_min_time=1 \
  --benchmark_format=console 2>/dev/null | grep BM_HtmlDomFile
if command -v xmllint >/dev/null; then
  best=""
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f "%e" -o "$work/t" xmllint --html --noout "$file" >/dev/null 2>&1 || true
    s=$(tail -1 "$work/t")
    best=$(awk -v a="$best" -v b="$s" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  awk -v s="$best" -v mb="$mb" 'BEGIN { printf "xmllint --html --noout: %.3f s, %.1f MB/s\n", s, (s > 0 ? mb / s : 0) }'
else
  echo "xmllint missing (Debian libxml2-utils): no peer figure"
fi

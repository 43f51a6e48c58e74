#!/usr/bin/env bash
# Opt-in, outside ctest: a table of many rows converted to PDF, to see the time grow in proportion
# to the rows. python3-docx writes a document of one three-column table of ROWS rows (200 and
# 2,000 by default, the latter about a hundred pages), its columns left "auto" as web pages pasted
# into documents have them; each is converted three times by the release host (or QUARN=path) and
# the median time, the page count and the time per row are printed.
#   bench/table_rows.sh [rows...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export FONTCONFIG_FILE="$root/fonts/fonts.conf"
quarn="${QUARN:-$root/build/release/apps/quarn/quarn}"
[ -x "$quarn" ] || (cd "$root" && ./quarn --version >/dev/null)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(200 2000)
printf '%8s %8s %10s %12s\n' rows pages seconds "ms per row"
for n in "${counts[@]}"; do
  /usr/bin/python3 - "$n" "$work/t$n.docx" <<'PY'
import sys
import docx
from docx.oxml.ns import qn
n, out = int(sys.argv[1]), sys.argv[2]
d = docx.Document()
t = d.add_table(rows=0, cols=3)
t.style = "Table Grid"
for i in range(n):
    cells = t.add_row().cells
    cells[0].text = f"Row {i + 1}"
    cells[1].text = "a few words of text in the middle column"
    cells[2].text = f"{i * 37 % 1000}.{i % 100:02d}"
# Widths "auto", as HTML converters leave them.
for tc in t._tbl.iter(qn("w:tcW")):
    tc.set(qn("w:type"), "auto")
    tc.set(qn("w:w"), "0")
d.save(out)
PY
  times=()
  for _ in 1 2 3; do
    s=$(date +%s.%N)
    "$quarn" convert "$work/t$n.docx" "$work/t$n.pdf" >/dev/null
    e=$(date +%s.%N)
    times+=("$(echo "$e - $s" | bc)")
  done
  med=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
  pages=$(pdfinfo "$work/t$n.pdf" | awk '/^Pages:/ {print $2}')
  printf '%8d %8d %10.3f %12.3f\n' "$n" "$pages" "$med" "$(echo "$med * 1000 / $n" | bc -l)"
done

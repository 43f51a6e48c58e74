#!/bin/bash
# Opt-in, outside ./test.sh: LibreOffice headless reads the DOCX reports of the end-to-end fixtures
# to the texts the fixture script computed from the database.
#   tests/report/e2e/libreoffice_check.sh QUARN
# Each template is reported to DOCX with QUARN, converted to text by soffice, and its non-empty
# lines (LibreOffice writes a table cell per line) compared with end_to_end_reports.json.
# Exits 77 when soffice is missing.
set -u
quarn=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
data=$(cd "$here/../../data/report" && pwd)
command -v soffice >/dev/null || { echo "skipped: soffice is missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for name in invoice_per_order orders_grouped_by_country fill_table_form cover_sub_pages \
  page_bands_and_character_formulas; do
  if ! "$quarn" report "$data/$name.docx" "$data/orders_with_items.sqlite" "$tmp/$name.docx"; then
    echo "FAIL: $name: quarn report failed"
    status=1
    continue
  fi
  soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to "txt:Text (encoded):UTF8" \
    --outdir "$tmp" "$tmp/$name.docx" >/dev/null 2>&1
  if ! python3 - "$data/end_to_end_reports.json" "$name" "$tmp/$name.txt" <<'PY'; then
import json, sys
expected = json.load(open(sys.argv[1], encoding="utf-8"))[sys.argv[2]]["lines"]
with open(sys.argv[3], encoding="utf-8-sig") as f:
    read = [l.strip() for l in f.read().splitlines() if l.strip()]
ok = len(read) == len(expected) and all(e is None or e == r for e, r in zip(expected, read))
if not ok:
    print("read:     %r\nexpected: %r" % (read, expected))
sys.exit(0 if ok else 1)
PY
    echo "FAIL: $name: LibreOffice reads other texts"
    status=1
  else
    echo "ok: $name"
  fi
done
exit $status

#!/bin/bash
# Opt-in, outside ./test.sh: LibreOffice headless reads the RTF that QUARN writes of the table-edge
# fixtures (tests/data/docx_pdf/make_xml_table_edge.py) and stands each table's text where QUARN
# draws it from the DOCX file: measured by pdftotext -bbox against the body's own line.
#   tests/formats/rtf/libreoffice_table_place_check.sh QUARN
# Exits 77 when soffice or pdftotext is missing.
set -u
quarn=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
data=$(cd "$here/../../data/docx_pdf" && pwd)
command -v soffice >/dev/null || { echo "skipped: soffice is missing"; exit 77; }
command -v pdftotext >/dev/null || { echo "skipped: pdftotext is missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Each label's left edge past the body line's, in points.
offsets() {
  pdftotext -f 1 -l 1 -bbox "$1" - | python3 -c '
import re, sys
x = {m.group(2): float(m.group(1)) for m in re.finditer(r"xMin=\"([0-9.]+)\"[^>]*>([A-Za-z]+)<", sys.stdin.read())}
print(" ".join("%s=%.1f" % (k, x[k] - x["BodyLine"]) for k in ("EdgeZero", "EdgeInd", "EdgeWide")))'
}
status=0
for mode in 15 14 none; do
  name=xml_table_edge_$mode
  if ! "$quarn" convert "$data/$name.docx" "$tmp/$name.pdf" || ! "$quarn" convert "$data/$name.docx" "$tmp/$name.rtf"; then
    echo "FAIL: $name: quarn convert failed"
    status=1
    continue
  fi
  mkdir -p "$tmp/lo"
  soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to pdf --outdir "$tmp/lo" \
    "$tmp/$name.rtf" >/dev/null 2>&1
  ours=$(offsets "$tmp/$name.pdf")
  theirs=$(offsets "$tmp/lo/$name.pdf")
  if [ "$ours" != "$theirs" ]; then
    echo "FAIL: $name: drawn $ours, LibreOffice reads the RTF as $theirs"
    status=1
  else
    echo "ok: $name: $ours"
  fi
done
exit $status

#!/bin/bash
# Opt-in, outside ./test.sh: LibreOffice headless reads the RTF that QUARN writes of a table whose
# first cell has its own padding (an inch at the left, a tenth of that above, none below) and writes
# it as DOCX; the cell must keep each side where it was, not the left padding above the text.
#   tests/formats/rtf/libreoffice_cell_padding_check.sh QUARN
# Exits 77 when soffice is missing.
set -u
quarn=$(realpath "$1")
command -v soffice >/dev/null || { echo "skipped: soffice is missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/pad.docx" "$(dirname "$(realpath "$0")")" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
from small_docx import W, write
def cell(mar, text):
    return ('<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/>%s</w:tcPr><w:p><w:r><w:t>%s</w:t></w:r></w:p></w:tc>'
            % (mar, text))
own = ('<w:tcMar><w:top w:w="144" w:type="dxa"/><w:left w:w="1440" w:type="dxa"/>'
       '<w:bottom w:w="0" w:type="dxa"/></w:tcMar>')
body = ('<w:tbl><w:tblPr><w:tblW w:w="6000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/>'
        '<w:gridCol w:w="3000"/></w:tblGrid><w:tr>' + cell(own, "Padded") + cell("", "Plain") +
        '</w:tr></w:tbl><w:p/>')
write(sys.argv[1], body)
EOF
if ! "$quarn" convert "$tmp/pad.docx" "$tmp/pad.rtf"; then
  echo "FAIL: quarn convert failed"
  exit 1
fi
mkdir -p "$tmp/lo"
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to docx --outdir "$tmp/lo" \
  "$tmp/pad.rtf" >/dev/null 2>&1
[ -f "$tmp/lo/pad.docx" ] || { echo "FAIL: LibreOffice wrote no DOCX"; exit 1; }
# The first cell's sides as LibreOffice wrote them (its own tcMar over the table's tblCellMar).
got=$(python3 - "$tmp/lo/pad.docx" <<'EOF'
import re, sys, zipfile
xml = zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode()
def sides(block):
    return {m.group(1): int(m.group(2)) for m in
            re.finditer(r'<w:(left|start|top|right|end|bottom) w:w="(-?\d+)"', block or "")}
table = re.search(r"<w:tblCellMar>(.*?)</w:tblCellMar>", xml)
first = re.search(r"<w:tc>(.*?)</w:tc>", xml)
cell = re.search(r"<w:tcMar>(.*?)</w:tcMar>", first.group(1) if first else "")
got = sides(table.group(1) if table else "")
got.update(sides(cell.group(1) if cell else ""))
left = got.get("left", got.get("start", 0))
print("left=%d top=%d" % (left, got.get("top", 0)))
EOF
)
if [ "$got" != "left=1440 top=144" ]; then
  echo "FAIL: the padded cell reads back as $got, not left=1440 top=144"
  exit 1
fi
echo "ok: $got"

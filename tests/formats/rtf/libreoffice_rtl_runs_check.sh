#!/bin/bash
# Opt-in, outside ./test.sh: LibreOffice headless reads the RTF that QUARN writes of a right-to-left
# Arabic run in a Latin font with a complex-script font, size, bold and italic of its own, and of
# a left-to-right run with a complex-script font and size, and writes it as DOCX; each run must keep
# its direction (w:rtl), both fonts (w:rFonts ascii and cs), its complex-script size (w:szCs) and
# its complex-script bold and italic (w:bCs, w:iCs).
#   tests/formats/rtf/libreoffice_rtl_runs_check.sh QUARN
# Exits 77 when soffice is missing.
set -u
quarn=$(realpath "$1")
command -v soffice >/dev/null || { echo "skipped: soffice is missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/runs.docx" "$(dirname "$(realpath "$0")")" <<'PYEOF'
import sys
sys.path.insert(0, sys.argv[2])
from small_docx import write
ARABIC = "\u0645\u0631\u062d\u0628\u0627"
FONTS = '<w:rFonts w:ascii="Courier New" w:hAnsi="Courier New" w:cs="Arial"/>'
def run(rpr, text):
    return '<w:p><w:r><w:rPr>%s</w:rPr><w:t>%s</w:t></w:r></w:p>' % (rpr, text)
body = (run(FONTS + '<w:b/><w:bCs/><w:iCs/><w:sz w:val="20"/><w:szCs w:val="28"/><w:rtl/>', ARABIC) +
        run(FONTS + '<w:i/><w:szCs w:val="32"/>', "latin"))
write(sys.argv[1], body)
PYEOF
if ! "$quarn" convert "$tmp/runs.docx" "$tmp/runs.rtf"; then
  echo "FAIL: quarn convert failed"
  exit 1
fi
mkdir -p "$tmp/lo"
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to docx --outdir "$tmp/lo" \
  "$tmp/runs.rtf" >/dev/null 2>&1
[ -f "$tmp/lo/runs.docx" ] || { echo "FAIL: LibreOffice wrote no DOCX"; exit 1; }
# Each run as LibreOffice wrote it: R or L, its Latin and complex-script fonts, its complex-script
# size in half points, and B and I for complex-script bold and italic.
got=$(python3 - "$tmp/lo/runs.docx" <<'PYEOF'
import re, sys, zipfile
xml = zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode()
out = []
for r in re.findall(r"<w:r>.*?</w:r>", xml, re.S):
    if "<w:t" not in r:
        continue
    on = lambda tag: bool(re.search(r'<w:%s(?: w:val="(?:1|true|on)")?/>' % tag, r))
    attr = lambda name: (re.search(r'w:%s="([^"]*)"' % name, r) or [None, "-"])[1]
    size = re.search(r'<w:szCs w:val="(\d+)"/>', r)
    out.append("%s:%s:%s:%s:%s%s" % ("R" if on("rtl") else "L", attr("ascii"), attr("cs"),
                                     size.group(1) if size else "-", "B" if on("bCs") else "",
                                     "I" if on("iCs") else ""))
print(" ".join(out))
PYEOF
)
want="R:Courier New:Arial:28:BI L:Courier New:Arial:32:"
if [ "$got" != "$want" ]; then
  echo "FAIL: LibreOffice reads the runs back as"
  echo "  $got"
  echo "not"
  echo "  $want"
  exit 1
fi
echo "ok: $got"

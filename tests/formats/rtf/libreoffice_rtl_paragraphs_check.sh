#!/bin/bash
# Opt-in, outside ./test.sh: LibreOffice headless reads the RTF that QUARN writes of right-to-left
# paragraphs (Hebrew text aligned to their start, end, centre and both sides, and a list item) and
# of a left-to-right one aligned to its end, and writes it as DOCX; each paragraph must keep its
# direction (w:bidi) and its alignment, not come back left to right or mirrored.
#   tests/formats/rtf/libreoffice_rtl_paragraphs_check.sh QUARN
# Exits 77 when soffice is missing.
set -u
quarn=$(realpath "$1")
command -v soffice >/dev/null || { echo "skipped: soffice is missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/rtl.docx" "$(dirname "$(realpath "$0")")" <<'PYEOF'
import sys
sys.path.insert(0, sys.argv[2])
from small_docx import W, write
HEBREW = "\u05e9\u05dc\u05d5\u05dd"
def para(ppr, label):
    return '<w:p><w:pPr>%s</w:pPr><w:r><w:t>%s %s</w:t></w:r></w:p>' % (ppr, HEBREW, label)
body = (para('<w:bidi/><w:jc w:val="start"/>', "Start") + para('<w:bidi/><w:jc w:val="end"/>', "End") +
        para('<w:bidi/><w:jc w:val="center"/>', "Centre") + para('<w:bidi/><w:jc w:val="both"/>', "Both") +
        para('<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr><w:bidi/>', "Item") +
        para('<w:jc w:val="end"/>', "Plain"))
numbering = ('<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>'
             '<w:lvlText w:val="%1."/><w:lvlJc w:val="left"/></w:lvl></w:abstractNum>'
             '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>')
write(sys.argv[1], body, numbering=numbering)
PYEOF
if ! "$quarn" convert "$tmp/rtl.docx" "$tmp/rtl.rtf"; then
  echo "FAIL: quarn convert failed"
  exit 1
fi
mkdir -p "$tmp/lo"
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to docx --outdir "$tmp/lo" \
  "$tmp/rtl.rtf" >/dev/null 2>&1
[ -f "$tmp/lo/rtl.docx" ] || { echo "FAIL: LibreOffice wrote no DOCX"; exit 1; }
# Each paragraph as LibreOffice wrote it: its label, R or L for its direction, and its alignment
# from the paragraph's start ("left" and "start" name the start of either direction in DOCX).
got=$(python3 - "$tmp/lo/rtl.docx" <<'PYEOF'
import re, sys, zipfile
xml = zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode()
out = []
for p in re.findall(r"<w:p[ >].*?</w:p>", xml, re.S):
    label = re.search(r"(Start|End|Centre|Both|Item|Plain)", p)
    if not label:
        continue
    bidi = re.search(r'<w:bidi(?: w:val="(\w+)")?/>', p)
    rtl = bool(bidi) and bidi.group(1) not in ("0", "false", "off")
    jc = re.search(r'<w:jc w:val="(\w+)"/>', p)
    side = {"left": "start", "start": "start", "right": "end", "end": "end"}.get(jc.group(1) if jc else "start",
                                                                                 jc.group(1) if jc else "")
    out.append("%s:%s:%s" % (label.group(1), "R" if rtl else "L", side))
print(" ".join(out))
PYEOF
)
want="Start:R:start End:R:end Centre:R:center Both:R:both Item:R:start Plain:L:end"
if [ "$got" != "$want" ]; then
  echo "FAIL: LibreOffice reads the paragraphs back as"
  echo "  $got"
  echo "not"
  echo "  $want"
  exit 1
fi
echo "ok: $got"

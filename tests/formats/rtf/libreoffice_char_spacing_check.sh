#!/bin/bash
# Opt-in, outside ./test.sh: LibreOffice headless reads the RTF that QUARN writes of a DOCX whose
# runs are spaced (2 pt), condensed (half a point) and spaced through a character style (1 pt), and
# writes it as DOCX; each run must keep its room between characters (w:spacing, in twips).
#   tests/formats/rtf/libreoffice_char_spacing_check.sh QUARN
# Exits 77 when soffice is missing.
set -u
quarn=$(realpath "$1")
command -v soffice >/dev/null || { echo "skipped: soffice is missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/spaced.docx" "$(dirname "$(realpath "$0")")" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
from small_docx import W, write
def run(rpr, text):
    return '<w:r><w:rPr>%s</w:rPr><w:t xml:space="preserve">%s</w:t></w:r>' % (rpr, text)
body = ('<w:p>' + run('<w:spacing w:val="40"/>', 'Wide') + run('', ' plain ') +
        run('<w:spacing w:val="-10"/>', 'Narrow') + run('', ' plain ') +
        run('<w:rStyle w:val="Airy"/>', 'Styled') + '</w:p>')
styles = ('<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="character" w:styleId="Airy"><w:name w:val="Airy"/>'
          '<w:rPr><w:spacing w:val="20"/></w:rPr></w:style>')
write(sys.argv[1], body, styles=styles)
EOF
if ! "$quarn" convert "$tmp/spaced.docx" "$tmp/spaced.rtf"; then
  echo "FAIL: quarn convert failed"
  exit 1
fi
mkdir -p "$tmp/lo"
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to docx --outdir "$tmp/lo" \
  "$tmp/spaced.rtf" >/dev/null 2>&1
[ -f "$tmp/lo/spaced.docx" ] || { echo "FAIL: LibreOffice wrote no DOCX"; exit 1; }
# Each spaced word's room as LibreOffice wrote it: the run's own w:spacing, or its character
# style's.
got=$(python3 - "$tmp/lo/spaced.docx" <<'EOF'
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
xml = z.read("word/document.xml").decode()
styles = z.read("word/styles.xml").decode() if "word/styles.xml" in z.namelist() else ""
def style_spacing(sid):
    m = re.search(r'<w:style [^>]*w:styleId="%s".*?</w:style>' % re.escape(sid), styles, re.S)
    s = re.search(r'<w:spacing w:val="(-?\d+)"', m.group(0)) if m else None
    return int(s.group(1)) if s else 0
out = []
for word in ("Wide", "Narrow", "Styled"):
    room = None
    for r in re.finditer(r"<w:r>(.*?)</w:r>", xml, re.S):
        if ">%s<" % word not in r.group(1):
            continue
        own = re.search(r'<w:rPr>.*?<w:spacing w:val="(-?\d+)"', r.group(1), re.S)
        sty = re.search(r'<w:rStyle w:val="([^"]+)"', r.group(1))
        room = int(own.group(1)) if own else style_spacing(sty.group(1)) if sty else 0
    out.append("%s=%s" % (word, room))
print(" ".join(out))
EOF
)
if [ "$got" != "Wide=40 Narrow=-10 Styled=20" ]; then
  echo "FAIL: the spaced runs read back as $got, not Wide=40 Narrow=-10 Styled=20"
  exit 1
fi
echo "ok: $got"

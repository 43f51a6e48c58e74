#!/bin/bash
# Opt-in, outside ./test.sh: LibreOffice headless reads the RTF that QUARN writes of a DOCX whose
# runs turn off what their paragraph style (bold, underlined, struck out, capitals) or character
# style (italic, small capitals) turns on, and writes it as DOCX; each run must keep its own look.
#   tests/formats/rtf/libreoffice_toggles_off_check.sh QUARN
# Exits 77 when soffice is missing.
set -u
quarn=$(realpath "$1")
command -v soffice >/dev/null || { echo "skipped: soffice is missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/toggles.docx" "$(dirname "$(realpath "$0")")" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
from small_docx import W, write
def run(rpr, text):
    return '<w:r><w:rPr>%s</w:rPr><w:t xml:space="preserve">%s</w:t></w:r>' % (rpr, text)
loud = '<w:pPr><w:pStyle w:val="Loud"/></w:pPr>'
body = ('<w:p>' + loud + run('', 'Loud ') + run('<w:b w:val="0"/>', 'Unbold ') +
        run('<w:u w:val="none"/>', 'Unlined ') + run('<w:strike w:val="0"/>', 'Unstruck ') +
        run('<w:caps w:val="0"/>', 'Uncapped') + '</w:p>' +
        '<w:p>' + run('<w:rStyle w:val="Slant"/>', 'Slanted ') +
        run('<w:rStyle w:val="Slant"/><w:i w:val="0"/><w:smallCaps w:val="0"/>', 'Upright') + '</w:p>' +
        '<w:p><w:pPr><w:pStyle w:val="Loud"/><w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/></w:pPr>' +
        run('', 'Shaded') + '</w:p>')
styles = ('<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="paragraph" w:styleId="Loud"><w:name w:val="Loud"/>'
          '<w:rPr><w:b/><w:caps/><w:strike/><w:u w:val="single"/></w:rPr></w:style>'
          '<w:style w:type="character" w:styleId="Slant"><w:name w:val="Slant"/>'
          '<w:rPr><w:i/><w:smallCaps/></w:rPr></w:style>')
write(sys.argv[1], body, styles=styles)
EOF
if ! "$quarn" convert "$tmp/toggles.docx" "$tmp/toggles.rtf"; then
  echo "FAIL: quarn convert failed"
  exit 1
fi
mkdir -p "$tmp/lo"
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to docx --outdir "$tmp/lo" \
  "$tmp/toggles.rtf" >/dev/null 2>&1
[ -f "$tmp/lo/toggles.docx" ] || { echo "FAIL: LibreOffice wrote no DOCX"; exit 1; }
# Each word's look as LibreOffice wrote it: its paragraph style's, its character style's and its
# own run properties over one another (each style after its based-on chain); and which paragraphs
# are shaded.
got=$(python3 - "$tmp/lo/toggles.docx" <<'EOF'
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
xml = z.read("word/document.xml").decode()
styles = z.read("word/styles.xml").decode() if "word/styles.xml" in z.namelist() else ""
TAGS = (("b", "b"), ("i", "i"), ("u", "u"), ("strike", "s"), ("caps", "C"), ("smallCaps", "k"))
def apply(rpr, look):
    for tag, _ in TAGS:
        m = re.search(r'<w:%s(?: w:val="([^"]*)")?\s*/>' % tag, rpr)
        if m:
            look[tag] = (m.group(1) or "true") not in ("0", "false", "none")
def style_look(sid, look, depth=0):
    m = re.search(r'<w:style [^>]*w:styleId="%s".*?</w:style>' % re.escape(sid), styles, re.S)
    if not m or depth > 10:
        return
    based = re.search(r'<w:basedOn w:val="([^"]+)"', m.group(0))
    if based:
        style_look(based.group(1), look, depth + 1)
    rpr = re.search(r"<w:rPr>(.*?)</w:rPr>", m.group(0), re.S)
    if rpr:
        apply(rpr.group(1), look)
out = []
for p in re.finditer(r"<w:p[ >].*?</w:p>", xml, re.S):
    para = p.group(0)
    ps = re.search(r'<w:pStyle w:val="([^"]+)"', para)
    if re.search(r'<w:pPr>(?:(?!</w:pPr>).)*<w:shd [^>]*w:fill="(?!auto|FFFFFF)', para, re.S):
        out.append("[shaded]")
    elif re.search(r'<w:pPr>(?:(?!</w:pPr>).)*<w:shd ', para, re.S):
        out.append("[white]")
    for r in re.finditer(r"<w:r>(.*?)</w:r>", para, re.S):
        t = re.search(r"<w:t[^>]*>([^<]*)</w:t>", r.group(1))
        if not t or not t.group(1).strip():
            continue
        look = {}
        if ps:
            style_look(ps.group(1), look)
        rs = re.search(r'<w:rStyle w:val="([^"]+)"', r.group(1))
        if rs:
            style_look(rs.group(1), look)
        own = re.search(r"<w:rPr>(.*?)</w:rPr>", r.group(1), re.S)
        if own:
            apply(own.group(1), look)
        out.append("%s=%s" % (t.group(1).strip(), "".join(c for tag, c in TAGS if look.get(tag)) or "-"))
print(" ".join(out))
EOF
)
want="Loud=busC Unbold=usC Unlined=bsC Unstruck=buC Uncapped=bus Slanted=ik Upright=- [shaded] Shaded=busC"
if [ "$got" != "$want" ]; then
  echo "FAIL: the runs read back as"
  echo "  $got"
  echo "not"
  echo "  $want"
  exit 1
fi
echo "ok: $got"

#!/bin/bash
# Opt-in, outside ./test.sh: LibreOffice headless reads the RTF that QUARN writes of a paragraph
# style based on another (and naming the style that follows it), of a paragraph and a table cell
# shaded black, and of a table whose cells run right to left, and writes it as DOCX. The style must
# keep its based-on and next styles, the shading must stay black (not none or white), and the
# table must stay right to left.
#   tests/formats/rtf/libreoffice_styles_shading_rtl_check.sh QUARN
# Exits 77 when soffice is missing.
set -u
quarn=$(realpath "$1")
command -v soffice >/dev/null || { echo "skipped: soffice is missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/kept.docx" "$(dirname "$(realpath "$0")")" <<'PYEOF'
import sys
sys.path.insert(0, sys.argv[2])
from small_docx import W, write
styles = ('<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="paragraph" w:styleId="Parent"><w:name w:val="Parent"/><w:basedOn w:val="Normal"/>'
          '<w:rPr><w:b/><w:color w:val="FF0000"/></w:rPr></w:style>'
          '<w:style w:type="paragraph" w:styleId="Child"><w:name w:val="Child"/><w:basedOn w:val="Parent"/>'
          '<w:next w:val="Normal"/><w:rPr><w:i/></w:rPr></w:style>')
black = '<w:shd w:val="clear" w:color="auto" w:fill="000000"/>'
def cell(tcpr, text):
    return ('<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/>%s</w:tcPr><w:p><w:r><w:t>%s</w:t></w:r></w:p></w:tc>'
            % (tcpr, text))
body = ('<w:p><w:pPr><w:pStyle w:val="Child"/></w:pPr><w:r><w:t>Styled</w:t></w:r></w:p>'
        '<w:p><w:pPr>%s</w:pPr><w:r><w:t>Dark</w:t></w:r></w:p>' % black +
        '<w:tbl><w:tblPr><w:bidiVisual/><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid>'
        '<w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid><w:tr>' + cell(black, "BlackCell") +
        cell("", "PlainCell") + '</w:tr></w:tbl><w:p/>')
write(sys.argv[1], body, styles=styles)
PYEOF
if ! "$quarn" convert "$tmp/kept.docx" "$tmp/kept.rtf"; then
  echo "FAIL: quarn convert failed"
  exit 1
fi
mkdir -p "$tmp/lo"
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to docx --outdir "$tmp/lo" \
  "$tmp/kept.rtf" >/dev/null 2>&1
[ -f "$tmp/lo/kept.docx" ] || { echo "FAIL: LibreOffice wrote no DOCX"; exit 1; }
got=$(python3 - "$tmp/lo/kept.docx" <<'PYEOF'
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
doc = z.read("word/document.xml").decode()
sty = z.read("word/styles.xml").decode()
names = {}  # style id -> name
for m in re.finditer(r'<w:style [^>]*w:styleId="([^"]+)"[^>]*>(.*?)</w:style>', sty, re.S):
    n = re.search(r'<w:name w:val="([^"]+)"', m.group(2))
    names[m.group(1)] = (n.group(1) if n else m.group(1), m.group(2))
def link(style, tag):
    for name, inner in names.values():
        if name == style:
            v = re.search(r'<w:%s w:val="([^"]+)"' % tag, inner)
            return names.get(v.group(1), (v.group(1),))[0] if v else "-"
    return "?"
def fill(tag, text):  # the shading of the paragraph or cell that holds the text
    for block in re.findall(r"<w:%s[ >].*?</w:%s>" % (tag, tag), doc, re.S):
        if ">%s<" % text in block:
            f = re.search(r'<w:shd [^>]*w:fill="(\w+)"', block)
            return f.group(1).upper() if f else "none"
    return "?"
tbl = re.search(r"<w:tblPr>(.*?)</w:tblPr>", doc, re.S)
bidi = re.search(r'<w:bidiVisual(?: w:val="(\w+)")?/>', tbl.group(1) if tbl else "")
rtl = bool(bidi) and bidi.group(1) not in ("0", "false", "off")
print("based=%s next=%s dark=%s cell=%s plain=%s rtl=%s" % (link("Child", "basedOn"), link("Child", "next"),
      fill("p", "Dark"), fill("tc", "BlackCell"), fill("tc", "PlainCell"), rtl))
PYEOF
)
want="based=Parent next=Normal dark=000000 cell=000000 plain=none rtl=True"
if [ "$got" != "$want" ]; then
  echo "FAIL: LibreOffice reads the document back as"
  echo "  $got"
  echo "not"
  echo "  $want"
  exit 1
fi
echo "ok: $got"

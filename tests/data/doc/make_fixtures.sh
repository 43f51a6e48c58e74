#!/bin/sh
# Makes the Word 97-2003 and ODT fixtures of the reader tests from the flat-ODT sources in
# sources/, with LibreOffice as the independent producer, and records the text independent tools
# read from them: antiword, catdoc and wvText for each .doc, Python's zipfile and xml.etree for each
# .odt. Needs soffice (libreoffice-writer-nogui), antiword, catdoc, wvText (wv, with lynx to render
# its HTML) and /usr/bin/python3. The tests compare with antiword, catdoc and the ODT text; wvText's
# rendering (bullets before headings, link references, "-" for dashes) is kept beside them to read.
# Names given (e.g. "styles") make only those fixtures; none makes them all.
set -eu
cd "$(dirname "$0")"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
names=$*
[ -n "$names" ] || names=$(for src in sources/*.fodt; do basename "$src" .fodt; done)
for name in $names; do
  src=sources/$name.fodt
  soffice --headless -env:UserInstallation=file://"$out"/profile --convert-to doc:"MS Word 97" --outdir "$out" "$src" >/dev/null
  soffice --headless -env:UserInstallation=file://"$out"/profile --convert-to odt --outdir "$out" "$src" >/dev/null
  cp "$out/$name.doc" "$name.doc"
  if [ "$name" = notes ]; then
    # LibreOffice gives a note's own mark the empty "Footnote Characters" style where Word gives it a
    # raised one: the mark's record (sprmCFSpec, then sprmCIstd 16) is made to name the source's
    # raised "Note Mark" (style 15) instead, as a Word-written file has it.
    /usr/bin/python3 - "$name.doc" <<'PY'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
old, new = bytes.fromhex("550801304a1000"), bytes.fromhex("550801304a0f00")
assert data.count(old) == 1, "the note mark's record is not found once"
open(path, "wb").write(data.replace(old, new))
PY
  fi
  cp "$out/$name.odt" "../odt/$name.odt"
  antiword -w 0 -m UTF-8.txt "$name.doc" > "$name.antiword.txt"
  catdoc -w -d utf-8 "$name.doc" > "$name.catdoc.txt"
  wvText "$name.doc" "$name.wvtext.txt" 2>/dev/null
  /usr/bin/python3 - "../odt/$name.odt" > "../odt/$name.etree.txt" <<'PY'
import sys, zipfile, xml.etree.ElementTree as ET
T = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
def text(e):
    # Text of a paragraph: its own text, spaces, tabs and line breaks, and its children in order;
    # notes, annotations and frames are not part of it.
    out = [e.text or ""]
    for c in e:
        if c.tag == T + "s":
            out.append(" " * int(c.get(T + "c", "1")))
        elif c.tag == T + "tab":
            out.append("\t")
        elif c.tag == T + "line-break":
            out.append("\n")
        elif c.tag not in (T + "note",) and not c.tag.startswith("{urn:oasis:names:tc:opendocument:xmlns:drawing"):
            out.append(text(c))
        out.append(c.tail or "")
    return "".join(out)
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("content.xml"))
for e in root.iter():
    if e.tag in (T + "p", T + "h"):
        print(text(e))
PY
done

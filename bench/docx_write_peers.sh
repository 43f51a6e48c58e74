#!/usr/bin/env bash
# Opt-in check of the DOCX writer against independent readers, run from anywhere:
#   bench/docx_write_peers.sh
# Every DOCX fixture under tests/data/docx is converted DOCX -> DOCX by ./quarn (Release build in
# build/release-bench); the words of the text ./quarn converts the source to must appear, in order,
# in the text of our output as LibreOffice (--convert-to txt) and pandoc (-t plain) read it. Words
# are runs of letters and digits, so list numbers, note marks and table rules the peers add do not
# count; a peer that drops text (a title pandoc takes as metadata) is reported.
# An output written with --open-password must decrypt with msoffcrypto-tool to a package whose
# main part parses. Missing peers are reported and skipped.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release-bench"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_BENCH=ON -DQUARN_TESTS=OFF >/dev/null
cmake --build "$build" -j3 --target quarn_cli >/dev/null
quarn="$build/apps/quarn/quarn"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Exit 0 when the words of file $1 appear in order among the words of file $2.
inorder() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import re, sys
words = lambda p: re.findall(r"\w+", open(p, encoding="utf-8-sig", errors="replace").read())
want, got = words(sys.argv[1]), iter(words(sys.argv[2]))
sys.exit(0 if all(w in got for w in want) else 1)
PY
}
fail=0
for src in "$root"/tests/data/docx/*.docx; do
  name="$(basename "$src" .docx)"
  "$quarn" convert "$src" "$work/$name.docx"
  "$quarn" convert "$src" "$work/$name.model.txt"
  if command -v soffice >/dev/null; then
    (cd "$work" && soffice --headless --convert-to txt:Text --outdir "$work/lo" "$work/$name.docx" >/dev/null 2>&1)
    if inorder "$work/$name.model.txt" "$work/lo/$name.txt"; then echo "ok   libreoffice $name"
    else echo "DIFF libreoffice $name"; fail=1; fi
  else echo "skip libreoffice (soffice missing)"; fi
  if command -v pandoc >/dev/null; then
    pandoc "$work/$name.docx" -t plain --wrap=none > "$work/$name.pandoc.txt"
    if inorder "$work/$name.model.txt" "$work/$name.pandoc.txt"; then
      echo "ok   pandoc $name"
    else echo "DIFF pandoc $name"; fail=1; fi
  else echo "skip pandoc (missing)"; fi
done
"$quarn" convert "$root/tests/data/docx/pydocx_styles_runs_hyperlink.docx" "$work/enc.docx" --open-password secret
if /usr/bin/python3 -c 'import msoffcrypto' 2>/dev/null; then
  /usr/bin/python3 - "$work/enc.docx" <<'PY'
import io, sys, zipfile, msoffcrypto, xml.dom.minidom as m
f = msoffcrypto.OfficeFile(open(sys.argv[1], 'rb'))
f.load_key(password='secret')
out = io.BytesIO()
f.decrypt(out)
m.parseString(zipfile.ZipFile(out).read('word/document.xml'))
print('ok   msoffcrypto decrypts the encrypted output')
PY
else echo "skip msoffcrypto (missing)"; fi
exit $fail

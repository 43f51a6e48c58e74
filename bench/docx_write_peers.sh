#!/usr/bin/env bash
# Opt-in check of the DOCX writer against independent readers, run from anywhere:
#   bench/docx_write_peers.sh
# Every DOCX fixture under tests/data/docx is converted DOCX -> DOCX by ./quarn (Release build in
# build/release-bench); the text of our output as LibreOffice (--convert-to txt) and pandoc
# (-t plain) read it must equal the text ./quarn converts the source to (whitespace normalised).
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
norm() { tr -s ' \t\r\n' '\n' | grep -v '^$' || true; }
fail=0
for src in "$root"/tests/data/docx/*.docx; do
  name="$(basename "$src" .docx)"
  "$quarn" convert "$src" "$work/$name.docx"
  "$quarn" convert "$src" "$work/$name.model.txt"
  norm < "$work/$name.model.txt" > "$work/$name.want"
  if command -v soffice >/dev/null; then
    (cd "$work" && soffice --headless --convert-to txt:Text --outdir "$work/lo" "$work/$name.docx" >/dev/null 2>&1)
    if norm < "$work/lo/$name.txt" | diff -q - "$work/$name.want" >/dev/null; then echo "ok   libreoffice $name"
    else echo "DIFF libreoffice $name"; fail=1; fi
  else echo "skip libreoffice (soffice missing)"; fi
  if command -v pandoc >/dev/null; then
    if pandoc "$work/$name.docx" -t plain --wrap=none | norm | diff -q - "$work/$name.want" >/dev/null; then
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

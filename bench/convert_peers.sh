#!/usr/bin/env bash
# Opt-in, outside ctest: converts DOCX files with `quarn convert` and with LibreOffice headless and
# puts the results side by side, as a reader would judge them.
#   bench/convert_peers.sh [OUTDIR] [FILE.docx ...]
# Default files: tests/data/docx_pdf/*.docx. For each file it prints page counts and page sizes
# (pdfinfo), the fonts that are not embedded (pdffonts), qpdf --check's verdict and whether the
# text in reading order (pdftotext) matches word for word; it writes OUTDIR/NAME.quarn.pdf,
# OUTDIR/NAME.lo.pdf, their text, and OUTDIR/NAME.png with quarn's pages (top row) over
# LibreOffice's (bottom row) at 60 dpi. Needs poppler-utils, qpdf, ImageMagick's montage, soffice.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-/tmp/convert_peers}"
shift || true
files=("$@")
[ ${#files[@]} -gt 0 ] || files=("$root"/tests/data/docx_pdf/*.docx)
mkdir -p "$out"
command -v soffice >/dev/null || { echo "soffice is not installed (libreoffice-writer-nogui)" >&2; exit 1; }
profile="file://$out/lo-profile"

summary() {  # pdf -> "pages WxH[,WxH...]"
  local pages sizes
  pages=$(pdfinfo "$1" | awk '/^Pages:/{print $2}')
  sizes=$(pdfinfo -f 1 -l "$pages" "$1" | awk '/^Page +[0-9]+ size:/{printf "%s%.0fx%.0f", sep, $4, $6; sep=","}')
  echo "$pages $(echo "$sizes" | tr ',' '\n' | uniq -c | awk '{printf "%s%sx%s", sep, $2, $1; sep=" "}')"
}

printf '%-52s %-24s %-24s %-6s %-10s %s\n' file quarn libreoffice qpdf unembedded text
for f in "${files[@]}"; do
  name=$(basename "$f" .docx)
  q="$out/$name.quarn.pdf"
  l="$out/$name.lo.pdf"
  "$root/quarn" convert "$f" "$q" >/dev/null
  soffice --headless --norestore "-env:UserInstallation=$profile" --convert-to pdf --outdir "$out" "$f" \
    >/dev/null 2>&1
  mv "$out/$name.pdf" "$l"
  check=ok
  qpdf --check "$q" >/dev/null 2>&1 || check=FAIL
  unembedded=$(pdffonts "$q" | awk 'NR>2 && $(NF-4)!="yes"' | wc -l)
  pdftotext -layout "$q" "$out/$name.quarn.txt"
  pdftotext -layout "$l" "$out/$name.lo.txt"
  words() { tr -s ' \t\n\f' '\n' <"$1" | grep -v '^$'; }
  if diff -q <(words "$out/$name.quarn.txt") <(words "$out/$name.lo.txt") >/dev/null; then
    text=same
  else
    text="differs ($(diff <(words "$out/$name.quarn.txt") <(words "$out/$name.lo.txt") | grep -c '^[<>]' || true) words)"
  fi
  printf '%-52s %-24s %-24s %-6s %-10s %s\n' "$name" "$(summary "$q")" "$(summary "$l")" "$check" "$unembedded" "$text"
  rm -f "$out/$name"-q-*.png "$out/$name"-l-*.png
  pdftoppm -r 60 -png "$q" "$out/$name-q"
  pdftoppm -r 60 -png "$l" "$out/$name-l"
  nq=$(ls "$out/$name"-q-*.png | wc -l)
  nl=$(ls "$out/$name"-l-*.png | wc -l)
  cols=$((nq > nl ? nq : nl))
  args=()
  for i in $(seq 1 "$cols"); do
    p=$(ls "$out/$name"-q-*.png | sed -n "${i}p")
    args+=("${p:-null:}")
  done
  for i in $(seq 1 "$cols"); do
    p=$(ls "$out/$name"-l-*.png | sed -n "${i}p")
    args+=("${p:-null:}")
  done
  montage "${args[@]}" -tile "${cols}x2" -geometry +4+4 -background gray "$out/$name.png"
  rm -f "$out/$name"-q-*.png "$out/$name"-l-*.png
done

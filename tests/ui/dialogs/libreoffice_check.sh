#!/bin/sh
# Opt-in peer check: the documents the dialog tests change and read back with python3-docx are
# kept, converted to PDF by LibreOffice headless, and their text must survive (pdftotext).
# Usage: tests/ui/dialogs/libreoffice_check.sh [build dir, default build/test]
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/test}
for tool in soffice pdftotext; do
  command -v $tool > /dev/null || { echo "libreoffice_check: $tool is not installed" >&2; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$root/tests"
QUARN_KEEP_DIALOG_DOCX="$out" QUARN_TEST_DATA="$root/tests/data" FONTCONFIG_FILE="$root/fonts/fonts.conf" \
  "$build/tests/test_ui" --gtest_filter='*ReadBackFromDocx*:*ReadsBackFromDocx*' > "$out/run.log"
status=0
for docx in "$out"/*.docx; do
  soffice --headless --convert-to pdf --outdir "$out" "$docx" > /dev/null 2>&1
  pdf="${docx%.docx}.pdf"
  if [ ! -s "$pdf" ]; then echo "FAIL no PDF from $(basename "$docx")"; status=1; continue; fi
  text=$(pdftotext "$pdf" - | tr -s ' \n' ' ')
  words=$(unzip -p "$docx" word/document.xml | sed 's/<[^>]*>/ /g' | tr -s ' \n' ' ')
  for w in $words; do
    case "$text" in *"$w"*) ;; *) echo "FAIL $(basename "$docx"): \"$w\" lost"; status=1 ;; esac
  done
  echo "ok $(basename "$docx")"
done
exit $status

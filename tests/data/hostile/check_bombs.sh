#!/usr/bin/env bash
# Converts each input make_bombs.py wrote under a 4 GB address-space limit (a build without the
# address sanitizer). The count bombs must fail with their clear message, exit 1, and leave no
# output; the others must end, with their message or a correct result, within 10 s of CPU time
# and 1 GB of resident memory (CPU time, not the clock: the machine may be busy). A run out of
# memory on purpose must say so in one line. Usage: check_bombs.sh QUARN DIR
set -uo pipefail
quarn="$1"
dir="$2"
fail=0
expect() {
  local file="$1" message="$2"
  local err
  err="$( (ulimit -v 4000000; "$quarn" convert "$dir/$file" "$dir/out.txt") 2>&1 >/dev/null)"
  local rc=$?
  if [ $rc -ne 1 ] || [[ "$err" != *"$message"* ]] || [ -e "$dir/out.txt" ]; then
    echo "FAIL $file: exit $rc: $err"
    fail=1
  else
    echo "ok   $file: $err"
  fi
  rm -f "$dir/out.txt"
}
# within FILE OUT [MESSAGE] [CHECK...]: converts FILE to OUT within 10 s of CPU time and 1 GB.
# With MESSAGE (not empty) it must fail with it, exit 1 and leave no OUT; without, it must succeed
# and the command CHECK, when given, must succeed on OUT.
within() {
  local file="$1" out="$dir/$2" message="${3:-}"
  shift 3 2>/dev/null || shift $#
  local err rc figures
  err="$( (ulimit -v 4000000; /usr/bin/time -f '%U %S %M' -o "$dir/time.txt" timeout 120 \
    "$quarn" convert "$dir/$file" "$out") 2>&1 >/dev/null)"
  rc=$?
  figures="$(tail -1 "$dir/time.txt")"
  local cpu kb
  cpu="$(echo "$figures" | awk '{print $1 + $2}')"
  kb="$(echo "$figures" | awk '{print $3}')"
  local ok=1
  if [ -n "$message" ]; then
    if [ $rc -ne 1 ] || [[ "$err" != *"$message"* ]] || [ -e "$out" ]; then ok=0; fi
  elif [ $rc -ne 0 ] || [ ! -s "$out" ]; then
    ok=0
  elif [ $# -gt 0 ] && ! "$@" "$out" >/dev/null 2>&1; then
    ok=0
    err="$err (check \"$*\" failed)"
  fi
  if ! awk -v c="$cpu" -v k="$kb" 'BEGIN { exit !(c < 10 && k < 1000000) }'; then ok=0; fi
  if [ $ok -eq 1 ]; then
    echo "ok   $file: ${cpu} s CPU, $((kb / 1024)) MB${err:+: $err}"
  else
    echo "FAIL $file: exit $rc, ${cpu} s CPU, $((kb / 1024)) MB: $err"
    fail=1
  fi
  rm -f "$out"
}
# out_of_memory FILE KB MESSAGE: under an address-space limit of KB the conversion ends with the
# one line MESSAGE (FILE standing for the input's name), exit 1 and no output, instead of the
# allocator ending the process.
out_of_memory() {
  local file="$1" limit="$2" message="${3//FILE/$dir/$1}" err rc
  err="$( (ulimit -v "$limit"; "$quarn" convert "$dir/$file" "$dir/out.pdf") 2>&1 >/dev/null)"
  rc=$?
  if [ $rc -ne 1 ] || [ "$err" != "$message" ] || [ -e "$dir/out.pdf" ]; then
    echo "FAIL $file under $limit KB: exit $rc: $err"
    fail=1
  else
    echo "ok   $file under $limit KB: $err"
  fi
  rm -f "$dir/out.pdf"
}
# pages N: a check that a PDF has at most N pages.
pages() { [ "$(pdfinfo "$2" | awk '/^Pages:/ {print $2}')" -le "$1" ]; }
# holds TEXT: a check that the text of a PDF holds TEXT.
holds() { pdftotext "$2" - | grep "$1" >/dev/null; }

expect paragraphs.odt "content.xml has too many paragraphs"
expect paragraphs.docx "The document has too many paragraphs"
expect runs.docx "The document has too many runs"
expect cells.docx "The document has too many table cells"
expect lines.txt "Text file has too many lines"

out_of_memory letters.docx 300000 "quarn: out of memory loading FILE"
out_of_memory letters.odt 300000 "quarn: out of memory loading FILE"
out_of_memory letters.odt 600000 "quarn: convert: out of memory"
within nested.html out.pdf "" holds x
within nested.docx out.pdf "" holds x
within nested.rtf out.pdf "" holds x
within unclosed.html out.pdf "" holds x
within tabs.docx out.txt "The document has too many tabs and breaks"
within breaks.docx out.txt "The document has too many tabs and breaks"
within tabs.odt out.txt "content.xml has too many tabs and breaks"
within breaks.odt out.txt "content.xml has too many tabs and breaks"
within pictures.docx out.pdf "" pages 3
within notes.html out.pdf "" holds note
within bookmarks.docx out.pdf ""
within samename.docx out.pdf ""
within links.docx out.html ""
within styles.rtf out.pdf "" holds x
within footnote.docx out.pdf "" pages 10
within header.docx out.pdf "" holds body
within misnamed.doc out.txt "is a ZIP package (such as a .docx document), not what its extension \".doc\" says"
# A Word 97-2003 document named .docx (the committed fixture, copied).
cp "$(dirname "$0")/../doc/formats.doc" "$dir/misnamed.docx"
within misnamed.docx out.txt "is a Word 97-2003 document (.doc), not what its extension \".docx\" says"
# Damaged faces (make_damaged_fonts.py): one that maps no character, one whose outlines are
# garbage and one without glyph widths each give way to the next face, which prints their words
# apart; the conversion warns once for each, naming the file. (QUARN must be the program itself:
# the ./quarn wrapper sets its own font configuration.)
fonts="$dir/fonts"
err="$( (ulimit -v 4000000; FONTCONFIG_FILE="$fonts/fonts.conf" /usr/bin/time -f '%U %S %M' -o "$dir/time.txt" \
  timeout 120 "$quarn" convert "$fonts/damaged.rtf" "$dir/fonts.pdf") 2>&1 >/dev/null)"
rc=$?
cpu="$(tail -1 "$dir/time.txt" | awk '{print $1 + $2}')"
text="$(pdftotext "$dir/fonts.pdf" - 2>/dev/null)"
ok=1
[ $rc -eq 0 ] || ok=0
for words in "mapped words" "drawn words" "spaced words"; do [[ "$text" == *"$words"* ]] || ok=0; done
# Ink: three short lines of 12 pt words leave some 500 dark pixels at 72 dpi; a blank page or
# glyphs piled at one spot leave a few dozen.
pdftoppm -r 72 -gray -f 1 -l 1 "$dir/fonts.pdf" "$dir/fonts" 2>/dev/null
ink="$(python3 -c 'import re, sys
d = open(sys.argv[1], "rb").read()
m = re.match(rb"P5\s+\d+\s+\d+\s+\d+\s", d)
print(sum(1 for b in d[m.end():] if b < 128))' "$dir"/fonts-1.pgm 2>/dev/null || echo 0)"
[ "$ink" -gt 300 ] || ok=0
for face in cmap glyf hmtx; do [ "$(grep -c "\"$fonts/$face.ttf\"" <<<"$err")" -eq 1 ] || ok=0; done
awk -v c="$cpu" 'BEGIN { exit !(c < 10) }' || ok=0
if [ $ok -eq 1 ]; then
  echo "ok   fonts/damaged.rtf: ${cpu} s CPU, $ink dark pixels: $(tr '\n' ' ' <<<"$err")"
else
  echo "FAIL fonts/damaged.rtf: exit $rc, ${cpu} s CPU, $ink dark pixels: $err; text: $(tr '\n' ' ' <<<"$text")"
  fail=1
fi
rm -f "$dir/fonts.pdf" "$dir"/fonts-1.pgm
exit $fail

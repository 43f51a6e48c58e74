#!/usr/bin/env bash
# Converts each input make_bombs.py wrote to text under a 4 GB address-space limit (a build
# without the address sanitizer): each must fail with its clear message, exit 1, and leave no
# output. Usage: check_bombs.sh QUARN DIR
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
expect paragraphs.odt "content.xml has too many paragraphs"
expect paragraphs.docx "The document has too many paragraphs"
expect runs.docx "The document has too many runs"
expect cells.docx "The document has too many table cells"
expect lines.txt "Text file has too many lines"
exit $fail

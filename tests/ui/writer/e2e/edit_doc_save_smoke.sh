#!/bin/bash
# An edited Word 97-2003 document in `quarn edit` under Xvfb, saved as a person would: closing asks
# to save, Yes says which types are saved and opens Save As; a PDF chosen there is an export only,
# so the window stays open with its changes. Ctrl+S then goes the same way to an RTF, which the
# window edits from then on (its title says so) and which closes without a question. The .doc is
# never written; unrtf reads the typed text from the RTF and pdftotext from the PDF. The .doc is
# LibreOffice's (tests/data/doc/make_fixtures.sh). Exits 77 (skipped) when a tool is missing.
set -u
quarn=$1
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/../../../data/doc/formats.doc
EDIT_SMOKE_ARGS=("$@")
# shellcheck source=../../../support/edit_smoke.sh
. "$here/../../../support/edit_smoke.sh"
edit_smoke_start 360 1280x1024x24 Xvfb xdotool import compare unrtf pdftotext
file=$tmp/old.doc
cp "$fixture" "$file"

"$quarn" edit "$file" --size 1000x700 >"$tmp/log" 2>&1 &
pid=$!
wid=$(window_of old.doc)
[ -n "$wid" ] || fail "no window"
wait_shown "$tmp/log"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool type --delay 40 "Edited by hand "
title_becomes "$wid" "*old.doc - Quarn" || fail "no modified mark in the title: $(xdotool getwindowname "$wid")"

# Close: "Save changes?" Yes (Return), the message about the types (Return), Save As: a PDF.
then_changes "$wid" kill -TERM "$pid" || fail "closing asks nothing"
then_changes "$wid" xdotool key Return || fail "Yes shows no message"
then_changes "$wid" xdotool key Return || fail "the message leads to no Save As"
xdotool key ctrl+a
xdotool type --delay 30 "exported.pdf"
xdotool key Return
for _ in $(seq 150); do [ -s "$tmp/exported.pdf" ] && break; sleep 0.2; done
[ -s "$tmp/exported.pdf" ] || fail "no PDF exported"
sleep 1.5
kill -0 "$pid" 2>/dev/null || {
  pid=
  fail "the window closed after a PDF export: the changes are lost"
}
title_becomes "$wid" "*old.doc - Quarn" || fail "after the export the title is $(xdotool getwindowname "$wid")"
pdftotext "$tmp/exported.pdf" - | grep -q "Edited by hand" || fail "the PDF lacks the typed text"

# Ctrl+S: the message again (Return), Save As: an RTF; then the window is that file, saved.
then_changes "$wid" xdotool key ctrl+s || fail "Ctrl+S shows no message"
then_changes "$wid" xdotool key Return || fail "the message leads to no Save As"
xdotool key ctrl+a
xdotool type --delay 30 "kept.rtf"
xdotool key Return
title_becomes "$wid" "kept.rtf - Quarn" || fail "after Save As the title is $(xdotool getwindowname "$wid")"
kill -TERM "$pid"
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "closing asks again after Save As"
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "quarn ended with status $status"

cmp -s "$fixture" "$file" || fail "the .doc was written"
unrtf --text "$tmp/kept.rtf" 2>/dev/null | grep -q "Edited by hand" || fail "the RTF lacks the typed text"
echo "ok: a .doc saved as PDF (an export: the window stays) and as RTF (the title follows); the .doc untouched"

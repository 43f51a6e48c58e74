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
edit_smoke_start 360 1280x1024x24 Xvfb xdotool unrtf pdftotext
# shellcheck source=edit_state.sh
. "$here/edit_state.sh"
file=$tmp/old.doc
cp "$fixture" "$file"

"$quarn" edit "$file" --size 1000x700 >"$tmp/log" 2>&1 &
pid=$!
wid=$(window_of old.doc)
[ -n "$wid" ] || fail "no window"
wait_shown "$tmp/log"
state_focus old.doc "$wid"
xdotool type --delay 40 "Edited by hand "
state_para "typing" "Edited by hand "
title_becomes "$wid" "*old.doc - Quarn" || fail "no modified mark in the title: $(xdotool getwindowname "$wid")"

# Close: "Save changes?" Yes (Return), the message about the types (Return), Save As: a PDF.
kill -TERM "$pid"
state_modal_opens "closing asks to save"
xdotool key Return
state_modal_opens "Yes tells which types are saved"
xdotool key Return
state_modal_opens "the message leads to Save As"
xdotool key ctrl+a
xdotool type --delay 30 "exported.pdf"
xdotool key Return
# Every box closed: the export is written and the close it answered is called off.
state_modal_closed "the PDF export"
[ -s "$tmp/exported.pdf" ] || fail "no PDF exported"
state_title "after the export" "*old.doc - Quarn"
kill -0 "$pid" 2>/dev/null || {
  pid=
  fail "the window closed after a PDF export: the changes are lost"
}
pdftotext "$tmp/exported.pdf" - | grep -q "Edited by hand" || fail "the PDF lacks the typed text"

# Ctrl+S: the message again (Return), Save As: an RTF; then the window is that file, saved. The
# message opening shows the window stayed after the export.
xdotool key ctrl+s
state_modal_opens "Ctrl+S after the export (the window should stay open)"
xdotool key Return
state_modal_opens "the message leads to Save As"
xdotool key ctrl+a
xdotool type --delay 30 "kept.rtf"
xdotool key Return
state_modal_closed "Save As an RTF"
title_becomes "$wid" "kept.rtf - Quarn" || fail "after Save As the title is $(xdotool getwindowname "$wid")"
kill -TERM "$pid"
state_closes "closing after Save As"
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "quarn ended with status $status"

cmp -s "$fixture" "$file" || fail "the .doc was written"
unrtf --text "$tmp/kept.rtf" 2>/dev/null | grep -q "Edited by hand" || fail "the RTF lacks the typed text"
echo "ok: a .doc saved as PDF (an export: the window stays) and as RTF (the title follows); the .doc untouched"

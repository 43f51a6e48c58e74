#!/bin/bash
# A click in the body of a page that has a header goes to the body, under Xvfb: python-docx writes
# a document with a one-line header over twelve paragraphs of lower-case words; xdotool clicks in
# the body and types "A", double-clicks a word and types "Q" over it, then presses Escape,
# Ctrl+Home and types "S", and saves with Ctrl+S. python-docx reads the file back: the header is
# as it was, "A" and "Q" stand in body paragraphs and "S" starts the first one.
# Exits 77 (skipped) when a tool is missing.
set -u
quarn=$1
here=$(cd "$(dirname "$0")" && pwd)
EDIT_SMOKE_ARGS=("$@")
# shellcheck source=../../../support/edit_smoke.sh
. "$here/../../../support/edit_smoke.sh"
edit_smoke_start 240 1024x768x24 Xvfb xdotool
# shellcheck source=edit_state.sh
. "$here/edit_state.sh"

file=$tmp/header_click.docx
"$py" - "$file" <<'PY' || fail "python-docx could not write the document"
import sys
from docx import Document

doc = Document()
doc.sections[0].header.paragraphs[0].text = "Header line"
words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor".split()
for i in range(12):
    # Long paragraphs fill the page, so a click anywhere in the body lands on text.
    doc.add_paragraph(" ".join(words[(i + k) % len(words)] for k in range(40)))
doc.save(sys.argv[1])
PY

# At 800 x 600 without the ribbon the body's first line is near y 176 and the header above it.
"$quarn" edit "$file" --no-ribbon --size 800x600 >"$tmp/log" 2>&1 &
pid=$!
wid=$(window_of header_click.docx)
[ -n "$wid" ] || fail "no window"
wait_shown "$tmp/log"
state_focus header_click.docx "$wid"
xdotool mousemove --window "$wid" 400 330 click 1
xdotool type --delay 30 "A"
title_becomes "$wid" "*header_click.docx - Quarn" || fail "typing shows no modified mark"
xdotool mousemove --window "$wid" 300 420 click --repeat 2 --delay 80 1
xdotool type --delay 30 "Q"
xdotool key Escape ctrl+Home
xdotool type --delay 30 "S"
state_para "typing at Ctrl+Home" "Slorem"
xdotool key ctrl+s
title_becomes "$wid" "header_click.docx - Quarn" || fail "Ctrl+S did not save ($(xdotool getwindowname "$wid"))"
kill -TERM "$pid"
wait "$pid" || fail "quarn ended with status $?"
pid=

"$py" - "$file" <<'PY' || fail "the typing did not land in the body"
import sys
import docx

d = docx.Document(sys.argv[1])
header = [p.text for p in d.sections[0].header.paragraphs]
assert header == ["Header line"], header
body = [p.text for p in d.paragraphs]
assert len(body) == 12, body
assert sum(t.count("A") for t in body) == 1, body
assert sum(t.count("Q") for t in body) == 1, body
assert body[0].startswith("Slorem"), body[0]
PY
echo "ok: clicks in the body of a page with a header edit the body"

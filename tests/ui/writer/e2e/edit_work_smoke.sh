#!/bin/bash
# `quarn edit` keeps a person's work, driven under Xvfb on four Letter sections (python-docx,
# make_sections_letter.py), each case in a window of its own, saved with Ctrl+S and read back by
# python-docx:
# - Landscape: the caret in section 1, Layout > Orientation > Landscape turns section 1 only.
# - Web Layout: the view changes, the saved sections keep their Letter pages and margins.
# - Replace All + undo: typed "alpha beta alpha gamma alpha", Ctrl+H replaces "alpha" by "ZETA" in
#   the whole document, Ctrl+Z gives the typed text back and the window stays.
# Exits 77 (skipped) when a tool is missing or no X server starts.
set -u
quarn=$1
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/sections_letter.docx
EDIT_SMOKE_ARGS=("$@")
# shellcheck source=../../../support/edit_smoke.sh
. "$here/../../../support/edit_smoke.sh"
edit_smoke_start 300 1280x1024x24 Xvfb xdotool
# shellcheck source=edit_state.sh
. "$here/edit_state.sh"
size=1000x700
export QUARN_RIBBON_LAYOUT=$tmp/layout.txt

# A part of the ribbon's layout: "X Y W H" in window pixels.
part() { awk -v n="$1" '$1 == n {print $2, $3, $4, $5; exit}' "$tmp/layout.txt"; }
# The pointer off the ribbon, so that no button stays lit under it.
away() { xdotool mousemove --window "$wid" 990 690; }
click_at() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
click_part() {
  local x y w h
  read -r x y w h < <(part "$1")
  [ -n "${h:-}" ] || fail "no $1 in the layout"
  click_at $((x + w / 2)) $((y + h / 2))
}

# Opens a copy of the fixture as $name; sets $file, $pid and $wid.
open_copy() {
  name=$1
  file=$tmp/$name
  cp "$fixture" "$file"
  state_reset
  "$quarn" edit "$file" --size $size >"$tmp/log" 2>&1 &
  pid=$!
  wid=$(window_of "$name")
  [ -n "$wid" ] || fail "$name: no window"
  wait_shown "$tmp/log"
  [ -s "$tmp/layout.txt" ] || fail "no ribbon layout written"
  state_focus "$name" "$wid"
}

# Saves with Ctrl+S, closes and checks the program ended well and said nothing wrong.
save_and_close() {
  xdotool key ctrl+s
  title_becomes "$wid" "$name - Quarn" || fail "$name: Ctrl+S did not save ($(xdotool getwindowname "$wid"))"
  kill -TERM "$pid"
  state_closes "$name: closing after Ctrl+S"
  wait "$pid"
  local status=$?
  pid=
  [ "$status" = 0 ] || fail "$name: quarn ended with status $status"
  grep -q "quarn: edit:" "$tmp/log" && fail "$name: quarn reported an error"
  return 0
}

# --- Landscape on section 1 of 4 ----------------------------------------------------------------
open_copy landscape.docx
xdotool key ctrl+Home
click_part "tab:Layout"
away
click_part "button:PageOrientation"
state_modal_opens "Orientation opens its menu"
read -r x y w h < <(part "button:PageOrientation")
# The menu's second row.
click_at $((x + 30)) $((y + h + 1 + 2 + 20 + 10))
state_modal_closed "Landscape chosen from the menu"
# The keys reach the document again once a tab of the ribbon was clicked.
click_part "tab:Home"
away
xdotool type --delay 40 "Turned "
state_para "$name: typing after the menu" "Turned Section 1"
title_becomes "$wid" "*$name - Quarn" || fail "$name: no modified mark in the title"
save_and_close
"$py" - "$file" <<'PY' || fail "landscape.docx: the sections are wrong"
import sys, docx
from docx.shared import Inches
d = docx.Document(sys.argv[1])
sizes = [(s.page_width, s.page_height) for s in d.sections]
assert len(sizes) == 4, sizes
assert sizes[0] == (Inches(11), Inches(8.5)), sizes
assert all(s == (Inches(8.5), Inches(11)) for s in sizes[1:]), sizes
assert d.paragraphs[0].text == "Turned Section 1", d.paragraphs[0].text
PY
echo "ok: Landscape turns the caret's section only"

# --- Web Layout, then save -----------------------------------------------------------------------
open_copy web.docx
click_part "tab:View"
away
click_part "button:LayoutWeb"
state_layout "Web Layout" web
click_part "tab:Home"
away
xdotool type --delay 40 "Web "
state_para "$name: typing in Web Layout" "Web Section 1"
title_becomes "$wid" "*$name - Quarn" || fail "$name: no modified mark in the title"
save_and_close
"$py" - "$file" <<'PY' || fail "web.docx: the pages are wrong"
import sys, docx
from docx.shared import Inches
d = docx.Document(sys.argv[1])
for s in d.sections:
    assert (s.page_width, s.page_height) == (Inches(8.5), Inches(11)), (s.page_width, s.page_height)
    assert s.left_margin == s.right_margin == s.top_margin == s.bottom_margin == Inches(1), s.left_margin
assert d.paragraphs[0].text == "Web Section 1", d.paragraphs[0].text
PY
echo "ok: saving in Web Layout keeps the Letter pages"

# --- Replace All, then undo ---------------------------------------------------------------------
open_copy replace.docx
xdotool key ctrl+End Return
xdotool type --delay 40 "alpha beta alpha gamma alpha"
state_para "$name: typing" "alpha beta alpha gamma alpha"
title_becomes "$wid" "*$name - Quarn" || fail "$name: no modified mark in the title"
# Ctrl+H opens the replace page; "Replace all" (the fourth stop) tells the count in a box.
xdotool key ctrl+h
state_modal_opens "Ctrl+H opens the replace dialog"
xdotool type --delay 40 "alpha"
xdotool key Tab
xdotool type --delay 40 "ZETA"
xdotool key Tab Tab space
state_modal_opens "Replace all tells the count"
state_para "Replace all" "ZETA beta ZETA gamma ZETA"
xdotool key Return
state_modal_closed "Return closes the count's box" 1
xdotool key Escape
state_modal_closed "Escape closes the replace dialog"
xdotool key ctrl+z
state_para "Ctrl+Z after Replace All" "alpha beta alpha gamma alpha"
kill -0 "$pid" 2>/dev/null || {
  wait "$pid"
  pid=
  fail "the window closed on Ctrl+Z after Replace All"
}
save_and_close
"$py" - "$file" <<'PY' || fail "replace.docx: the text is wrong"
import sys, docx
d = docx.Document(sys.argv[1])
texts = [p.text for p in d.paragraphs]
assert texts[-1] == "alpha beta alpha gamma alpha", texts
assert not any("ZETA" in t for t in texts), texts
PY
echo "ok: Ctrl+Z after Replace All gives the typed text back"

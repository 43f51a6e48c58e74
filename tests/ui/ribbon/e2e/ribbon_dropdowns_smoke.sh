#!/bin/bash
# Opens and closes every drop-down of `quarn edit`'s ribbon (and its application menu) through
# the real window under Xvfb: each open menu (or colour picker) matches its golden picture (cut
# around the button, 8 per channel, a few hundred pixels more for the caret); after Escape the
# window is as it was before the menu opened and still takes keys. Then Orientation's
# "Landscape" is chosen with the mouse, a line spacing with the keys and a font colour with the
# mouse, text is typed, Ctrl+H replaces a word in all the document and Ctrl+S saves: python-docx
# reads a landscape page, the spacing, the colour, the typed and replaced text. Exits 77 (skipped) when a tool is missing or no X server
# starts. QUARN_WRITE_GOLDEN=1 writes the goldens instead.
set -u
quarn=$1
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/../../writer/e2e/two_lines_letter.docx
EDIT_SMOKE_ARGS=("$@")
# shellcheck source=../../../support/edit_smoke.sh
. "$here/../../../support/edit_smoke.sh"
edit_smoke_start 600 1280x1024x24 Xvfb xdotool import compare convert
size=1000x700
file=$tmp/letter.docx
cp "$fixture" "$file"
export QUARN_RIBBON_LAYOUT=$tmp/layout.txt

# A part of the layout: "X Y W H" in window pixels.
part() { awk -v n="$1" '$1 == n {print $2, $3, $4, $5; exit}' "$tmp/layout.txt"; }
# The window as shown, once two captures in a row agree (the program may still be painting; a
# caret blink between them is waited out too).
capture() {
  local prev="$tmp/capture_prev.png"
  import -window "$wid" "$prev" 2>/dev/null
  for _ in $(seq 20); do
    sleep 0.25
    import -window "$wid" "$1" 2>/dev/null
    [ "$(compare -metric AE "$prev" "$1" null: 2>&1)" = 0 ] && return 0
    cp "$1" "$prev"
  done
  return 0
}
# Captures the window into $1 until the command after it passes on the picture (20 s at most;
# the last picture stays): a loaded machine opens and closes menus late, so a state is waited for
# and not assumed after a fixed pause.
capture_until() {
  local out=$1 start=$SECONDS
  shift
  while :; do
    capture "$out"
    "$@" "$out" && return 0
    [ $((SECONDS - start)) -ge 20 ] && return 1
    sleep 0.25
  done
}
# Pixels that differ between two pictures.
differing() { compare -metric AE "$1" "$2" null: 2>&1; }
menu_open() { [ "$(differing "$tmp/before.png" "$1")" -gt 400 ] 2>/dev/null; }
menu_gone() { [ "$(differing "$tmp/before.png" "$1")" -le 64 ] 2>/dev/null; }
page_turned() { [ "$(differing "$tmp/page_before.png" "$1")" -gt 400 ] 2>/dev/null; }
# Clicks a part that drops a menu (or picker) down and waits until it shows.
open_menu() {
  away
  capture "$tmp/before.png"
  click_part "$1"
  capture_until "$tmp/open.png" menu_open || fail "$1: no drop-down opened"
}
# The piece of the window a menu opens in matches the golden of the menu in $short.
menu_matches() {
  # The application menu's page beside its entries lists this run's files, whose temporary folder
  # changes: only the entries are compared.
  local width=360
  [ "$short" = File ] && width=180
  convert "$1" -crop "${width}x330+$left+50" +repage "$tmp/menu.png"
  [ -n "${QUARN_WRITE_GOLDEN:-}" ] || same_picture "$tmp/menu.png" "$here/dropdown_$short.png" "$tmp/diff.png" 300
}
away() { xdotool mousemove --window "$wid" 990 690; sleep 0.2; }
click_at() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.15
  xdotool click 1
  sleep 0.4
}
click_part() {
  local x y w h
  read -r x y w h < <(part "$1")
  [ -n "${h:-}" ] || fail "no $1 in the layout"
  click_at $((x + w / 2)) $((y + h / 2))
}
golden() {
  if [ -n "${QUARN_WRITE_GOLDEN:-}" ]; then
    cp "$1" "$here/$2"
  elif ! same_picture "$1" "$here/$2" "$tmp/diff.png" "$3"; then
    mkdir -p "${TMPDIR:-/tmp}/quarn_dropdown_smoke"
    cp "$tmp/diff.png" "${TMPDIR:-/tmp}/quarn_dropdown_smoke/diff_$2"
    cp "$1" "${TMPDIR:-/tmp}/quarn_dropdown_smoke/$2"
    fail "$2 differs (diff in ${TMPDIR:-/tmp}/quarn_dropdown_smoke)"
  fi
}

"$quarn" edit "$file" --size $size >"$tmp/log" 2>&1 &
pid=$!
wid=$(window_of letter.docx)
[ -n "$wid" ] || fail "no window"
wait_shown "$tmp/log"
[ -s "$tmp/layout.txt" ] || fail "no layout written"
xdotool windowfocus --sync "$wid" 2>/dev/null || true

# page, the part that opens the drop-down
dropdowns=(
  "Home button:FontUnderline"
  "Home split:FontColor"
  "Home button:ParaBullet"
  "Home button:ParaNumbering"
  "Home button:ParaMultilevelList"
  "Home button:ParaLineSpacing"
  "Home split:ParaColor"
  "Layout button:PageMargins"
  "Layout button:PageOrientation"
  "Layout button:PageSize"
  "Review button:RevShowMarkup"
  "View button:Zoom"
  "View tab:File"
)
shown_page=
for entry in "${dropdowns[@]}"; do
  read -r page name <<<"$entry"
  short=${name#*:}
  if [ "$page" != "$shown_page" ]; then
    if [ -n "$shown_page" ]; then
      # The next page: waited for until shown.
      cp "$tmp/before.png" "$tmp/page_before.png"
      click_part "tab:$page"
      away
      capture_until "$tmp/before.png" page_turned || fail "tab $page shows no other page"
    else
      click_part "tab:$page"
      away
      capture "$tmp/before.png"
    fi
    shown_page=$page
  fi
  click_part "$name"
  capture_until "$tmp/open.png" menu_open ||
    fail "$name: no drop-down opened ($(differing "$tmp/before.png" "$tmp/open.png") pixels changed)"
  # The menu opens below the button: a piece of the window from the button's left, below the
  # ribbon's tabs.
  read -r x y w h < <(part "$name")
  left=$((x > 40 ? x - 40 : 0))
  left=$((left + 360 > 1000 ? 640 : left))
  menu_matches "$tmp/open.png" || capture_until "$tmp/open.png" menu_matches
  golden "$tmp/menu.png" "dropdown_$short.png" 300
  xdotool key Escape
  sleep 0.3
  away
  capture_until "$tmp/after.png" menu_gone || {
    cp "$tmp/after.png" "${TMPDIR:-/tmp}/quarn_dropdown_after_$short.png"
    fail "$name: after Escape the window differs from before in $(differing "$tmp/before.png" "$tmp/after.png") pixels (the menu stays?)"
  }
  echo "ok: $name opens and closes"
done

# Choosing entries: Landscape with the mouse (its menu's second row), then 2.0 lines with the keys
# (Down to the entry, Return).
click_part "tab:Layout"
open_menu "button:PageOrientation"
read -r x y w h < <(part "button:PageOrientation")
then_changes "$wid" click_at $((x + 30)) $((y + h + 1 + 2 + 20 + 10)) || fail "Landscape: the menu stays"
click_part "tab:Home"
away
# The keys reach the document again: the caret goes to its end, the last paragraph gets the
# spacing, text is typed there, then saved with Ctrl+S.
xdotool key ctrl+End
sleep 0.3
open_menu "button:ParaLineSpacing"
for _ in 1 2 3 4; do xdotool key Down; sleep 0.1; done
then_changes "$wid" xdotool key Return || fail "line spacing: the menu stays"
# A colour chosen with the mouse (a swatch of the theme colours' first row, below the automatic
# and title bands) ends the picker: the keys below reach the document again.
open_menu "split:FontColor"
read -r x y w h < <(part "button:FontColor")
then_changes "$wid" click_at $((x + 82)) $((y + h + 1 + 48)) || fail "font colour: the picker stays"
away
xdotool type --delay 40 " still typing"
title_becomes "$wid" "*letter.docx - Quarn" || fail "no modified mark in the title"
# Ctrl+H opens the replace page; "Replace all" (the fourth stop) replaces and tells the count in a
# message box (its golden), the dialog stays open until Escape.
then_changes "$wid" xdotool key ctrl+h || fail "Ctrl+H opens nothing"
xdotool type --delay 40 "Second"
xdotool key Tab
xdotool type --delay 40 "2nd"
then_changes "$wid" xdotool key Tab Tab space || fail "Replace all shows no count"
capture "$tmp/count.png"
convert "$tmp/count.png" -gravity center -crop 420x260+0+0 +repage "$tmp/count_box.png"
golden "$tmp/count_box.png" replace_all_count.png 300
then_changes "$wid" xdotool key Return || fail "the count's box stays"
then_changes "$wid" xdotool key Escape || fail "the replace dialog stays"
xdotool key ctrl+s
title_becomes "$wid" "letter.docx - Quarn"
capture "$tmp/saved.png"
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  cp "$tmp/saved.png" "${TMPDIR:-/tmp}/quarn_dropdown_saved.png"
  fail "the window asks to save on close: Ctrl+S did not save (window in ${TMPDIR:-/tmp}/quarn_dropdown_saved.png)"
fi
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "quarn ended with status $status"

"$py" - "$file" <<'PY' || fail "the saved document is wrong"
import sys, docx
from docx.enum.section import WD_ORIENT
d = docx.Document(sys.argv[1])
s = d.sections[0]
assert s.orientation == WD_ORIENT.LANDSCAPE, s.orientation
assert s.page_width > s.page_height, (s.page_width, s.page_height)
text = "\n".join(p.text for p in d.paragraphs)
assert text.rstrip().endswith("still typing"), text
assert "2nd line" in text and "Second" not in text, text
last = [p for p in d.paragraphs if p.text.strip()][-1]
assert last.paragraph_format.line_spacing == 2.0, last.paragraph_format.line_spacing
coloured = [r.text for r in last.runs if r.font.color is not None and r.font.color.type is not None]
assert coloured, [(r.text, r.font.color.rgb if r.font.color.type else None) for r in last.runs]
print("landscape", s.page_width.cm, "x", s.page_height.cm, "cm; line spacing 2.0; typed text kept")
PY
echo "ok: every drop-down opens and closes; Landscape and a line spacing chosen; typing and Ctrl+S work"

#!/bin/bash
# Drives `quarn edit` with its ribbon under Xvfb on a DOCX: the window's first frame of each ribbon
# page matches its golden picture (8 per channel, 0.5 % of the pixels more); xdotool goes to the
# end of the document, starts a paragraph, types, selects the typed line, clicks Bold, picks 14 in
# the size combo, a colour in the font colour's picker and a face typed into the face box, and
# saves through the application menu; python-docx reads the typed run's bold, size, colour and
# face. Button places come from the layout the program writes when QUARN_RIBBON_LAYOUT names a
# file. Exits 77 (skipped) when a tool is missing.
# QUARN_WRITE_GOLDEN=1 writes the goldens instead.
set -u
quarn=$1
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/../../writer/e2e/two_lines_letter.docx
EDIT_SMOKE_ARGS=("$@")
# shellcheck source=../../../support/edit_smoke.sh
. "$here/../../../support/edit_smoke.sh"
edit_smoke_start 280 1280x1024x24 Xvfb xdotool xwininfo compare
size=1000x700
file=$tmp/letter.docx
cp "$fixture" "$file"
export QUARN_RIBBON_LAYOUT=$tmp/layout.txt

# The centre of a laid-out part, in window pixels.
centre() {
  awk -v n="$1" '$1 == n {printf "%d %d\n", $2 + $4 / 2, $3 + $5 / 2; exit}' "$tmp/layout.txt"
}
"$quarn" edit "$file" --size $size >"$tmp/log" 2>&1 &
pid=$!
wid=$(window_of letter.docx)
[ -n "$wid" ] || fail "no window"
wait_shown "$tmp/log"
[ -s "$tmp/layout.txt" ] || fail "no layout written"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
click() {
  local at
  at=$(centre "$1")
  [ -n "$at" ] || fail "no $1 in the layout"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $at
  sleep 0.15
  xdotool click 1
  sleep 0.4
}
# A click that opens a list, picker or menu: a loaded machine may map it late, and a click sent
# before it shows lands on the window below. Waits for the window's picture to change when import
# is there to see it.
click_opens() {
  if command -v import >/dev/null; then
    then_changes "$wid" click "$1" || fail "$1 opened nothing"
  else
    click "$1"
  fi
}

# Each ribbon page as the window shows it, against its golden. A loaded machine may paint the
# page late: the window is captured again until it matches (15 s at most), not once after a pause.
shot() {
  local start=$SECONDS
  while :; do
    import -window "$wid" "$tmp/page.png" 2>/dev/null || xwd -id "$wid" -silent | convert xwd:- "$tmp/page.png"
    convert "$tmp/page.png" -crop 1000x150+0+0 +repage "$tmp/band_$1.png"
    [ -n "${QUARN_WRITE_GOLDEN:-}" ] && break
    same_picture "$tmp/band_$1.png" "$here/edit_ribbon_$1.png" "$tmp/diff.png" 3500 && break
    [ $((SECONDS - start)) -ge 15 ] && break
    sleep 0.5
  done
  if [ -n "${QUARN_WRITE_GOLDEN:-}" ]; then
    cp "$tmp/band_$1.png" "$here/edit_ribbon_$1.png"
  elif ! same_picture "$tmp/band_$1.png" "$here/edit_ribbon_$1.png" "$tmp/diff.png" 3500; then
    mkdir -p "${TMPDIR:-/tmp}/quarn_ribbon_smoke"
    cp "$tmp/diff.png" "$tmp/band_$1.png" "${TMPDIR:-/tmp}/quarn_ribbon_smoke/"
    fail "page $1 differs from edit_ribbon_$1.png (diff in ${TMPDIR:-/tmp}/quarn_ribbon_smoke)"
  fi
}
if command -v import >/dev/null; then
  for page in Insert Layout Review View Home; do
    click "tab:$page"
    xdotool mousemove --window "$wid" 990 690
    sleep 0.3
    shot "$(echo "$page" | tr 'A-Z' 'a-z')"
  done
fi

xdotool key ctrl+End
sleep 0.2
xdotool key Return
xdotool type --delay 30 "Hot words"
sleep 0.2
xdotool key shift+Home
sleep 0.2
click "button:FontBold"
# The size combo: its list opens below it; typing is not needed, the rows are clicked.
click_opens "button:FontSize"
read -r sx sy < <(awk '$1 == "button:FontSize" {print $2, $3 + $5; exit}' "$tmp/layout.txt")
# Rows of the size list: 8 9 10 11 12 14 ...; each row is the list's item height.
row_h=$(awk '$1 == "comborow" {print $2; exit}' "$tmp/layout.txt")
xdotool mousemove --window "$wid" $((sx + 10)) $((sy + 2 + 5 * row_h + row_h / 2))
sleep 0.2
xdotool click 1
sleep 0.4
# The colour picker of the font colour's split part opens below the button: a swatch of the theme
# colours' first row (below two 20-pixel title bands), an accent colour to the right of the text
# colours.
click_opens "split:FontColor"
read -r cx cy < <(awk '$1 == "button:FontColor" {print $2, $3 + $5; exit}' "$tmp/layout.txt")
xdotool mousemove --window "$wid" $((cx + 82)) $((cy + 1 + 48))
sleep 0.2
xdotool click 1
sleep 0.4
# A face name typed into the face box's list applies on Return.
click "button:FontName"
xdotool type --delay 40 "dejavu sans mono"
sleep 0.2
xdotool key Return
sleep 0.4
# Save through the application menu: the File tab, then its second entry.
click_opens "tab:File"
read -r fx fy < <(awk '$1 == "tab:File" {print $2, $3 + $5; exit}' "$tmp/layout.txt")
mh=$(awk '$1 == "menurow" {print $2; exit}' "$tmp/layout.txt")
xdotool mousemove --window "$wid" $((fx + 40)) $((fy + mh + mh / 2))
sleep 0.2
xdotool click 1
# Saved when the title loses its modified mark.
title_becomes "$wid" "letter.docx - Quarn" || fail "the application menu did not save"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "quarn ended with status $status (unsaved changes would have asked)"

"$py" - "$file" <<'PY' || fail "the saved run is wrong"
import sys, docx
d = docx.Document(sys.argv[1])
runs = [r for p in d.paragraphs for r in p.runs if "Hot" in r.text]
assert runs, [p.text for p in d.paragraphs]
r = runs[0]
assert r.bold, "not bold"
assert r.font.size is not None and abs(r.font.size.pt - 14) < 0.01, r.font.size
rgb = r.font.color.rgb if r.font.color is not None and r.font.color.type is not None else None
assert rgb is not None and str(rgb) not in ("000000",), rgb
assert r.font.name == "DejaVu Sans Mono", r.font.name
print("run:", r.text, "bold", r.font.size.pt, "pt", rgb, r.font.name)
PY
echo "ok: bold, 14 pt, a colour and a typed face set from the ribbon, saved through the application menu"

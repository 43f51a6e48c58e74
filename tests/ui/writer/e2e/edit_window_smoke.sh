#!/bin/bash
# Drives `quarn edit` under Xvfb on a text file and a DOCX: the first frame matches its golden
# picture (8 per channel, 0.5 % of the pixels more; a diff PNG is kept on failure); xdotool clicks
# at the end of the first line, types, presses Enter, drags the left margin grip one centimetre to
# the right and presses Ctrl+S; python3 reads the saved text (utf-8-sig) and python-docx the DOCX's
# paragraphs and left margin; the screen's window area equals the last frame the program showed
# (the blinking caret aside); closing with unsaved changes asks, and Return (Yes) saves them.
# Exits 77 (skipped) when a tool is missing. QUARN_WRITE_GOLDEN=1 writes the goldens instead.
set -u
quarn=$1
here=$(cd "$(dirname "$0")" && pwd)
EDIT_SMOKE_ARGS=("$@")
# shellcheck source=../../../support/edit_smoke.sh
. "$here/../../../support/edit_smoke.sh"
edit_smoke_start 300 1024x768x24 Xvfb xdotool xwininfo import compare convert
# shellcheck source=edit_state.sh
. "$here/edit_state.sh"

# Window layout at 800 x 600: the form's caption is 22 pixels, the horizontal ruler below it, whose
# row 31 crosses the left margin's grey grip (found in the first frame: the page's place depends on
# its width); 38 pixels are 1 cm at 96 ppi.
size=800x600
text_x=400 text_y=176
grip_y=31 grip_dx=38
grip_x_in() {
  convert "$1" -crop 400x1+40+$grip_y +repage txt:- |
    awk -F'[,: ]+' '/#A0A0A0/ {print $1 + 41; exit}'
}

run_case() {
  local fixture=$1 golden=$2
  local name
  name=$(basename "$fixture")
  cp "$here/$fixture" "$tmp/$name"
  local file="$tmp/$name"

  # The first frame, as a script gets it.
  "$quarn" edit "$file" --no-ribbon --size $size --screenshot "$tmp/first.png" >"$tmp/log" 2>&1 || fail "$name: screenshot run failed"
  if [ -n "${QUARN_WRITE_GOLDEN:-}" ]; then
    cp "$tmp/first.png" "$here/$golden"
  elif ! same_picture "$tmp/first.png" "$here/$golden" "$tmp/diff.png" 2400; then
    mkdir -p "${TMPDIR:-/tmp}/quarn_edit_smoke"
    cp "$tmp/diff.png" "$tmp/first.png" "${TMPDIR:-/tmp}/quarn_edit_smoke/"
    fail "$name: first frame differs from $golden (diff in ${TMPDIR:-/tmp}/quarn_edit_smoke)"
  fi

  local grip_x
  grip_x=$(grip_x_in "$tmp/first.png")
  [ -n "$grip_x" ] || fail "$name: no margin grip on the ruler"

  state_reset
  "$quarn" edit "$file" --no-ribbon --size $size --screenshot "$tmp/last.png" --keep-open >"$tmp/log" 2>&1 &
  pid=$!
  local wid
  wid=$(window_of "$name")
  [ -n "$wid" ] || fail "$name: no window"
  wait_shown "$tmp/log"
  state_focus "$name" "$wid"
  state_margin_first
  # The window takes its input in the order sent; each wait is for a step whose effect the next
  # one checks, or for what the screen must show.
  xdotool mousemove --window "$wid" $text_x $text_y click 1
  xdotool type --delay 30 " typed here"
  state_para "$name: the click at the line's end and the typing" "Hello from a text file typed here"
  state_title "$name: typing" "*$name - Quarn"
  xdotool key Return
  xdotool mousemove --window "$wid" $grip_x $grip_y mousedown 1
  xdotool mousemove --window "$wid" $((grip_x + grip_dx / 2)) $grip_y
  xdotool mousemove --window "$wid" $((grip_x + grip_dx)) $grip_y
  xdotool mouseup 1
  state_margin_changed "$name: the drag of the margin grip"
  xdotool key ctrl+s
  # The title loses its mark once saved, and the frame showing that is on the screen.
  state_title "$name: Ctrl+S" "$name - Quarn"

  # The screen shows what the program last presented (the caret may blink meanwhile).
  local info width height left top
  info=$(xwininfo -id "$wid")
  width=$(awk '/Width:/ {print $2}' <<<"$info")
  height=$(awk '/Height:/ {print $2}' <<<"$info")
  left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  [ "${width}x${height}" = "$size" ] || fail "$name: window is ${width}x${height}, asked $size"
  import -window root "$tmp/screen.png"
  convert "$tmp/screen.png" -crop "${width}x${height}+${left}+${top}" +repage "$tmp/area.png"
  kill -TERM "$pid"
  wait "$pid"
  local status=$?
  pid=
  [ "$status" = 0 ] || fail "$name: quarn ended with status $status"
  grep -q '^closed' "$tmp/log" || fail "$name: the window did not close"
  local differing
  differing=$(compare -metric AE "$tmp/area.png" "$tmp/last.png" null: 2>&1)
  [ "$differing" -le 64 ] 2>/dev/null || fail "$name: the screen differs from the last frame in $differing pixels"

  # The saved file, read by independent readers.
  case "$name" in
    *.txt)
      "$py" - "$file" <<'PY' || fail "$name: saved text is wrong"
import sys
lines = open(sys.argv[1], encoding="utf-8-sig").read().splitlines()
assert lines[0] == "Hello from a text file typed here", lines
assert lines[1] == "", lines
assert lines[2] == "Second line", lines
PY
      ;;
    *.docx)
      "$py" - "$file" <<'PY' || fail "$name: saved DOCX is wrong"
import sys, docx
d = docx.Document(sys.argv[1])
texts = [p.text for p in d.paragraphs]
assert texts[:3] == ["Hello from a text file typed here", "", "Second line"], texts
left = d.sections[0].left_margin.cm
assert 3.3 < left < 3.8, left
PY
      ;;
  esac

  # Unsaved changes: closing asks, and Return answers Yes, which saves them.
  state_reset
  "$quarn" edit "$file" --no-ribbon --size $size >"$tmp/log" 2>&1 &
  pid=$!
  wid=$(window_of "$name")
  [ -n "$wid" ] || fail "$name: no window the second time"
  wait_shown "$tmp/log"
  state_focus "$name" "$wid"
  xdotool mousemove --window "$wid" $text_x $text_y click 1
  xdotool type --delay 30 "Z"
  state_title "$name: typing shows no modified mark" "*$name - Quarn"
  kill -TERM "$pid"
  state_modal_opens "$name: closing with unsaved changes asks"
  kill -0 "$pid" 2>/dev/null || fail "$name: closed without asking to save"
  xdotool key Return
  wait "$pid"
  status=$?
  pid=
  [ "$status" = 0 ] || fail "$name: quarn ended with status $status after saving"
  "$py" - "$file" <<'PY' || fail "$name: the answer Yes did not save"
import sys
name = sys.argv[1]
if name.endswith(".txt"):
    text = open(name, encoding="utf-8-sig").read()
else:
    import docx
    text = "\n".join(p.text for p in docx.Document(name).paragraphs)
assert "Z" in text, text
PY
  echo "ok: $name"
}

# Bad input: a clear message, a non-zero status, no window left and no file made.
mkdir "$tmp/folder.txt"
printf 'PK\003\004 not really a package' > "$tmp/garbage.docx"
: > "$tmp/empty.docx"
for bad in "$tmp/folder.txt" "$tmp/garbage.docx" "$tmp/empty.docx" "$tmp/notes.xyz"; do
  "$quarn" edit "$bad" --size 320x200 --screenshot "$tmp/bad.png" >"$tmp/log" 2>&1
  status=$?
  [ "$status" != 0 ] || fail "edit $bad succeeded"
  grep -q "^quarn: edit: " "$tmp/log" || fail "edit $bad gave no message"
  [ ! -e "$tmp/bad.png" ] || fail "edit $bad left a picture"
done
for bad_size in 0x5 5x 12 -3x4 99999999999x2; do
  "$quarn" edit "$tmp/new.txt" --size "$bad_size" >"$tmp/log" 2>&1
  [ $? != 0 ] || fail "--size $bad_size was taken"
done
[ ! -e "$tmp/new.txt" ] || fail "a refused command made its file"

# A missing FILE starts empty and is made by Ctrl+S.
state_reset
"$quarn" edit "$tmp/fresh.txt" --size $size >"$tmp/log" 2>&1 &
pid=$!
wid=$(window_of fresh.txt)
[ -n "$wid" ] || fail "fresh.txt: no window"
wait_shown "$tmp/log"
[ ! -e "$tmp/fresh.txt" ] || fail "fresh.txt made before saving"
state_focus fresh.txt "$wid"
xdotool mousemove --window "$wid" $text_x $text_y click 1
xdotool type --delay 30 "brand new"
state_para "fresh.txt: typing" "brand new"
# The title marks unsaved changes with a leading '*' (read from the window, as the desktop shows
# it), and saving takes the mark away.
title_becomes "$wid" "*fresh.txt - Quarn" || fail "fresh.txt: the title shows no '*' after typing"
xdotool key ctrl+s
title_becomes "$wid" "fresh.txt - Quarn" || fail "fresh.txt: the title keeps its '*' after saving"
kill -TERM "$pid"
wait "$pid" || fail "fresh.txt: quarn ended with status $?"
pid=
"$py" -c "import sys; t = open(sys.argv[1], encoding='utf-8-sig').read(); assert t.startswith('brand new'), t" \
  "$tmp/fresh.txt" || fail "fresh.txt: not saved"
echo "ok: a missing file is made on save; the title marks unsaved changes"

run_case two_lines.txt edit_two_lines_txt.png
run_case two_lines_letter.docx edit_two_lines_docx.png
echo "ok: typed, dragged the margin, saved, asked on close; screen equals the last frame"

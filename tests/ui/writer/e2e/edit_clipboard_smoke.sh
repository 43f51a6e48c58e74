#!/bin/bash
# Copy and paste between `quarn edit` and another program (xclip) under Xvfb: the text selected and
# copied with Ctrl+A, Ctrl+C is read back by xclip as UTF8_STRING, text/rtf and text/html; HTML and
# then plain text placed on the clipboard by xclip are pasted with Ctrl+V and saved with Ctrl+S,
# the file read back by python3. Exits 77 (skipped) when a tool is missing.
set -u
quarn=$1
here=$(cd "$(dirname "$0")" && pwd)
EDIT_SMOKE_ARGS=("$@")
# shellcheck source=../../../support/edit_smoke.sh
. "$here/../../../support/edit_smoke.sh"
edit_smoke_start 240 1024x768x24 Xvfb xdotool xclip
# shellcheck source=edit_state.sh
. "$here/edit_state.sh"

xclip_pid=
stop_xclip() { [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null && wait "$xclip_pid" 2>/dev/null; xclip_pid=; }
trap 'stop_xclip; [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"; virtual_display_stop' EXIT
# xclip serving FILE as TARGET in the foreground, until stopped.
offer() {
  stop_xclip
  xclip -quiet -i -selection clipboard -t "$1" <"$2" >/dev/null 2>&1 &
  xclip_pid=$!
  for _ in $(seq 600); do xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx "$1" && return; sleep 0.1; done
  fail "xclip did not take the clipboard within a minute"
}

file=$tmp/notes.txt
printf 'Caf\xc3\xa9 copied line\n' >"$file"
"$quarn" edit "$file" --no-ribbon --size 800x600 >"$tmp/log" 2>&1 &
pid=$!
wid=$(window_of notes.txt)
[ -n "$wid" ] || fail "no window"
wait_shown "$tmp/log"
state_focus notes.txt "$wid"
xdotool mousemove --window "$wid" 400 176 click 1
xdotool key ctrl+a ctrl+c

# The copy, as other programs read it, once the window has taken the clipboard (the display had
# no owner before it).
out() { timeout 10 xclip -o -selection clipboard -t "$1" 2>/dev/null; }
offers_all() {
  targets=$(out TARGETS)
  local t
  for t in UTF8_STRING text/rtf text/html text/plain; do grep -qx "$t" <<<"$targets" || return 1; done
}
for _ in $(seq 600); do offers_all && break; sleep 0.1; done
for t in UTF8_STRING text/rtf text/html text/plain; do
  grep -qx "$t" <<<"$targets" || fail "Ctrl+C: the copy is not offered as $t within a minute: $targets"
done
out UTF8_STRING | grep -q 'Café copied line' || fail "UTF8_STRING: $(out UTF8_STRING)"
rtf=$(out text/rtf)
[[ $rtf == '{\rtf'* ]] || fail "text/rtf is no RTF: ${rtf:0:80}"
grep -q 'copied line' <<<"$rtf" || fail "text/rtf lacks the text"
html=$(out text/html)
grep -qi '<html\|<p' <<<"$html" || fail "text/html is no HTML: ${html:0:80}"
grep -q 'copied line' <<<"$html" || fail "text/html lacks the text"
echo "ok: copied text read by xclip as text, RTF and HTML"

# Pastes of what another program offers: HTML, then plain text. A paste fetches the clipboard
# while the program runs on, so the next offer must wait until the pasted words are in the
# document, or a loaded machine pastes the second offer twice.
paste_new_line() {
  xdotool key ctrl+End Return ctrl+v
  state_para "the paste of $1" "$2"
}
printf '<p>Pasted <b>bold</b> words</p>' >"$tmp/in.html"
offer text/html "$tmp/in.html"
paste_new_line HTML "Pasted bold words"
printf 'plain \xc3\xbc words' >"$tmp/in.txt"
offer UTF8_STRING "$tmp/in.txt"
paste_new_line text "plain ü words"
xdotool key ctrl+s
# Saved when the title loses its modified mark.
state_title "Ctrl+S" "notes.txt - Quarn"
stop_xclip
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "quarn ended with status $status"
"$py" - "$file" <<'PY' || fail "the pasted content was not saved"
import sys
text = open(sys.argv[1], encoding="utf-8-sig").read()
assert "Café copied line" in text, text
assert "Pasted bold words" in text, text
assert "plain ü words" in text, text
assert text.index("Pasted bold words") < text.index("plain ü words"), text
PY
echo "ok: HTML and text from xclip pasted and saved"

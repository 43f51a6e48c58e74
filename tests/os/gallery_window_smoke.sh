#!/bin/bash
# Drives the toolkit gallery's SDL window under Xvfb: clicks its button and types into its edit
# with xdotool, checks the window's size with xwininfo, and compares the window's area of a screen
# capture (ImageMagick) with the PNG the gallery wrote of the same frame, pixel for pixel.
# Exits 77 (skipped) when one of the tools is missing.
set -u
gallery=$1
for tool in Xvfb xdotool xwininfo import compare convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
if [ -z "${QUARN_SMOKE_INNER:-}" ]; then
  QUARN_SMOKE_INNER=1 exec timeout 280 "$0" "$@"
fi
# shellcheck source=../support/virtual_display.sh
. "$(dirname "$0")/../support/virtual_display.sh"
virtual_display_start 1024x768x24

tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"; virtual_display_stop' EXIT
fail() { echo "FAIL: $*"; echo "--- gallery output"; cat "$tmp/log"; exit 1; }

# A display that cannot be reached is an error, never a window drawn where nobody sees it.
DISPLAY=:65000 "$gallery" --window --seconds 1 >"$tmp/log" 2>&1 && fail "a window opened on an unreachable display"
grep -q '^quarn: cannot open the display :65000$' "$tmp/log" || fail "no clear message for an unreachable display"

"$gallery" --window --png "$tmp/window.png" --seconds 120 >"$tmp/log" 2>&1 &
pid=$!
# A sanitizer build on a loaded two-core machine may take many seconds to open its window: wait
# long, and leave as soon as it is there.
wid=
for _ in $(seq 400); do
  wid=$(xdotool search --name "Quarn gallery" 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "no gallery window"
for _ in $(seq 200); do grep -q '^shown' "$tmp/log" && break; sleep 0.1; done

info=$(xwininfo -id "$wid")
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
[ "${width}x${height}" = "640x400" ] || fail "window is ${width}x${height}, asked 640x400"

# The edit (130, 56, 200 x 28) takes the focus and the typing; the button (16, 56, 100 x 28) is
# clicked last, so no caret blinks while the screen is captured.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove --window "$wid" 230 70 click 1
sleep 0.3
xdotool type --delay 30 "hello"
sleep 0.3
xdotool mousemove --window "$wid" 66 70 click 1
for _ in $(seq 30); do grep -q '^clicked 1' "$tmp/log" && break; sleep 0.1; done
grep -q '^text hello$' "$tmp/log" || fail "the edit did not receive the typing"
grep -q '^clicked 1$' "$tmp/log" || fail "the button did not receive the click"

same=no
for _ in 1 2 3; do
  sleep 0.5
  import -window root "$tmp/screen.png"
  convert "$tmp/screen.png" -crop "${width}x${height}+${left}+${top}" +repage "$tmp/area.png"
  cp "$tmp/window.png" "$tmp/presented.png"
  differing=$(compare -metric AE "$tmp/area.png" "$tmp/presented.png" null: 2>&1)
  [ "$differing" = "0" ] && { same=yes; break; }
done
[ "$same" = yes ] || fail "the screen's window area differs from the window PNG in $differing pixels"

kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "the gallery ended with status $status"
echo "ok: clicked, typed, ${width}x${height}, screen equals the window PNG"

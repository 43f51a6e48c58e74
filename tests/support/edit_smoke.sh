# The common part of the scripts that drive `quarn edit` under Xvfb; sourced, not run.
#   edit_smoke_start SECONDS SCREEN TOOL...   skips (77) without a tool or python3-docx or when no X
#                                             server starts, re-runs the script under a time limit
#                                             on a private virtual display, then
#                                             makes $tmp (removed, and $pid killed, on exit)
#   fail TEXT                                 prints TEXT and quarn's output, exits 1
#   same_picture A B DIFF MAX                 A and B differ in at most MAX pixels (fuzz 3.2 %)
#   window_of NAME                            the id of the window titled "NAME - Quarn", or nothing
#   title_becomes WID TITLE                   waits (30 s at most) until window WID is titled TITLE
#   then_changes WID COMMAND...               runs COMMAND, then waits (30 s at most) until window
#                                             WID's picture differs from before in more than 400
#                                             pixels (a box or dialog opened or closed); needs import
#                                             and compare
py=/usr/bin/python3
# shellcheck source=virtual_display.sh
. "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"

edit_smoke_start() {
  local seconds=$1 screen=$2
  shift 2
  local tool
  for tool in "$@" "$py"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
  done
  "$py" -c "import docx" 2>/dev/null || { echo "skipped: python3-docx is missing"; exit 77; }
  if [ -z "${QUARN_SMOKE_INNER:-}" ]; then
    QUARN_SMOKE_INNER=1 exec timeout "$seconds" "$0" "${EDIT_SMOKE_ARGS[@]}"
  fi
  virtual_display_start "$screen"
  tmp=$(mktemp -d)
  pid=
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"; virtual_display_stop' EXIT
  export XDG_CONFIG_HOME="$tmp/config"
}

fail() {
  echo "FAIL: $*"
  [ -f "$tmp/log" ] && { echo "--- quarn output"; cat "$tmp/log"; }
  exit 1
}

same_picture() {
  local differing
  differing=$(compare -metric AE -fuzz 3.2% "$1" "$2" "$3" 2>&1)
  [ "$differing" -le "$4" ] 2>/dev/null
}

window_of() {
  local wid=
  for _ in $(seq 300); do
    wid=$(xdotool search --name "$1 - Quarn" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  echo "$wid"
}

# Input sent before the window is shown is lost (a click that should place the caret, and the keys
# then land at the document's start), and a sanitizer build on a loaded machine may take many
# seconds to show it: wait for the program to say so, and fail rather than go on without it.
wait_shown() {
  for _ in $(seq 600); do
    grep -q '^shown' "$1" && return 0
    sleep 0.1
  done
  fail "the window was not shown within a minute"
}

title_becomes() {
  for _ in $(seq 300); do
    [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# A loaded machine (a sanitizer build among parallel tests) may take seconds to open a box: keys
# sent after a fixed pause could reach the window below it. The caret's blink changes fewer pixels.
then_changes() {
  local wid=$1
  shift
  import -window "$wid" "$tmp/then_before.png" 2>/dev/null
  "$@"
  local differing
  for _ in $(seq 120); do
    sleep 0.25
    import -window "$wid" "$tmp/then_after.png" 2>/dev/null || continue
    differing=$(compare -metric AE "$tmp/then_before.png" "$tmp/then_after.png" null: 2>&1)
    [ "$differing" -gt 400 ] 2>/dev/null && return 0
  done
  return 1
}

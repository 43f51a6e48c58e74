# A private virtual X server for the window tests; sourced, not run.
#   virtual_display_start SCREEN   starts Xvfb on a display number the server picks itself, waits
#                                  until it accepts connections and exports DISPLAY; exits 77
#                                  (skipped) when Xvfb is missing or cannot start
#   virtual_display_stop           ends it; the sourcing script calls it from its EXIT trap
# xvfb-run -a picks its display by looking for lock files, which races with servers started at the
# same moment by other tests or other programs on the machine: a test then talks to a server that
# is not its own, or to none. The server's own choice (-displayfd) cannot collide.
VIRTUAL_DISPLAY_PID=
VIRTUAL_DISPLAY_DIR=

virtual_display_stop() {
  if [ -n "$VIRTUAL_DISPLAY_PID" ]; then
    kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null
    wait "$VIRTUAL_DISPLAY_PID" 2>/dev/null
    VIRTUAL_DISPLAY_PID=
  fi
  [ -n "$VIRTUAL_DISPLAY_DIR" ] && rm -rf "$VIRTUAL_DISPLAY_DIR"
  VIRTUAL_DISPLAY_DIR=
}

virtual_display_start() {
  command -v Xvfb >/dev/null || { echo "skipped: Xvfb is missing"; exit 77; }
  VIRTUAL_DISPLAY_DIR=$(mktemp -d)
  local number="$VIRTUAL_DISPLAY_DIR/number"
  # The server writes its display number, and a newline, once it accepts connections. Its output
  # goes to a file: a server outliving the script must not hold the test runner's pipes open.
  # -noreset: by default the server resets when its last client leaves, and refuses connections
  # while it does; a test runs one program after another, and the next one would find no display.
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$number" >"$VIRTUAL_DISPLAY_DIR/log" 2>&1 </dev/null &
  VIRTUAL_DISPLAY_PID=$!
  # A timeout ends the script with TERM: the EXIT trap, and so the server's end, must still run.
  trap 'exit 143' TERM
  for _ in $(seq 900); do
    [ "$(wc -l <"$number")" -ge 1 ] && break
    kill -0 "$VIRTUAL_DISPLAY_PID" 2>/dev/null || break
    sleep 0.1
  done
  if ! [ "$(wc -l <"$number")" -ge 1 ]; then
    echo "skipped: no X server can be started"
    cat "$VIRTUAL_DISPLAY_DIR/log"
    virtual_display_stop
    exit 77
  fi
  DISPLAY=":$(tr -d '\n' <"$number")"
  export DISPLAY
}

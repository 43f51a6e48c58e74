# Waits on what `quarn edit` shows instead of on time; sourced after edit_smoke.sh, not run.
# The program rewrites $QUARN_EDIT_STATE after each frame it shows (title, modal windows, layout,
# the document's paragraphs), so when a wait below returns, the screen shows that state too. A
# loaded machine may take many seconds for a step: each wait allows a minute, then fails naming
# the step and printing the last state.
#   state_reset                     before a window starts: no state left from the one before
#   state_title STEP TITLE          the window's title is TITLE
#   state_para STEP TEXT            a paragraph of the document contains TEXT
#   state_layout STEP WORD          the view is WORD (web or pages)
#   state_margin_first              remembers the left margin shown now
#   state_margin_changed STEP       the left margin is no longer the one remembered
#   state_modal_opens STEP          one more modal window (a box, a dialog, a menu) has opened
#   state_modal_closed STEP [N]     N modal windows (none by default) are open, none opened since
#   state_focus STEP WID            window WID has the keyboard
#   state_closes STEP               the program $pid ends, asking nothing
# shellcheck shell=bash disable=SC2154  # tmp, pid and fail come from edit_smoke.sh
export QUARN_EDIT_STATE=$tmp/edit_state.txt
state_modals=0
state_first_margin=

state_reset() {
  rm -f "$QUARN_EDIT_STATE"
  state_modals=0
  state_first_margin=
}

# Waits until the state makes COMMAND... succeed.
state_wait() {
  local step=$1
  shift
  for _ in $(seq 600); do
    [ -f "$QUARN_EDIT_STATE" ] && "$@" && return 0
    sleep 0.1
  done
  echo "--- last state"
  cat "$QUARN_EDIT_STATE" 2>/dev/null
  fail "$step (waited a minute)"
}

state_has_line() { grep -qxF -- "$1" "$QUARN_EDIT_STATE"; }
state_has_para() { awk -v t="$1" '/^para / && index(substr($0, 6), t) {found = 1} END {exit !found}' "$QUARN_EDIT_STATE"; }
state_modal_is() { awk -v o="$1" -v d="$2" '$1 == "modal" && $2 == o && (d == "open" ? $3 > 0 : $3 == d) {found = 1} END {exit !found}' "$QUARN_EDIT_STATE"; }
state_layout_is() { awk -v w="$1" '$1 == "layout" && $2 == w {found = 1} END {exit !found}' "$QUARN_EDIT_STATE"; }
state_margin() { awk '$1 == "layout" {print $3}' "$QUARN_EDIT_STATE"; }
state_has_margin() { [ -n "$(state_margin)" ]; }
state_margin_differs() { local m; m=$(state_margin); [ -n "$m" ] && [ "$m" != "$state_first_margin" ]; }

state_title() { state_wait "$1: the title is not \"$2\"" state_has_line "title $2"; }
state_para() { state_wait "$1: no paragraph holds \"$2\"" state_has_para "$2"; }
state_layout() { state_wait "$1: the view is not $2" state_layout_is "$2"; }
state_modal_opens() {
  state_modals=$((state_modals + 1))
  state_wait "$1: no box or menu opened" state_modal_is "$state_modals" open
}
state_modal_closed() { state_wait "$1: a box or menu stays open" state_modal_is "$state_modals" "${2:-0}"; }
# Remembers the left margin the window shows now, for state_margin_changed.
state_margin_first() {
  state_wait "the window shows no layout" state_has_margin
  state_first_margin=$(state_margin)
}
state_margin_changed() { state_wait "$1: the left margin stays at $state_first_margin" state_margin_differs; }

# Gives window WID the keyboard; fails naming STEP when it cannot. Keys typed before the focus
# arrives go to whichever window had it.
state_focus() {
  local step=$1 wid=$2
  timeout 60 xdotool windowfocus --sync "$wid" 2>/dev/null
  state_wait "$step: the window does not get the keyboard" state_has_focus "$wid"
}
state_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# After a close was asked for: waits until the program $pid has ended; fails naming STEP when a
# box opens instead (a question about unsaved changes) or it runs on for a minute.
state_closes() {
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || return 0
    state_modal_is $((state_modals + 1)) open && fail "$1: closing opens a box"
    sleep 0.1
  done
  fail "$1: the window did not close within a minute"
}

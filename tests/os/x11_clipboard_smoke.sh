#!/bin/bash
# The desktop clipboard under Xvfb, with xclip as the other program: the os suite's selection tests
# (our offer read by xclip, xclip's read by us, owners that misbehave on purpose) and the platform
# suite's clipboard tests (copies in every format, a picture as PNG, pastes in the richest format).
# Exits 77 (skipped) when Xvfb or xclip is missing or no X server can start.
set -u
test_os=$1
test_platform=$2
for tool in Xvfb xclip; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
if [ -z "${QUARN_SMOKE_INNER:-}" ]; then
  QUARN_SMOKE_INNER=1 exec timeout 170 "$0" "$@"
fi
# shellcheck source=../support/virtual_display.sh
. "$(dirname "$0")/../support/virtual_display.sh"
virtual_display_start 640x480x24
cd "$(dirname "$0")/.." || exit 1
export QUARN_TEST_X11=1
log=$(mktemp)
trap 'rm -f "$log"; virtual_display_stop' EXIT
status=0
for run in "$test_os X11Selection*" "$test_platform SystemClipboard.*"; do
  set -- $run
  # Into a file: an xclip left behind must not keep a pipe open.
  "$1" --gtest_brief=1 --gtest_filter="$2" >"$log" 2>&1 </dev/null || { cat "$log"; status=1; continue; }
  # Tests that skipped would pass without proving anything.
  if grep -q SKIPPED "$log" || ! grep -q 'PASSED' "$log"; then
    cat "$log"
    echo "FAIL: $2 did not run"
    status=1
  fi
done
[ $status = 0 ] && echo "ok: desktop clipboard"
exit $status

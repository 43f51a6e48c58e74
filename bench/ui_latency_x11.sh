#!/usr/bin/env bash
# Key to frame in `quarn edit` measured from outside, opt-in and outside ctest: under xvfb-run the
# window edits a text document of N paragraphs (60 and 6,000 by default) and
# bench/support/x11_key_probe.cpp fakes keys with XTest and reads the window back until it changes
# (see there). The figures to set beside bench/ui_latency.cpp's BM_KeyToFrame.
#   bench/ui_latency_x11.sh [KEYS [PARAGRAPHS...]]
# Needs xvfb-run, g++ with the X11 headers and libXtst at run time; exits 77 when one is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
keys="${1:-25}"
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(60 6000)
command -v xvfb-run > /dev/null && [ -f /usr/include/X11/Xlib.h ] || { echo "needs xvfb-run and X11 headers" >&2; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -O2 -o "$work/probe" "$root/bench/support/x11_key_probe.cpp" -lX11 -ldl
QUARN_JOBS="${QUARN_JOBS:-2}" "$root/quarn" --version > /dev/null  # builds the host first
for n in "${counts[@]}"; do
  /usr/bin/python3 - "$work/latency_probe.txt" "$n" << 'PY'
import random, sys
words = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut "
         "labore et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco laboris "
         "nisi aliquip ex ea commodo consequat duis aute irure in reprehenderit voluptate").split()
rnd = random.Random(1)
with open(sys.argv[1], "w") as f:
    for _ in range(int(sys.argv[2])):
        f.write(" ".join(rnd.choice(words) for _ in range(rnd.randint(20, 80))) + "\n")
PY
  echo "$n paragraphs, load $(cut -d' ' -f1-3 /proc/loadavg): $(
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      "$1/quarn" edit "$2" --size 1024x768 > /dev/null 2>&1 &
      edit=$!
      "$3" latency_probe "$4"
      kill $edit' _ "$root" "$work/latency_probe.txt" "$work/probe" "$keys")"
done

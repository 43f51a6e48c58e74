#!/bin/sh
# Writes the golden pictures of the screen surface's scene tests (tests/data/platform/golden/*.png)
# from the current build. Run on Debian 12 after checking the scenes by eye: the tests compare later
# builds with these pictures within a small tolerance.
#   tools/make_render_goldens.sh [build-dir]     (default build/test)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
mkdir -p "$root/tests/data/platform/golden"
QUARN_WRITE_GOLDEN=1 QUARN_TEST_DATA="$root/tests/data" FONTCONFIG_FILE="$root/fonts/fonts.conf" \
  "$build/tests/test_platform" --gtest_filter='RenderGolden.*'
ls -l "$root/tests/data/platform/golden"

#!/bin/sh
# Remakes the golden pictures of the colour and border pickers from a built test suite:
#   tests/data/ui/golden/make_goldens.sh [build dir, default build/test]
# Look at every changed picture before committing it.
set -e
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=${1:-$root/build/test}
cd "$root/tests"
QUARN_WRITE_GOLDEN=1 QUARN_TEST_DATA="$root/tests/data" FONTCONFIG_FILE="$root/fonts/fonts.conf" \
  "$build/tests/test_ui" --gtest_filter='ColourGolden.*:BorderGolden.*'

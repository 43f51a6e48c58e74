#!/bin/sh
# Writes the ribbon page pictures anew from the built test suite; look at them before committing.
# Usage: tests/ui/ribbon/make_goldens.sh [build dir, default build/test]
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/test}
cd "$root/tests"
QUARN_WRITE_GOLDEN=1 QUARN_TEST_DATA="$root/tests/data" FONTCONFIG_FILE="$root/fonts/fonts.conf" \
  "$build/tests/test_ui" --gtest_filter='RibbonTest.WriterRibbonPagesMatchTheirGoldens'

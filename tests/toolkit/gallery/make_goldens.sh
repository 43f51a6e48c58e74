#!/bin/bash
# Writes the toolkit's golden pictures (tests/data/toolkit/golden) from the os test suite's
# golden tests: the canvas sampler, and the gallery before and after a click and typing. Run from
# the source root after building test_os; look at the pictures before committing them.
set -eu
build=${1:-build/test}
QUARN_WRITE_GOLDEN=1 QUARN_TEST_DATA=$PWD/tests/data FONTCONFIG_FILE=$PWD/fonts/fonts.conf \
  "$build/tests/test_os" --gtest_filter='ToolkitGolden.*'
ls -l tests/data/toolkit/golden

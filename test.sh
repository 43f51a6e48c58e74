#!/usr/bin/env bash
# Installs what is missing, checks the layering and the formatting, builds the sanitizer test tree
# and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# QUARN_JOBS caps the build and test jobs on a machine shared with other work.
jobs="${QUARN_JOBS:-$(nproc)}"

# The tree's own rules, checked in seconds before anything is built: includes follow
# cmake/layering.txt, and every tracked source is formatted as .clang-format says.
python3 tools/check_layering_test.py -q
python3 tools/check_layering.py
# Docs, comments and tests explain the code in the project's own terms, never by citing design
# sections by number.
python3 tools/check_wording_test.py -q
python3 tools/check_wording.py
# The scanner that keeps files with clashing file-local names out of one unity batch.
python3 cmake/check_unity_test.py -q
sources() {
  if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
  else
    find src apps tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
sources | xargs -0 -r -P "$jobs" -n 16 clang-format --dry-run -Werror || {
  echo "test.sh: sources above are not formatted; run clang-format -i on them" >&2
  exit 1
}

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARN_SANITIZE=ON -DQUARN_TESTS=ON > build-configure.log 2>&1 || { cat build-configure.log; exit 1; }
rm -f build-configure.log
cmake --build build/test -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 600

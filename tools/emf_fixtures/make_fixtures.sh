#!/bin/sh
# Regenerates tests/data/emf/*.emf with libUEMF (Debian libuemf-dev), an EMF writer independent of
# ours. Not part of the build: run by hand after changing make_emf_fixtures.c.
set -e
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../tests/data/emf"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cc -O1 -o "$tmp/make_emf_fixtures" "$here/make_emf_fixtures.c" -luemf
mkdir -p "$out"
cd "$out" && "$tmp/make_emf_fixtures"
ls -l "$out"
# The Windows metafiles, with the WMF half of the same library.
wout="$here/../../tests/data/wmf"
cc -O1 -o "$tmp/make_wmf_fixtures" "$here/make_wmf_fixtures.c" -luemf
mkdir -p "$wout"
cd "$wout" && "$tmp/make_wmf_fixtures"
ls -l "$wout"

#!/bin/sh
# Opt-in, for a person to look at: an office suite's own drawing of every metafile fixture as PNG,
# to set beside what our player and our PDF rendering draw. Never run by the tests (the suite is a
# heavy peer). Usage: office_pictures.sh [output folder, default /tmp/emf_office]
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-/tmp/emf_office}
if ! command -v soffice >/dev/null 2>&1; then
  echo "soffice is not installed" >&2
  exit 1
fi
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
soffice -env:UserInstallation=file://"$profile" --headless --convert-to png --outdir "$out" \
  "$here"/../../tests/data/emf/*.emf >/dev/null
ls -l "$out"

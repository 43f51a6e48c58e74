#!/bin/bash
# Opt-in, outside ctest: the ready-made shapes saved by the library as DOCX (the writer suite's
# round-trip test keeps its file), converted to PDF by LibreOffice headless and rendered by
# pdftoppm at 72 dpi; every template's rectangle on the first page must hold ink. The oval and
# the rounded rectangle are not written by the DOCX writer (its design), so 37 drawings are
# expected.   tests/ui/writer/e2e/preset_shapes_peer.sh build/test/tests/test_ui
set -eu
suite=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for tool in soffice pdftoppm; do command -v $tool >/dev/null || { echo "skipped: $tool is missing"; exit 77; }; done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$here/../../.." && QUARN_PRESET_SHAPES_DOCX="$tmp/shapes.docx" \
  FONTCONFIG_FILE="$here/../../../../fonts/fonts.conf" \
  "$suite" --gtest_filter='WriterRulerTest.ThePresetShapesSurviveADocxRoundTrip' >"$tmp/log" 2>&1) ||
  { cat "$tmp/log"; exit 1; }
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to pdf --outdir "$tmp" \
  "$tmp/shapes.docx" >/dev/null 2>&1
pdftoppm -r 72 -f 1 -l 1 -gray "$tmp/shapes.pdf" "$tmp/page"
/usr/bin/python3 - "$tmp"/page*.pgm "$here/../../../../src/ui/writer/make_preset_shapes.py" <<'PY'
import re, sys
pgm, table = sys.argv[1], sys.argv[2]
data = open(pgm, "rb").read()
m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
w, h = int(m.group(1)), int(m.group(2))
pixels = data[m.end():]
shapes = re.findall(r'\((\d+), "((?:[^"\\]|\\.)*)", ([^,]+), ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+)',
                    open(table).read())
drawn, missing = 0, []
for no, name, preset, sw, sh, left, top in shapes:
    # A rotated shape turns about its centre: look at the square around it.
    cx, cy = float(left) + float(sw) / 2, float(top) + float(sh) / 2
    r = max(float(sw), float(sh)) / 2
    ink = 0
    for y in range(max(0, int(cy - r)), min(h, int(cy + r) + 1)):
        for x in range(max(0, int(cx - r)), min(w, int(cx + r) + 1)):
            ink += pixels[y * w + x] < 128
    if ink:
        drawn += 1
    else:
        missing.append(name)
print("drawn:", drawn, "missing:", missing)
sys.exit(0 if drawn >= 37 and set(missing) <= {"Oval", "Rounded Rectangle"} else 1)
PY

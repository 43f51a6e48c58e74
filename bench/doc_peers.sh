#!/usr/bin/env bash
# Opt-in comparison for the Word 97-2003 and ODT readers, run from anywhere:
#   bench/doc_peers.sh [paragraphs]
# Builds the host in build/release-bench, has LibreOffice save a generated document of 6,000
# paragraphs (or the number given) as .doc and .odt, and times converting each to text with
# `quarn convert` beside antiword, catdoc, wvText (Debian wv) and `soffice --headless
# --convert-to txt`; each figure is the median of three whole runs. Peers that are missing are
# reported and skipped.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release-bench"
paras="${1:-6000}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_BENCH=ON -DQUARN_TESTS=OFF >/dev/null
cmake --build "$build" -j3 --target quarn_cli >/dev/null
quarn="$build/apps/quarn/quarn"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v soffice >/dev/null || { echo "soffice missing (libreoffice-writer-nogui): nothing to compare"; exit 0; }
/usr/bin/python3 - "$work/doc.fodt" "$paras" <<'PY'
import sys
n = int(sys.argv[2])
head = ('<?xml version="1.0" encoding="UTF-8"?><office:document '
        'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
        'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" '
        'office:mimetype="application/vnd.oasis.opendocument.text"><office:automatic-styles>'
        '<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/>'
        '</style:style></office:automatic-styles><office:body><office:text>')
body = []
for i in range(n):
    body.append(f'<text:p>Paragraph {i} with <text:span text:style-name="T1">bold</text:span> words, '
                'a tab<text:tab/>and some more plain text to fill a line of an ordinary document.</text:p>')
open(sys.argv[1], "w", encoding="utf-8").write(head + "".join(body) + "</office:text></office:body></office:document>")
PY
profile="file://$work/profile"
soffice --headless -env:UserInstallation="$profile" --convert-to doc:"MS Word 97" --outdir "$work" "$work/doc.fodt" >/dev/null 2>&1
soffice --headless -env:UserInstallation="$profile" --convert-to odt --outdir "$work" "$work/doc.fodt" >/dev/null 2>&1
# The median of three runs of a command, in seconds.
median() {
  local t=()
  for _ in 1 2 3; do
    /usr/bin/time -f "%e" -o "$work/t" "$@" >/dev/null 2>&1 || true
    t+=("$(tail -1 "$work/t")")
  done
  printf '%s\n' "${t[@]}" | sort -n | sed -n 2p
}
report() {  # name seconds
  printf '%-40s %8.3f s\n' "$1" "$2"
}
for ext in doc odt; do
  file="$work/doc.$ext"
  echo "$ext: $paras paragraphs, $(stat -c %s "$file") bytes"
  q=$(median "$quarn" convert "$file" "$work/quarn.txt")
  report "quarn convert" "$q"
  if [ "$ext" = doc ]; then
    if command -v antiword >/dev/null; then report antiword "$(median antiword "$file")"; else echo "antiword missing"; fi
    if command -v catdoc >/dev/null; then report catdoc "$(median catdoc "$file")"; else echo "catdoc missing"; fi
    if command -v wvText >/dev/null; then report wvText "$(median wvText "$file" "$work/wv.txt")"; else echo "wvText missing"; fi
  fi
  lo=$(median soffice --headless -env:UserInstallation="$profile" --convert-to txt --outdir "$work/lo" "$file")
  report "soffice --convert-to txt" "$lo"
  awk -v q="$q" -v l="$lo" 'BEGIN { if (q > 0) printf "LibreOffice / quarn: %.1fx (target 20x)\n", l / q }'
done

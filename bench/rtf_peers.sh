#!/usr/bin/env bash
# Opt-in comparison for RTF, run from anywhere:
#   bench/rtf_peers.sh
# Makes a 6,000-paragraph document (headings, mixed runs, non-Latin text, lists, a table every
# 50 paragraphs), has LibreOffice save it as RTF, then times on that file, in the same run, the
# median of 3 of: RTF -> TXT and RTF -> RTF by ./quarn convert (Release build in
# build/release-bench), by soffice --headless --convert-to, and by pandoc -f rtf. Peak memory is
# the maximum resident size less that of `quarn --version`. Then it runs bench/rtf.cpp on the
# same file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release-bench"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_BENCH=ON -DQUARN_TESTS=OFF >/dev/null
cmake --build "$build" -j3 --target quarn_cli bench_rtf >/dev/null
quarn="$build/apps/quarn/quarn"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v soffice >/dev/null || { echo "soffice is needed to make the document" >&2; exit 1; }
lo=(soffice "-env:UserInstallation=file://$work/profile" --headless)

python3 - "$work/doc.html" <<'PY'
import sys
parts = ['<!DOCTYPE html><html><head><meta charset="utf-8"><title>bench</title></head><body>']
for i in range(6000):
    if i % 100 == 0:
        parts.append(f'<h2>Section {i // 100}</h2>')
    elif i % 50 == 25:
        parts.append('<table border="1">' + ''.join(f'<tr><td>r{r} alpha {i}</td><td>beta <b>{r}</b></td></tr>' for r in range(3)) + '</table>')
    elif i % 10 == 5:
        parts.append(f'<ul><li>item {i}</li><li>item <i>{i + 1}</i></li></ul>')
    else:
        parts.append(f'<p>Paragraph {i}: Lorem ipsum <b>dolor</b> sit <i>amet</i>, caf\u00e9 \u041f\u0440\u0438\u0432\u0435\u0442 \u65e5\u672c, '
                     f'<span style="color:#c00">red</span> and <u>underlined</u> text.</p>')
parts.append('</body></html>')
open(sys.argv[1], 'w', encoding='utf-8').write('\n'.join(parts))
PY
"${lo[@]}" --infilter="HTML (StarWriter)" --convert-to "rtf:Rich Text Format" --outdir "$work" "$work/doc.html" >/dev/null 2>&1
doc="$work/doc.rtf"
mb=$(awk -v b="$(stat -c %s "$doc")" 'BEGIN { printf "%.2f", b / 1048576 }')
echo "document: 6000 paragraphs, $mb MB of RTF written by LibreOffice"

# Runs a command under /usr/bin/time; prints "seconds maxrss_kb".
timed() { /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }; cat "$work/time"; }
base_kb=$(timed "$quarn" --version | cut -d' ' -f2)
# The median of three runs: "seconds maxrss_kb".
median3() {
  for _ in 1 2 3; do timed "$@"; done | sort -n | sed -n 2p
}
declare -A secs
row() { # key label command...
  local key="$1" label="$2"
  shift 2
  read -r s kb < <(median3 "$@")
  secs[$key]=$s
  awk -v l="$label" -v s="$s" -v kb="$kb" -v b="$base_kb" -v mb="$mb" \
    'BEGIN { printf "%-36s %8.3f s %8.1f MB/s %9.1f MB peak\n", l, s, (s > 0 ? mb / s : 0), (kb - b) / 1024 }'
}
row q_txt "quarn convert RTF -> TXT" "$quarn" convert "$doc" "$work/q.txt"
row q_rtf "quarn convert RTF -> RTF" "$quarn" convert "$doc" "$work/q.rtf"
row lo_txt "soffice RTF -> TXT" "${lo[@]}" --convert-to "txt:Text (encoded):UTF8" --outdir "$work/lo" "$doc"
row lo_rtf "soffice RTF -> RTF" "${lo[@]}" --convert-to "rtf:Rich Text Format" --outdir "$work/lo" "$doc"
if command -v pandoc >/dev/null; then
  row p_txt "pandoc -f rtf -t plain" pandoc -f rtf -t plain -o "$work/p.txt" "$doc"
  row p_rtf "pandoc -f rtf -t rtf" pandoc -f rtf -t rtf -s -o "$work/p.rtf" "$doc"
fi
awk -v a="${secs[lo_txt]}" -v b="${secs[q_txt]}" -v c="${secs[lo_rtf]}" -v d="${secs[q_rtf]}" \
  'BEGIN { printf "speed-up over LibreOffice: %.1fx to TXT, %.1fx to RTF (target 20x)\n", (b > 0 ? a / b : 0), (d > 0 ? c / d : 0) }'
echo
QUARN_RTF_BENCH_FILE="$doc" "$build/bench/rtf"

#!/usr/bin/env bash
# Time of `quarn render` on the business document (bench/business_doc.py, about 300 pages), opt-in
# and outside ctest: the median wall and CPU seconds and the peak resident set of five runs at each
# resolution, and the page count against the PDF's.
#   bench/render_job.sh [--base OTHER_QUARN] [DPI ...]     (default resolutions: 96 300)
# With --base the same runs are made with another build of the host first (a build of main, say),
# so the two can be compared on one loaded machine.
set -euo pipefail
base=""
if [ "${1:-}" = "--base" ]; then
  base="$2"
  shift 2
fi
dpis=("$@")
[ ${#dpis[@]} -gt 0 ] || dpis=(96 300)
. "$(dirname "$0")/support/release_host.sh"
/usr/bin/python3 "$root/bench/business_doc.py" "$work/biz.docx"
"$quarn" convert "$work/biz.docx" "$work/biz.pdf" >/dev/null
echo "PDF pages: $(pdfinfo "$work/biz.pdf" | awk '/^Pages:/{print $2}')"

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

measure() {  # label host dpi
  local wall=() cpu=() mem=() pages=0
  for _ in 1 2 3 4 5; do
    rm -rf "$work/png"
    /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$2" render "$work/biz.docx" "$work/png" --dpi "$3" >/dev/null
    read -r e u s m <"$work/t"
    wall+=("$e")
    cpu+=("$(echo "$u + $s" | bc -l)")
    mem+=("$m")
    pages=$(find "$work/png" -name '*.png' | wc -l)
  done
  printf '%-8s %5s dpi: %7.2f s wall %7.2f s CPU %8.1f MB peak %5s pages\n' "$1" "$3" \
    "$(printf '%s\n' "${wall[@]}" | median)" "$(printf '%s\n' "${cpu[@]}" | median)" \
    "$(echo "$(printf '%s\n' "${mem[@]}" | median)/1024" | bc -l)" "$pages"
}

for dpi in "${dpis[@]}"; do
  [ -z "$base" ] || measure base "$base" "$dpi"
  measure quarn "$quarn" "$dpi"
done

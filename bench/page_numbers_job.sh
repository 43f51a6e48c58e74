#!/usr/bin/env bash
# Time of `quarn convert` to PDF on a document of some thousand pages whose footer shows
# "Page X of Y" (bench/page_numbers_doc.py), opt-in and outside ctest: the median wall and CPU
# seconds and the peak resident set of five runs. Every page draws its number, so the time grows
# with the square of the page count wherever a number is worked out from the first page each time.
#   bench/page_numbers_job.sh [--base OTHER_QUARN] [PAGES]     (default 3000 pages)
# With --base the same runs are made with another build of the host first (a build of main, say).
set -euo pipefail
base=""
if [ "${1:-}" = "--base" ]; then
  base="$2"
  shift 2
fi
pages="${1:-3000}"
. "$(dirname "$0")/support/release_host.sh"
/usr/bin/python3 "$root/bench/page_numbers_doc.py" "$work/pages.docx" "$pages"

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

measure() {  # label host
  local wall=() cpu=() mem=()
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$2" convert "$work/pages.docx" "$work/pages.pdf" >/dev/null
    read -r e u s m <"$work/t"
    wall+=("$e")
    cpu+=("$(echo "$u + $s" | bc -l)")
    mem+=("$m")
  done
  printf '%-8s %7.2f s wall %7.2f s CPU %8.1f MB peak %6s pages\n' "$1" \
    "$(printf '%s\n' "${wall[@]}" | median)" "$(printf '%s\n' "${cpu[@]}" | median)" \
    "$(echo "$(printf '%s\n' "${mem[@]}" | median)/1024" | bc -l)" \
    "$(pdfinfo "$work/pages.pdf" | awk '/^Pages:/{print $2}')"
}

[ -z "$base" ] || measure base "$base"
measure quarn "$quarn"

#!/usr/bin/env bash
# Report generation as users run it, opt-in and outside ctest:
#   bench/report.sh [SIZES...]        (default: 1000 10000 100000 orders)
# Builds quarn in build/release (Release), generates a shop database per size (orders of 5 items
# each, sorted by country, a logo picture on every 100th order, some negative amounts) and one
# template (python3-docx, /usr/bin/python3): a title, a group per country with its header, each
# order with its masked amount, its picture and a table of its items (a table-row band with a
# totals row), group footers with the group's count and sum, grand totals in the report footer.
# Each size is reported to DOCX and to PDF; /usr/bin/time -v gives the wall time and peak memory
# (medians of QUARN_BENCH_RUNS runs, default 3).
# The 10,000-order DOCX output is then converted to PDF with `quarn convert` in the same run, the
# yardstick for the report's own PDF (target: at most 2x its time and memory), and the times of
# neighbouring sizes are compared (10x the records: at most 11x the time).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export FONTCONFIG_FILE="$root/fonts/fonts.conf"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_TESTS=OFF >/dev/null
cmake --build "$build" -j3 --target quarn_cli >/dev/null
quarn="$build/apps/quarn/quarn"
work="${QUARN_BENCH_DIR:-$(mktemp -d)}"
mkdir -p "$work"
[ -n "${QUARN_BENCH_DIR:-}" ] || trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$root" "$work" "${sizes[@]}" <<'PY'
import os, sqlite3, struct, sys, zlib
root, work, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
sys.path.insert(0, os.path.join(root, "tests", "data", "report"))
from make_template_fixtures import Template


def png(w, h, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(rgb) * w for _ in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


countries = ["AT", "BE", "CH", "DE", "DK", "ES", "FR", "IT", "NL", "PL", "SE", "UK"]
products = [("Widget", 12.5), ("Gadget", 7.25), ("Sprocket", 199.0), ("Flange", 45.9), ("Bolt", 0.35),
            ("Gear", 18.0), ("Spring", 1.2)]
for n in sizes:
    path = os.path.join(work, "shop_%d.sqlite" % n)
    if os.path.exists(path):
        os.remove(path)
    con = sqlite3.connect(path)
    con.executescript("""
        CREATE TABLE orders (id INTEGER PRIMARY KEY, customer TEXT, country TEXT, amount REAL, logo BLOB);
        CREATE TABLE items (id INTEGER PRIMARY KEY, order_id INTEGER REFERENCES orders(id), product TEXT,
                            qty INTEGER, price REAL);
        CREATE INDEX items_order ON items(order_id);
    """)
    logo = png(64, 48, (30, 120, 200))
    item = 0
    for i in range(n):
        oid = i + 1
        amount = 0.0
        rows = []
        for k in range(5):
            product, price = products[(oid + k) % len(products)]
            qty = 1 + (oid * 7 + k) % 9
            if (oid + k) % 23 == 0:
                qty = -qty  # a returned item
            item += 1
            rows.append((item, oid, product, qty, price))
            amount += qty * price
        con.executemany("INSERT INTO items VALUES (?,?,?,?,?)", rows)
        con.execute("INSERT INTO orders VALUES (?,?,?,?,?)",
                    (oid, "Customer %d" % (oid * 37 % 100003), countries[i * len(countries) // n], round(amount, 2),
                     logo if oid % 100 == 0 else None))
    con.commit()
    con.close()

t = Template()
p = t.para()
b = t.comment_start(p, ["-band", "name: Title", "type: reportheader"])
t.text(p, "Orders by country")
t.comment_end(p, b)
p = t.para()
b = t.comment_start(p, ["-band", "name: CountryHead", "type: groupheader", "condition: orders.country"])
t.text(p, "Country ")
t.simple_field(p, "orders.country")
t.comment_end(p, b)
p = t.para()
b = t.comment_start(p, ["-band", "name: Order", "dataset: orders"])
t.simple_field(p, "logo")
t.text(p, "Order ")
t.simple_field(p, "id")
t.text(p, ": ")
t.simple_field(p, "customer")
t.text(p, ", ")
t.simple_field(p, "amount", "\\* mask: #,##0.00;[Red]-#,##0.00")
t.comment_end(p, b)
table = t.doc.add_table(rows=3, cols=2)
table.style = "Table Grid"
body = t.doc.element.body
body.remove(table._tbl)
body.insert(len(body) - 1, table._tbl)
cell = lambda r, c: table.cell(r, c).paragraphs[0]._p
t.text(cell(0, 0), "Item")
t.text(cell(0, 1), "Amount")
first, last = cell(1, 0), cell(1, 1)
b = t.comment_start(first, ["-band", "name: Items", "parentband: Order", "dataset: items"])
t.simple_field(first, "qty")
t.text(first, " x ")
t.simple_field(first, "product")
t.text(first, " at ")
t.simple_field(first, "price", "\\* mask: 0.00")
t.complex_field(last, "=qty*price", "\\* name: LineAmount \\* mask: #,##0.00;[Red]-#,##0.00", kind="formula")
t.comment_end(last, b)
t.text(cell(2, 0), "Total")
t.complex_field(cell(2, 1), "=Items.LineAmount|sum", "\\* mask: #,##0.00;[Red]-#,##0.00", kind="formula")
p = t.para()
b = t.comment_start(p, ["-band", "name: CountryFoot", "type: groupfooter"])
t.complex_field(p, "=Order.amount|count", "\\* mask: 0", kind="formula")
t.text(p, " orders, total ")
t.complex_field(p, "=Order.amount|sum", "\\* mask: #,##0.00;[Red]-#,##0.00", kind="formula")
t.comment_end(p, b)
p = t.para()
b = t.comment_start(p, ["-band", "name: Grand", "type: reportfooter"])
t.text(p, "All countries: ")
t.complex_field(p, "=Order.id|count", "\\* mask: 0", kind="formula")
t.text(p, " orders")
t.comment_end(p, b)
t.write_docx(os.path.join(work, "orders_by_country.docx"))
PY

# Median wall seconds and median peak MiB of QUARN_BENCH_RUNS runs (default 3) of a command, from
# /usr/bin/time -v: single runs on a shared machine spread by a third.
runs="${QUARN_BENCH_RUNS:-3}"
measure() {  # label command...
  local label="$1"
  shift
  : >"$work/runs.txt"
  for _ in $(seq "$runs"); do
    if ! /usr/bin/time -v -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/err.txt"; then
      echo "$label failed:" >&2
      tail -5 "$work/err.txt" >&2
      return 1
    fi
    awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]}
                /Maximum resident set size/ {m = $2 / 1024}
                END {printf "%.3f %.1f\n", s, m}' "$work/time.txt" >>"$work/runs.txt"
  done
  local s m
  s=$(cut -d' ' -f1 "$work/runs.txt" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
  m=$(cut -d' ' -f2 "$work/runs.txt" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
  echo "$s $m"
}

declare -A secs mib
printf "%-8s %-6s %10s %12s %10s %8s\n" records format seconds "records/s" "peak MiB" pages
template="$work/orders_by_country.docx"
for n in "${sizes[@]}"; do
  for fmt in docx pdf; do
    out="$work/report_$n.$fmt"
    read -r s m < <(measure "report $n $fmt" "$quarn" report "$template" "$work/shop_$n.sqlite" "$out")
    secs[$n.$fmt]=$s
    mib[$n.$fmt]=$m
    pages=-
    [ "$fmt" = pdf ] && pages=$(pdfinfo "$out" | awk '/^Pages:/ {print $2}')
    printf "%-8s %-6s %10.2f %12.0f %10.1f %8s\n" "$n" "$fmt" "$s" "$(echo "$n / $s" | bc -l)" "$m" "$pages"
  done
done

if [ -f "$work/report_10000.docx" ]; then
  read -r cs cm < <(measure "convert" "$quarn" convert "$work/report_10000.docx" "$work/convert_10000.pdf")
  printf "%-8s %-6s %10.2f %12s %10.1f %8s\n" 10000 convert "$cs" - "$cm" \
    "$(pdfinfo "$work/convert_10000.pdf" | awk '/^Pages:/ {print $2}')"
  echo
  printf "10,000-order PDF against convert of its DOCX: time %.2fx, memory %.2fx (target <= 2x)\n" \
    "$(echo "${secs[10000.pdf]} / $cs" | bc -l)" "$(echo "${mib[10000.pdf]} / $cm" | bc -l)"
fi
prev=
for n in "${sizes[@]}"; do
  if [ -n "$prev" ]; then
    for fmt in docx pdf; do
      printf "%s -> %s records, %s: time %.2fx for %.0fx the records (target <= 11x for 10x)\n" "$prev" "$n" "$fmt" \
        "$(echo "${secs[$n.$fmt]} / ${secs[$prev.$fmt]}" | bc -l)" "$(echo "$n / $prev" | bc -l)"
    done
  fi
  prev=$n
done

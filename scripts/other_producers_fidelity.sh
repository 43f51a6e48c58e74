#!/bin/sh
# Makes a folder of DOCX files written by producers other than those of the shared corpus, prints a
# reference PDF of each with LibreOffice, and scores our PDFs against them with the fidelity tool.
# Opt-in (never run by test.sh): it needs soffice, pandoc and python-docx on the host and takes
# some minutes (node and npm with registry access for the npm group). The point is to find fault classes the corpus does not show; the reference is
# another renderer, so a low score is a lead to look at, not a verdict.
#
#   LibreOffice: its own Writer templates (every third, sorted) and its index example, saved as DOCX;
#     a few HTML pages of our own (tables, lists, headings, preformatted text) opened as ODT first.
#   pandoc: long markdown files from /usr/share/doc (tables, code, lists, headings), some with --toc.
#   python-docx: scripts/other_producers_pydocx.py (tables, lists, sections, headers, fields; the
#     template's built-in table styles under a mix of table-look flags, its paragraph and
#     character styles, and a styled report mixing them).
#   npm docx: scripts/other_producers_npm.js (styles, numbering configs, tables, pictures, headers
#     and footers with page numbers, footnotes, a table of contents, tabs, sections, frames); the
#     package is installed into OUT/npm at run time, and the group is skipped without node and npm.
#   npm html-to-docx and officegen: scripts/other_producers_npm_html.js (HTML with inline CSS:
#     letters, invoices, reports, lists, tables with borders, merges and shading, pictures as data
#     URLs, page breaks, headers and footers; officegen's paragraphs, lists, tables, pictures,
#     headers and footers); html-docx-js (the same pages as one imported chunk of MIME HTML; the
#     LibreOffice references of these print empty, so their scores say little); installed beside
#     docx, each group skipped when its install fails.
#   R officer and flextable (when installed): scripts/other_producers_officer.R (the package's own
#     template, data frames in its table styles, flextable themes, merges, shading and borders, a
#     table of contents, pictures, landscape sections, headers and footers with page fields).
#   AbiWord (when installed): other LibreOffice templates (every third, offset by one) and the HTML
#     pages above, saved as DOCX by AbiWord's own writer. It writes section breaks without header
#     distances, repeated w:ind/w:spacing elements and rows of exact height 0; LibreOffice prints
#     many of its tables empty, so those scores say little and the pages need a look.
#   Calligra Words (when calligraconverter is installed): the same templates and HTML pages, and a
#     few pandoc ODT files of long markdown, saved as DOCX by its own filter (font sizes written
#     as decimals, "24.00000000000", and outline levels on every paragraph).
#   Apache POI XWPF (when java and Debian's POI jars are installed): scripts/other_producers_poi.java
#     (runs, paragraphs and page breaks set in code, tables from createTable with POI's defaults of
#     no grid, width 0 auto and sizeless borders, merges, widths and shading on the cell XML, headers
#     and footers from the policy with empty PAGE and NUMPAGES simple fields, abstractNum lists,
#     inline pictures, hyperlinks, footnotes, createTOC, sections, styles made in code or set from
#     a template's styles part; most of them have no styles part at all). Debian's schemas jar has
#     no XML types, so scripts/other_producers_poi_binding.py compiles them from POI's own classes
#     with XMLBeans' scomp (package xmlbeans, and a JDK for javap); POI_CLASSPATH overrides the jars.
#
# Usage: scripts/other_producers_fidelity.sh [OUT]   (OUT defaults to /tmp/q76c; run from the
# repository root so ./quarn is found). Leaves OUT/docx, OUT/ref and OUT/fidelity.txt.
# SKIP_MAKE=1 keeps the documents and references already in OUT and only scores again.
set -eu
OUT=${1:-/tmp/q76c}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SRC=$OUT/src
DOCX=$OUT/docx
REF=$OUT/ref
if [ "${SKIP_MAKE:-0}" != 1 ]; then
rm -rf "$SRC" "$DOCX" "$REF"
mkdir -p "$SRC/lo" "$SRC/html" "$DOCX" "$REF"
# A private profile keeps the runs from touching a user's own settings or each other.
PROFILE="-env:UserInstallation=file://$OUT/profile"

# LibreOffice templates and sample.
find /usr/lib/libreoffice/share/template -name '*.ott' | sort | awk 'NR % 3 == 1' | while read -r f; do
    base=$(basename "$f" .ott)
    dir=$(basename "$(dirname "$f")")
    cp "$f" "$SRC/lo/lo_${dir}_${base}.ott"
done
cp /usr/lib/libreoffice/share/template/common/internal/idxexample.odt "$SRC/lo/lo_idxexample.odt"

# HTML pages of our own, made ODT by LibreOffice's Writer/Web import and then DOCX.
/usr/bin/python3 - "$SRC/html" <<'PY'
import sys, os
out = sys.argv[1]
rows = "".join(f"<tr><td>{i}</td><td>Item {i}</td><td align=right>{i*13.5:.2f}</td></tr>" for i in range(1, 40))
pages = {
 "html_table_long": f"<h1>Price list</h1><p>Long table running over a page.</p><table border=1 cellpadding=4 width=100%><thead><tr><th>No</th><th>Name</th><th>Price</th></tr></thead>{rows}</table><p>After the table.</p>",
 "html_lists": "<h1>Lists</h1>" + "".join(f"<h2>Part {p}</h2><ol>" + "".join(f"<li>Point {p}.{i} with some longer words to wrap the line over the width of the page and more</li><ul><li>sub a</li><li>sub b</li></ul>" for i in range(1, 6)) + "</ol><p>Closing text of the part.</p>" for p in range(1, 5)),
 "html_pre_quote": "<h1>Code and quotes</h1><p>Intro paragraph.</p><pre>int main() {\n    return 0;\n}\n</pre><blockquote>A quoted paragraph that runs for quite a while to make it wrap over two lines at least on a page.</blockquote>" + "<p>" + "Body text. " * 120 + "</p>",
 "html_nested_table": "<h1>Nested</h1><table border=1 width=80%><tr><td>Outer A<table border=1><tr><td>in 1</td><td>in 2</td></tr></table></td><td rowspan=2>Tall</td></tr><tr><td colspan=1 bgcolor=#ddeeff>Shaded</td></tr></table>",
}
for name, body in pages.items():
    with open(os.path.join(out, name + ".html"), "w") as f:
        f.write(f"<html><head><meta charset=utf-8><title>{name}</title></head><body>{body}</body></html>")
PY
soffice $PROFILE --headless --infilter="HTML (StarWriter)" --convert-to odt --outdir "$SRC/lo" "$SRC"/html/*.html >/dev/null 2>&1
soffice $PROFILE --headless --convert-to docx:"MS Word 2007 XML" --outdir "$DOCX" "$SRC"/lo/* >/dev/null 2>&1

# pandoc from markdown on the system.
n=0
for md in /usr/share/doc/nodejs/README.md /usr/share/doc/nodejs/BUILDING.md \
          /usr/share/doc/nodejs/GOVERNANCE.md /usr/share/doc/nodejs/onboarding.md \
          /usr/share/doc/nodejs/contributing/cpp-style-guide.md \
          /usr/share/doc/nodejs/contributing/pull-requests.md \
          /usr/share/doc/nodejs/contributing/writing-tests.md \
          /usr/share/doc/nodejs/contributing/collaborator-guide.md \
          /usr/share/doc/nodejs/api/path.md /usr/share/doc/nodejs/api/os.md \
          /usr/share/doc/nodejs/api/tty.md /usr/share/doc/nodejs/api/intl.md \
          /usr/share/doc/nodejs/api/timers.md /usr/share/doc/nodejs/api/dgram.md; do
    [ -f "$md" ] || continue
    n=$((n + 1))
    name=pandoc_$(basename "$(dirname "$md")")_$(basename "$md" .md)
    if [ $((n % 3)) -eq 0 ]; then
        pandoc --toc -o "$DOCX/${name}_toc.docx" "$md"
    else
        pandoc -o "$DOCX/$name.docx" "$md"
    fi
done

# python-docx documents.
/usr/bin/python3 "$ROOT/scripts/other_producers_pydocx.py" "$DOCX"

# npm docx documents, the package installed into OUT, never into the repository.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
    if npm install --prefix "$OUT/npm" --no-audit --no-fund docx@9 >/dev/null 2>&1; then
        NODE_PATH="$OUT/npm/node_modules" node "$ROOT/scripts/other_producers_npm.js" "$DOCX" ||
            echo "some npm docx documents were not made" >&2
    else
        echo "npm could not install docx@9: the npm_*.docx group is skipped" >&2
    fi
    # The two packages go into a folder of their own; a package that fails to install leaves the
    # other's documents (the script makes those of whichever loads).
    mkdir -p "$OUT/npm_html"
    npm install --prefix "$OUT/npm_html" --no-audit --no-fund html-to-docx@1 >/dev/null 2>&1 ||
        echo "npm could not install html-to-docx@1: the npmhtml_*.docx group is skipped" >&2
    npm install --prefix "$OUT/npm_html" --no-audit --no-fund officegen@0.6 >/dev/null 2>&1 ||
        echo "npm could not install officegen@0.6: the npmog_*.docx group is skipped" >&2
    npm install --prefix "$OUT/npm_html" --no-audit --no-fund html-docx-js@0.3 >/dev/null 2>&1 ||
        echo "npm could not install html-docx-js@0.3: the npmhdj_*.docx group is skipped" >&2
    if [ -d "$OUT/npm_html/node_modules/html-to-docx" ] || [ -d "$OUT/npm_html/node_modules/officegen" ] ||
        [ -d "$OUT/npm_html/node_modules/html-docx-js" ]; then
        NODE_PATH="$OUT/npm_html/node_modules" node "$ROOT/scripts/other_producers_npm_html.js" "$DOCX" ||
            echo "some npm html-to-docx, officegen or html-docx-js documents were not made" >&2
    fi
else
    echo "node or npm not found: the npm groups are skipped" >&2
fi

# R officer and flextable documents (when Rscript and both packages are installed).
if command -v Rscript >/dev/null 2>&1 && Rscript -e 'library(officer); library(flextable)' >/dev/null 2>&1; then
    Rscript "$ROOT/scripts/other_producers_officer.R" "$DOCX" >/dev/null 2>&1 ||
        echo "some R officer documents were not made" >&2
else
    echo "Rscript with officer and flextable not found: the rof_*.docx group is skipped" >&2
fi

# Apache POI documents (when java and the jars are installed). Debian's poi-ooxml-schemas jar holds no
# schema types, so the binding is compiled from POI's classes into OUT/poi unless POI_CLASSPATH names a
# complete set of jars.
J=/usr/share/java
POI_CP=${POI_CLASSPATH:-}
POI_SAID=""
if [ -z "$POI_CP" ] && command -v java >/dev/null 2>&1 && [ -f "$J/poi-ooxml.jar" ] && [ -f "$J/xmlbeans.jar" ]; then
    POI_CP="$J/poi.jar:$J/poi-ooxml.jar:$J/xmlbeans.jar:$J/commons-collections4.jar:$J/commons-compress.jar"
    POI_CP="$POI_CP:$J/commons-codec.jar:$J/commons-math3.jar:$J/commons-logging.jar:$J/curvesapi.jar"
    if /usr/bin/python3 -c 'import sys, zipfile; sys.exit("org/openxmlformats/schemas/wordprocessingml/x2006/main/CTRow.class" not in zipfile.ZipFile(sys.argv[1]).namelist())' "$J/poi-ooxml-schemas.jar" 2>/dev/null; then
        POI_CP="$J/poi-ooxml-schemas.jar:$POI_CP"
    elif command -v scomp >/dev/null 2>&1 && command -v javap >/dev/null 2>&1 &&
        /usr/bin/python3 "$ROOT/scripts/other_producers_poi_binding.py" "$J/poi-ooxml.jar" "$J/poi.jar" \
            "$OUT/poi/binding.jar" "$OUT/poi/work" >/dev/null; then
        POI_CP="$OUT/poi/binding.jar:$POI_CP"
    else
        echo "the POI schemas jar has no XML types and scomp or javap is missing: the poi_*.docx group is skipped" >&2
        POI_CP=""
        POI_SAID=1
    fi
fi
if [ -n "$POI_CP" ]; then
    java -Djava.awt.headless=true -cp "$POI_CP" "$ROOT/scripts/other_producers_poi.java" "$DOCX" ||
        echo "some POI documents were not made" >&2
elif [ -z "$POI_SAID" ]; then
    echo "java or the POI jars not found: the poi_*.docx group is skipped" >&2
fi

# The templates the LibreOffice group leaves (every third, offset by one), copied as ODT into the
# folder $1 with the prefix $2, for the AbiWord and Calligra groups.
other_templates() {
    mkdir -p "$1"
    find /usr/lib/libreoffice/share/template -name '*.ott' | sort | awk 'NR % 3 == 2' | while read -r f; do
        cp "$f" "$1/$2$(basename "$(dirname "$f")")_$(basename "$f" .ott).odt"
    done
}

# AbiWord documents.
if command -v abiword >/dev/null 2>&1; then
    other_templates "$SRC/abi" abi_
    for f in "$SRC"/html/*.html; do cp "$f" "$SRC/abi/abi_$(basename "$f")"; done
    for f in "$SRC"/abi/*; do
        name=$(basename "$f"); name=${name%.*}
        timeout 120 abiword --to=docx "$f" -o "$DOCX/$name.docx" >/dev/null 2>&1 ||
            echo "AbiWord could not save $name" >&2
    done
else
    echo "abiword not found: the abi_*.docx group is skipped" >&2
fi

# Calligra Words documents (its converter wants absolute paths; it crashes on some templates).
if command -v calligraconverter >/dev/null 2>&1; then
    other_templates "$SRC/cal" ""
    cp "$SRC"/lo/html_*.odt "$SRC/cal/" 2>/dev/null || true
    for md in /usr/share/doc/nodejs/SECURITY.md /usr/share/doc/nodejs/api/events.md; do
        [ -f "$md" ] || continue
        pandoc -o "$SRC/cal/md_$(basename "$md" .md).odt" "$md"
    done
    for f in "$SRC"/cal/*; do
        name=$(basename "$f"); name=${name%.*}
        QT_QPA_PLATFORM=offscreen timeout 120 calligraconverter --batch --mimetype \
            application/vnd.openxmlformats-officedocument.wordprocessingml.document \
            "$(cd "$(dirname "$f")" && pwd)/$(basename "$f")" "$(cd "$DOCX" && pwd)/cal_$name.docx" \
            >/dev/null 2>&1 || echo "Calligra could not save $name" >&2
    done
else
    echo "calligraconverter not found: the cal_*.docx group is skipped" >&2
fi

# References.
soffice $PROFILE --headless --convert-to pdf --outdir "$REF" "$DOCX"/*.docx >/dev/null 2>&1 || true
# A document LibreOffice crashes on ends its batch there: the ones after it are printed one by one,
# and one it cannot print stays without a reference (scored for opening only).
for f in "$DOCX"/*.docx; do
    [ -f "$REF/$(basename "$f" .docx).pdf" ] && continue
    timeout 120 soffice $PROFILE --headless --convert-to pdf --outdir "$REF" "$f" >/dev/null 2>&1 ||
        echo "LibreOffice printed no reference of $(basename "$f")" >&2
done
fi
cd "$ROOT"
# Files naming no paper (pandoc's) get the locale's; LibreOffice here prints them on letter paper,
# so ours runs under a letter-paper locale too, leaving that known difference out of the scores.
LOC=$OUT/locale
mkdir -p "$LOC"
localedef -c -i "$ROOT/tests/data/locale/letter_paper" -f UTF-8 "$LOC/xx_XX.UTF-8" >/dev/null 2>&1 || true
LOCPATH=$LOC LC_PAPER=xx_XX.UTF-8 /usr/bin/python3 /work/shared/tools/fidelity.py "$DOCX" --reference "$REF" --list --jobs 3 | tee "$OUT/fidelity.txt"

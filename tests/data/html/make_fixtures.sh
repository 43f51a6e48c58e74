#!/usr/bin/env bash
# Exports of one small source (export_source.html) by independent HTML producers, committed
# beside the hand-written fixtures. tidy (HTML Tidy) is required; pandoc and AbiWord are used
# when installed, each writing its own file. Re-run after changing the source, then run
# make_reference_lists.py.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="$here/export_source.html"
tidy -q -utf8 -asxhtml --tidy-mark no "$src" > "$here/export_tidy_xhtml.html" 2>/dev/null || [ $? -eq 1 ]
tidy -q -utf8 --tidy-mark no -upper "$src" > "$here/export_tidy_upper.html" 2>/dev/null || [ $? -eq 1 ]
if command -v pandoc >/dev/null; then
  pandoc -s -f html -t html "$src" -o "$here/export_pandoc.html"
fi
if command -v abiword >/dev/null; then
  abiword --to=html --to-name="$here/export_abiword.html" "$src"
fi
# Headings, a list that starts at 3, a note and a picture whose file is absent, as pandoc writes
# them from Markdown (pandoc_structure.md); the reader tests read the page.
if command -v pandoc >/dev/null; then
  pandoc -s -f markdown -t html5 "$here/pandoc_structure.md" -o "$here/pandoc_structure.html"
fi
# A DOCX file whose inline picture carries its alternative text as pandoc writes it (the
# picture's description); the writer tests write it as a page.
if command -v pandoc >/dev/null; then
  (cd "$here" && pandoc -f markdown -t docx pandoc_picture_alt.md -o pandoc_picture_alt.docx)
fi
# A table of contents whose entries link to hidden ("_") heading bookmarks, and a fixed date
# field, as LibreOffice saves them in DOCX (toc_and_fields.fodt); the writer tests write it.
if command -v soffice >/dev/null; then
  tmp=$(mktemp -d)
  soffice -env:UserInstallation="file://$tmp/profile" --headless --convert-to docx --outdir "$tmp" \
    "$here/toc_and_fields.fodt" >/dev/null 2>&1
  cp "$tmp/toc_and_fields.docx" "$here/toc_and_fields.libreoffice.docx"
  rm -rf "$tmp"
fi
# Footnotes and an endnote (two paragraphs in one note, a note from a table cell or a list item) as
# LibreOffice and pandoc write them in a page; the reader tests read them back as notes.
if command -v soffice >/dev/null; then
  tmp=$(mktemp -d)
  soffice -env:UserInstallation="file://$tmp/profile" --headless --convert-to "html:HTML (StarWriter)" \
    --outdir "$tmp" "$here/notes_source.fodt" >/dev/null 2>&1
  cp "$tmp/notes_source.html" "$here/notes.libreoffice.html"
  rm -rf "$tmp"
fi
if command -v pandoc >/dev/null; then
  pandoc -s -f markdown -t html5 --metadata title=Notes "$here/notes_source.md" -o "$here/notes.pandoc.html"
fi
# A page header and footer as LibreOffice writes them in a page (titled divisions); the reader tests
# read them back as the document's header and footer.
if command -v soffice >/dev/null; then
  tmp=$(mktemp -d)
  soffice -env:UserInstallation="file://$tmp/profile" --headless --convert-to "html:HTML (StarWriter)" \
    --outdir "$tmp" "$here/page_parts_source.fodt" >/dev/null 2>&1
  cp "$tmp/page_parts_source.html" "$here/page_parts.libreoffice.html"
  rm -rf "$tmp"
fi
# Lists nested in their items, as pandoc writes them in DOCX from Markdown (deeper levels of lists
# of their own, two lists under one item, three levels); the writer tests write them as a page.
if command -v pandoc >/dev/null; then
  (cd "$here" && pandoc -f markdown -t docx pandoc_nested_lists.md -o pandoc_nested_lists.docx)
fi
# Lists nested as list definitions of their own that stand further in (hand-written XML).
python3 "$here/make_list_nesting_docx.py" "$here" >/dev/null

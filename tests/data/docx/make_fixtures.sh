#!/bin/sh
# Makes the DOCX fixtures of this folder with independent producers and writes, beside each,
# the values python-docx and Python's XML parser read from it (FILE.expected.tsv; the columns
# are described in expected_values.py). The outputs are committed: the tests need none of the
# producers. Run from anywhere: tests/data/docx/make_fixtures.sh
#
#   python-docx (Debian python3-docx): styles, runs, a hyperlink, a page break, dated core
#     properties; sections with their page sizes, margins and headers, a merged table; inline
#     pictures in the body and the header.
#   python-docx with raw XML put into its body (make_pydocx_shape_fixtures.py): text boxes as
#     word-processing shapes, one without a VML fallback, one with, and an inline ellipse; a text
#     box standing in the line beside an inline picture; (make_pydocx_textbox_picture.py) a
#     python-docx picture moved into a floating word-processing text box.
#   LibreOffice headless, from the hand-written flat ODT files here: lists, columns, a landscape
#     page, protection, tab stops; notes, comments, bookmarks, fields and a tracked insertion;
#     a text box and an anchored picture.
#   pandoc, from the Markdown file here: headings, lists, a note, a link and a table.
#   Hand-written XML (make_xml_roundtrip_fixtures.py): what a save used to lose (theme references,
#     style links, sections with headers of their own, page numbering, VML drawings, alt text,
#     explicit "off" overrides, East Asian faces alone, a bold field, a list style's non-item,
#     bookmarks side by side; what a second save wrote otherwise than the first; list counts padded
#     with zeros; a note of no paragraph, an empty line ending a section, a left-to-right paragraph
#     among right-to-left ones).
#   Hand-written XML (make_xml_drawn_shapes.py): drawings without text boxes of every kind a save
#     writes back (VML lines, ovals, rounded rectangles, paths of their own, shape types with
#     formulas; DrawingML ellipses and rounded rectangles), floating, wrapped, behind the text, in
#     the line and in a header.
#   Hand-written XML (make_xml_fills_wraps_watermark.py): VML drawings whose fills (blends, opacity),
#     wrap distances, places by shares of the page, stacking and faces a save used to drop: a
#     watermark in a header, a text box, boxes filled with blends, a picture frame in the line.
#   python-docx with raw XML (make_writer_roundtrip_fixtures.py): more of what a save used to lose
#     (automatic spacing, the page background, list restarts, text boxes of ovals and rounded
#     rectangles, picture names, a diagram's fallback picture).
#
# A producer that is missing is skipped with a message and its committed outputs stay.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

made=""
"$py" "$here/make_pydocx_fixtures.py" "$work"
made="$made pydocx_styles_runs_hyperlink pydocx_sections_headers_table pydocx_inline_and_header_pictures"
"$py" "$here/make_xml_roundtrip_fixtures.py" "$work"
made="$made xml_roundtrip_styles_sections xml_roundtrip_shapes_pictures xml_roundtrip_overrides_markers"
made="$made xml_roundtrip_second_save xml_roundtrip_padded_numbers xml_roundtrip_notes_breaks_direction"
"$py" "$here/make_xml_drawn_shapes.py" "$work"
made="$made xml_roundtrip_drawn_shapes"
"$py" "$here/make_xml_fills_wraps_watermark.py" "$work"
made="$made xml_roundtrip_fills_wraps_watermark"
"$py" "$here/make_writer_roundtrip_fixtures.py" "$work"
made="$made pydocx_xml_writer_roundtrip"
"$py" "$here/make_pydocx_shape_fixtures.py" "$work"
made="$made pydocx_shapes_without_fallback pydocx_inline_shape_and_picture"
"$py" "$here/make_pydocx_textbox_picture.py" "$work"
made="$made pydocx_textbox_picture"

if command -v soffice >/dev/null 2>&1; then
  for src in lo_lists_columns_landscape_tabs lo_notes_comments_bookmarks_fields_tracking lo_text_box_anchored_picture; do
    soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
      --convert-to docx --outdir "$work" "$here/$src.fodt" >/dev/null 2>&1
    made="$made $src"
  done
else
  echo "soffice not found: the LibreOffice fixtures are kept as they are" >&2
fi

if command -v pandoc >/dev/null 2>&1; then
  pandoc -o "$work/pandoc_headings_lists_notes_links_table.docx" "$here/pandoc_headings_lists_notes_links_table.md"
  made="$made pandoc_headings_lists_notes_links_table"
else
  echo "pandoc not found: the pandoc fixture is kept as it is" >&2
fi

for name in $made; do
  cp "$work/$name.docx" "$here/$name.docx"
  "$py" "$here/expected_values.py" "$here/$name.docx" >"$here/$name.expected.tsv"
done
echo "made:$made"

#!/bin/sh
# Makes the realistic documents of this folder, each with an independent producer, for judging
# `quarn convert X.docx Y.pdf` against peers (bench/convert_peers.sh) and for the end-to-end tests.
# The outputs are committed: the tests need none of the producers.
# Run from anywhere: tests/data/docx_pdf/make_corpus.sh
#
#   python-docx (Debian python3-docx, make_pydocx_corpus.py): a business letter with a letterhead
#     header, a "Page X of Y" footer, right and dotted-leader tabs, justified paragraphs over two
#     pages; a report with headings, bulleted and numbered lists, a bordered table with shading and
#     merged cells, a table across pages, an inline picture, a page break, a landscape section.
#   LibreOffice headless, from the hand-written flat ODT here: a newsletter with a two-column
#     section, a text box, footnotes, dotted-leader tabs, a shaded table and a break before.
#   LibreOffice headless, from the hand-written HTML here (lo_full_width_table.html): full width
#     tables, which it writes in fixed layout over a grid wider than the page; and from the
#     hand-written flat ODT lo_boxed_page_numbers.fodt, page numbers in a text box in the footer
#     and in one on the second page; from lo_character_frames.fodt, two text frames bound to their
#     characters in one line; from lo_behind_shapes.fodt, a rectangle behind the text and a frame
#     of no fill over it.
#   hand-written WordprocessingML (make_xml_tables.py): tables as HTML converters, percentage
#     widths, fixed grids and table styles give them, with row heights, merges and nesting;
#     (make_xml_paragraphs.py) automatic spacing, a phonetic guide, hidden text, a page background;
#     lists (make_xml_lists.py): counters per list, overrides, outline levels, indents, label fonts;
#     list labels in words and ordinals in the paragraph's language, zero-padded and custom padded
#     decimals (make_xml_list_languages.py);
#     a Windows metafile picture (make_xml_wmf_picture.py, the metafile from tools/emf_fixtures);
#     text boxes floating beside text in table cells and the body (make_xml_floats.py); pages of
#     exact-height lines that fill the body to its bottom margin (make_xml_page_fill.py); border
#     styles, merged and patterned shading, a right-to-left table, shaded cells without borders,
#     hairline borders, a table in a footnote (make_xml_table_lines.py); a paragraph whose last line would stand alone on a page and a
#     picture wrapped top and bottom (make_xml_widows_wrap.py); a cell merged down rows whose
#     cells span differently, list labels wider than their indent or followed by a space or
#     nothing, doubled borders round a cell and above a paragraph (make_xml_merges_labels_borders.py);
#     floats beside the text placed from the page and its margins, one from a header
#     (make_xml_page_placed_floats.py); a file's own heading style, a cached sequence field, a
#     thick-thin border, a right-aligned table wider than the text and an endnote
#     (make_xml_styles_fields_borders.py); a watermark, a turned text-path shape in the header
#     (make_xml_watermark.py); a header and footer taller than some sections' margins
#     (make_xml_header_footer_room.py); "Page X of Y" as simple fields with no result
#     (make_xml_empty_page_fields.py); cross-references, bookmark pages and section page counts
#     saved without a result (make_xml_resultless_cross_refs.py); tab stops from styles a paragraph's style is based on, from
#     the default paragraph style, and on first rows that start at another indent
#     (make_xml_inherited_tabs.py); positional tabs to the margins and the indents, in a header and
#     the body (make_xml_positional_tabs.py); floats that overlap in their stacking order and floats that keep
#     the text to the side the file names (make_xml_float_stacking.py); boxes inside the column
#     with text on both sides of them (make_xml_float_both_sides.py); lines beside a tall box under
#     proportional, at-least and exact line spacing (make_xml_float_line_steps.py); bordered
#     paragraphs in frames of a given width and of none (make_xml_framed_borders.py).
#     (make_xml_inherited_tabs.py); a section's line grid and a paragraph with widow control off
#     (make_xml_line_grid_widows.py); pictures whose drawings name room for their effects, in
#     line and floating (make_xml_effect_extent.py); VML drawings: a text box in an untyped shape,
#     a rectangle showing a picture, text boxes in nested groups, WordArt (make_xml_vml_drawings.py);
#     pictures and a text box turned a quarter turn (make_xml_turned_drawings.py); a picture flipped
#     each way, and cut and flipped (make_xml_flipped_pictures.py); run colours named through the
#     theme, tinted and shaded, beside values left black (make_xml_theme_colours.py); paragraph, run,
#     cell and table-style shading and borders coloured through the theme, under settings that map
#     text and background the other way round (make_xml_theme_shading.py); a list whose
#     bullet is a picture (make_xml_picture_bullets.py); a document saved in the Strict
#     conformance class, with measures given in units (make_xml_strict_package.py); frames given a
#     height, one at the left that text runs around (make_xml_frame_height.py); text boxes in a
#     table cell placed from the page, laid out in the cell or not, DrawingML and VML
#     (make_xml_cell_placed_boxes.py); a document as libraries writing from code make it: no font
#     named, a tab character in the text, a header only a later section refers to, a
#     style named after an attribute of the producer's own (make_xml_code_written.py); a picture
#     offered as a shapes' choice with a floating VML fallback, and a text box offered the same way
#     (make_xml_choice_picture.py);
#     a file-name field, symbol and mathematical characters, font classes declared by the font
#     table, a macro-enabled package with a lower-case content-types part
#     (make_xml_filename_symbols.py);
#     spacing from the defaults in a table without a style and after a header's and a footer's
#     last line, pages whose stated orientation disagrees with their sizes (wide and tall), a
#     paragraph's stops added to its style's, a style that takes a list away, an empty label
#     with nothing after it, a section without a page size (make_xml_inherited_layout.py);
#     paragraphs that ask for a page break before them, from their style or themselves, and that
#     keep their lines together (make_xml_page_break_before.py); a form whose footnotes have no
#     number marks (make_xml_unmarked_notes.py); words made of several runs
#     (make_xml_split_words.py); words wider than their line or cell (make_xml_long_words.py);
#     a text path whose letters keep room beside them
#     (make_xml_text_path_span.py); a picture in line on a line grid (make_xml_grid_picture.py);
#     pictures with an outline and with a line of no fill (make_xml_picture_outline.py); text
#     struck out by its properties and by tracked deletions and moves (make_xml_struck_text.py);
#     underlines of several kinds under bold and regular faces (make_xml_underline_place.py);
#     empty paragraphs whose marks are highlighted or shaded, highlighted blanks ending rows
#     (make_xml_mark_highlight.py); list
#     items whose text starts left of their indent (make_xml_list_first_rows.py); pictures
#     placed from paragraphs with space before them, in the body (make_xml_para_placed_floats.py)
#     and in table cells (make_xml_cell_para_floats.py); VML groups aligned in their table cells
#     (make_xml_cell_groups.py); a table of
#     contents whose entries are links in the link style (make_xml_toc_links.py); automatic
#     spacing at the top of the document (make_xml_auto_space_top.py); a paragraph boxed by a
#     double border (make_xml_double_border.py); paragraphs boxed by dashed, embossed and engraved
#     borders (make_xml_border_looks.py); a list bullet in the symbol family
#     (make_xml_symbol_bullet.py); bold Chinese characters in a family that lacks them
#     (make_xml_fallback_bold.py); Chinese lines in a Latin face, as tall as the face that prints
#     them (make_xml_fallback_line_height.py); italic Chinese characters in a family that lacks
#     them (make_xml_fallback_italic.py); tracked changes holding smart tags, custom XML and
#     content controls among their runs (make_xml_tracked_wrappers.py); characters of the second
#     and the web dingbat families, as symbols and as runs in the family (make_xml_dingbat_symbols.py);
#     the rows of tables whose first cells have left margins of their own, in compatibility mode 15
#     (make_xml_table_edge_rows.py); list labels before text whose first run has formatting that
#     names no size of its own (make_xml_label_sizes.py); cells continuing a vertical merge that
#     still hold text, some of it a nested table (make_xml_continued_cells.py); boxes the text keeps
#     a distance from, and a box reaching into the lower part of a row (make_xml_wrap_distance.py);
#     list labels of centred and right-aligned paragraphs (make_xml_aligned_labels.py); shapes and
#     a text box filled with colour blends, linear and radial, DrawingML and VML
#     (make_xml_gradient_fills.py); right-to-left tables placed by indent, alignment and floating
#     placement and their cell margins, in two compatibility modes (make_xml_rtl_table_place.py);
#     the font size of text in tables with a table style, with and without the plain order of
#     styles (make_xml_table_text_size.py); the justification of text in a table whose style
#     centres it, against the default paragraph style's, with and without that order
#     (make_xml_table_style_jc.py); indents, cell margins and table and cell borders whose sides
#     are named start and end (make_xml_start_end_sides.py); right-aligned and wrapped lines of
#     letters with combining marks, decomposed Latin accents, pointed Hebrew and Arabic with
#     harakat (make_xml_combining_marks.py); text boxes written twice, as a shape and as its VML
#     fallback, whose shape's line and fill stand where the VML says nothing of them
#     (make_xml_choice_lines.py); autofit tables that prefer a width wider than their grid, as a
#     converter writes a full-width table over columns that do not fill it (make_xml_table_short_grid.py);
#     autofit tables that prefer a width narrower than their grid, one with a word that keeps its
#     column wide (make_xml_table_narrow_width.py); a full-width autofit table whose words cannot all
#     fit, its wide first column kept the widest (make_xml_table_crowded_words.py); autofit tables whose cells prefer widths that
#     their grid of placeholders does not have, some wider than their room, and a fixed one
#     (make_xml_table_cell_widths.py);
#     cells aligned down by their table style, whole or by its first-row part (make_xml_style_cell_valign.py);
#     continuous sections that turn the page landscape and back, and one that keeps its page size
#     (make_xml_continuous_page_sizes.py); lines from table styles' conditional parts: a header
#     rule and a first column's line beside banded fills, bands whose nil inside lines replace
#     the table's, bands of two rows and columns (make_xml_style_part_lines.py); frames placed
#     from the margins at a distance and aligned right and at the bottom, with text flowing
#     around them (make_xml_placed_frames.py); a header's and a footer's frames placed from the
#     page, a letterhead's logo block and a line at the page's bottom (make_xml_header_frames.py);
#     frames of three paragraphs aligned right in a header and the body, placed from the page and
#     where they come in the flow, text running beside them (make_xml_right_frames.py);
#     a line of code in a style that turns word wrapping
#     off, in one run and in a run per token, and the same line where wrapping is on
#     (make_xml_word_wrap_off.py); words boxed by a border of their own, without shading and
#     with it (make_xml_run_border.py); VML horizontal rules with no height that can be read and
#     with one (make_xml_vml_rule.py); a style that breaks the page only through the style it is
#     based on (make_xml_inherited_switches.py); small capitals from a character style and set
#     directly, in a justified paragraph too (make_xml_small_caps.py); a section whose gutter
#     widens its left margin, followed by one without (make_xml_section_gutter.py); a report
#     generator's centred fixed table whose cells drop their margins for indented paragraphs, and
#     text and list labels of the automatic colour on dark and light cell shading
#     (make_xml_report_tables.py); a header and a footer shared by a narrow and a wide section,
#     either one first (make_xml_header_widths.py); fixed-layout tables with no usable column grid
#     and no cell widths, short rows and a cell spanning columns (make_xml_table_fixed_no_grid.py);
#     document defaults that keep with the next paragraph, draw a bottom border, set a dotted tab
#     stop, contextual spacing and complex-script bold (make_xml_doc_defaults.py);
#     text spaced and condensed between its characters, directly and through a character style
#     (make_xml_char_spacing.py); text raised and lowered from the baseline, directly and through
#     a character style (make_xml_raised_text.py);
#     a rectangle, an ellipse and a rounded rectangle in line with the text, each holding text
#     anchored at its top, middle or bottom (make_xml_inline_shape_text.py); cells merged across
#     by the legacy w:hMerge, one continuing nothing (make_xml_legacy_hmerge.py); lists started
#     at 0 by their level and by an override, an outline's inner level too (make_xml_zero_start.py);
#     paragraph spacing in lines and indents in characters, with and without a line grid
#     (make_xml_line_units.py); ellipses, floating and in line, holding text inside their inscribed
#     rectangle (make_xml_shape_text_inset.py); a list named by the document defaults, ended by a
#     paragraph's and a style's w:numId 0 (make_xml_default_list.py); line ends inside a run's
#     text, text boxes in shapes with neither type nor path, one stating a frame, and simple
#     fields whose result is a run of empty text (make_xml_converter_markup.py);
#   paragraph boxes of right-to-left paragraphs (make_xml_rtl_para_borders.py), and shading between
#     a paragraph's indents (make_xml_shaded_indents.py); right-to-left tables with bordered cells
#     and paragraphs (make_xml_rtl_tables.py); words joined by no-break spaces in a face without
#     a glyph for them (make_xml_no_break_spaces.py); autofit columns of indented paragraphs
#     (make_xml_indented_cell_words.py); shaded cells whose row runs over a page break, one
#     holding a nested table (make_xml_split_cell_fills.py); tables of fixed layout whose grid
#     falls short of their width, or that state none (make_xml_fixed_table_widths.py); shading a
#     paragraph style takes from the style it is based on, side by side in a table row
#     (make_xml_inherited_shading.py); a note's mark right after the word that fills a line
#     (make_xml_note_mark_wrap.py); a table whose rows put their cells' edges on different lines
#     of an uneven grid, skipping columns before and after their cells (make_xml_table_grid_lines.py);
#     a table inside a cell, its grid wider than the cell (make_xml_nested_table_room.py);
#     the make_xml_*.py generators share the package writer docx_package.py.
#   python-docx (make_pydocx_section_breaks.py): section breaks written as paragraphs holding only
#     the section, also ending a section that opens with a table, and tables whose first cell asks
#     for a new page;
#   python-docx (make_pydocx_keep_chain.py): a chain of paragraphs kept with the next one, longer
#     than a page; (make_pydocx_list_indent_fixtures.py) list paragraphs whose indents come from
#     their style, their level and their own w:ind; (make_pydocx_textbox_place.py, with
#     hand-written anchors) text boxes aligned in the column, the margins and the page, offset
#     from their paragraph, a share of the margins wide, fitted to their text; a justified
#     paragraph (make_xml_justified_picture.py).
#   lines set without their fonts' external leading, and the same setting switched off
#     (make_xml_no_leading.py).
#   pandoc, from the Markdown here: an article with notes, nested lists, an aligned table, a quote
#     and code; a code block whose line breaks are left in the body font (pandoc_code_lines);
#     headings of code text, each opened by a bookmark left in the heading's larger font
#     (pandoc_marker_lines); list items of nothing but code text (pandoc_code_list_items);
#     paragraphs holding only a horizontal rule or a picture lower than a line (pandoc_small_objects).
#
# A producer that is missing is skipped with a message and its committed outputs stay.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$here/make_pydocx_corpus.py" "$work"
made="pydocx_letter_header_footer_page_numbers_tabs pydocx_report_lists_tables_sections_picture"
/usr/bin/python3 "$here/make_xml_tables.py" "$work"
made="$made xml_tables_widths_heights_styles"
/usr/bin/python3 "$here/make_xml_paragraphs.py" "$work"
made="$made xml_paragraphs_spacing_background_ruby"
/usr/bin/python3 "$here/make_xml_lists.py" "$work"
made="$made xml_lists_counters_indents_labels"
/usr/bin/python3 "$here/make_xml_list_languages.py" "$work"
made="$made xml_list_languages"
/usr/bin/python3 "$here/make_xml_wmf_picture.py" "$work"
made="$made xml_wmf_picture"
/usr/bin/python3 "$here/make_xml_inherited_layout.py" "$work"
made="$made xml_cell_header_spacing xml_orient_tabs xml_list_no_number xml_no_page_size xml_tall_landscape"
/usr/bin/python3 "$here/make_xml_floats.py" "$work"
made="$made xml_floats_in_cells"
/usr/bin/python3 "$here/make_xml_page_fill.py" "$work"
made="$made xml_page_fill"
/usr/bin/python3 "$here/make_xml_table_lines.py" "$work"
made="$made xml_table_lines_shading_rtl_notes"
/usr/bin/python3 "$here/make_xml_widows_wrap.py" "$work"
made="$made xml_widows_top_bottom_wrap"
/usr/bin/python3 "$here/make_xml_merges_labels_borders.py" "$work"
made="$made xml_merges_labels_borders"
/usr/bin/python3 "$here/make_xml_page_placed_floats.py" "$work"
made="$made xml_page_placed_floats"
/usr/bin/python3 "$here/make_xml_styles_fields_borders.py" "$work"
made="$made xml_styles_fields_borders"
/usr/bin/python3 "$here/make_xml_watermark.py" "$work"
made="$made xml_watermark"
/usr/bin/python3 "$here/make_xml_header_footer_room.py" "$work"
made="$made xml_header_footer_room"
/usr/bin/python3 "$here/make_xml_empty_page_fields.py" "$work"
made="$made xml_empty_page_fields"
/usr/bin/python3 "$here/make_xml_inherited_tabs.py" "$work"
made="$made xml_inherited_tabs"
/usr/bin/python3 "$here/make_xml_positional_tabs.py" "$work"
made="$made xml_positional_tabs"
/usr/bin/python3 "$here/make_xml_float_stacking.py" "$work"
made="$made xml_float_stacking"
/usr/bin/python3 "$here/make_xml_float_both_sides.py" "$work"
made="$made xml_float_both_sides"
/usr/bin/python3 "$here/make_xml_float_line_steps.py" "$work"
made="$made xml_float_line_steps"
/usr/bin/python3 "$here/make_xml_framed_borders.py" "$work"
made="$made xml_framed_borders"
/usr/bin/python3 "$here/make_xml_page_field_tabs.py" "$work"
made="$made xml_page_field_tabs"
/usr/bin/python3 "$here/make_xml_resultless_page_fields.py" "$work"
made="$made xml_resultless_page_fields"
/usr/bin/python3 "$here/make_xml_resultless_cross_refs.py" "$work"
made="$made xml_resultless_cross_refs"
/usr/bin/python3 "$here/make_xml_recipe_fills.py" "$work"
made="$made xml_recipe_fills"
/usr/bin/python3 "$here/make_xml_page_number_restart.py" "$work"
made="$made xml_page_number_restart"
/usr/bin/python3 "$here/make_xml_exact_rows.py" "$work"
made="$made xml_exact_rows"
/usr/bin/python3 "$here/make_xml_line_grid_widows.py" "$work"
made="$made xml_line_grid_widows"
/usr/bin/python3 "$here/make_xml_effect_extent.py" "$work"
made="$made xml_effect_extent"
/usr/bin/python3 "$here/make_xml_vml_drawings.py" "$work"
made="$made xml_vml_drawings"
/usr/bin/python3 "$here/make_xml_turned_drawings.py" "$work"
made="$made xml_turned_drawings"
/usr/bin/python3 "$here/make_xml_frame_height.py" "$work"
made="$made xml_frame_height"
/usr/bin/python3 "$here/make_xml_cell_placed_boxes.py" "$work"
made="$made xml_cell_placed_boxes"
/usr/bin/python3 "$here/make_xml_filename_symbols.py" "$work"
made="$made xml_filename_symbols xml_font_table_classes"
cp "$work/xml_lower_case_types.docm" "$here/xml_lower_case_types.docm"
/usr/bin/python3 "$here/make_xml_page_break_before.py" "$work"
made="$made xml_page_break_before"
/usr/bin/python3 "$here/make_xml_unmarked_notes.py" "$work"
made="$made xml_unmarked_notes"
/usr/bin/python3 "$here/make_xml_split_words.py" "$work"
made="$made xml_split_words"
/usr/bin/python3 "$here/make_xml_long_words.py" "$work"
made="$made xml_long_words"
/usr/bin/python3 "$here/make_xml_text_path_span.py" "$work"
made="$made xml_text_path_span"
/usr/bin/python3 "$here/make_xml_grid_picture.py" "$work"
made="$made xml_grid_picture"
/usr/bin/python3 "$here/make_xml_picture_outline.py" "$work"
made="$made xml_picture_outline"
/usr/bin/python3 "$here/make_xml_struck_text.py" "$work"
made="$made xml_struck_text"
/usr/bin/python3 "$here/make_xml_underline_place.py" "$work"
made="$made xml_underline_place"
/usr/bin/python3 "$here/make_xml_mark_highlight.py" "$work"
made="$made xml_mark_highlight"
/usr/bin/python3 "$here/make_xml_list_first_rows.py" "$work"
made="$made xml_list_first_rows"
/usr/bin/python3 "$here/make_xml_para_placed_floats.py" "$work"
made="$made xml_para_placed_floats"
/usr/bin/python3 "$here/make_xml_cell_para_floats.py" "$work"
made="$made xml_cell_para_floats"
/usr/bin/python3 "$here/make_xml_cell_groups.py" "$work"
made="$made xml_cell_groups"
/usr/bin/python3 "$here/make_xml_toc_links.py" "$work"
made="$made xml_toc_links"
/usr/bin/python3 "$here/make_xml_auto_space_top.py" "$work"
made="$made xml_auto_space_top"
/usr/bin/python3 "$here/make_xml_double_border.py" "$work"
made="$made xml_double_border"
/usr/bin/python3 "$here/make_xml_border_looks.py" "$work"
made="$made xml_border_looks"
/usr/bin/python3 "$here/make_xml_symbol_bullet.py" "$work"
made="$made xml_symbol_bullet"
/usr/bin/python3 "$here/make_xml_fallback_bold.py" "$work"
made="$made xml_fallback_bold"
/usr/bin/python3 "$here/make_xml_fallback_line_height.py" "$work"
made="$made xml_fallback_line_height"
/usr/bin/python3 "$here/make_xml_fallback_italic.py" "$work"
made="$made xml_fallback_italic"
/usr/bin/python3 "$here/make_pydocx_keep_chain.py" "$work"
made="$made pydocx_keep_with_next_chain"
/usr/bin/python3 "$here/make_pydocx_section_breaks.py" "$work"
made="$made pydocx_section_carriers pydocx_table_page_breaks"
/usr/bin/python3 "$here/make_pydocx_list_indent_fixtures.py" "$work"
made="$made pydocx_style_linked_list_indents"
/usr/bin/python3 "$here/make_pydocx_textbox_place.py" "$work"
made="$made pydocx_textbox_place"
/usr/bin/python3 "$here/make_xml_justified_picture.py" "$work"
made="$made xml_justified_picture"
/usr/bin/python3 "$here/make_xml_tracked_wrappers.py" "$work"
made="$made xml_tracked_wrappers"
/usr/bin/python3 "$here/make_xml_dingbat_symbols.py" "$work"
made="$made xml_dingbat_symbols"
/usr/bin/python3 "$here/make_xml_table_edge_rows.py" "$work"
made="$made xml_table_edge_rows_15"
/usr/bin/python3 "$here/make_xml_label_sizes.py" "$work"
made="$made xml_list_label_sizes"
/usr/bin/python3 "$here/make_xml_continued_cells.py" "$work"
made="$made xml_continued_cells"
/usr/bin/python3 "$here/make_xml_wrap_distance.py" "$work"
made="$made xml_wrap_distance"
/usr/bin/python3 "$here/make_xml_aligned_labels.py" "$work"
made="$made xml_aligned_labels"
/usr/bin/python3 "$here/make_xml_gradient_fills.py" "$work"
made="$made xml_gradient_fills"
/usr/bin/python3 "$here/make_xml_rtl_table_place.py" "$work"
made="$made xml_rtl_table_place_15 xml_rtl_table_place_14"
/usr/bin/python3 "$here/make_xml_table_text_size.py" "$work"
made="$made xml_table_size_older xml_table_size_plain xml_table_size_14pt"
/usr/bin/python3 "$here/make_xml_table_style_jc.py" "$work"
made="$made xml_table_jc_older xml_table_jc_plain xml_table_jc_right"
/usr/bin/python3 "$here/make_xml_start_end_sides.py" "$work"
made="$made xml_start_end_sides"
/usr/bin/python3 "$here/make_xml_combining_marks.py" "$work"
made="$made xml_combining_marks"
/usr/bin/python3 "$here/make_xml_no_leading.py" "$work"
made="$made xml_no_leading xml_no_leading_off"
/usr/bin/python3 "$here/make_xml_choice_lines.py" "$work"
made="$made xml_choice_lines"
/usr/bin/python3 "$here/make_xml_code_written.py" "$work"
made="$made xml_code_written"
/usr/bin/python3 "$here/make_xml_choice_picture.py" "$work"
made="$made xml_choice_picture"
/usr/bin/python3 "$here/make_xml_table_short_grid.py" "$work"
made="$made xml_table_short_grid"
/usr/bin/python3 "$here/make_xml_table_narrow_width.py" "$work"
made="$made xml_table_narrow_width"
/usr/bin/python3 "$here/make_xml_table_crowded_words.py" "$work"
made="$made xml_table_crowded_words"
/usr/bin/python3 "$here/make_xml_table_cell_widths.py" "$work"
made="$made xml_table_cell_widths"
/usr/bin/python3 "$here/make_xml_style_cell_valign.py" "$work"
made="$made xml_style_cell_valign"
/usr/bin/python3 "$here/make_xml_continuous_page_sizes.py" "$work"
made="$made xml_continuous_page_sizes"
/usr/bin/python3 "$here/make_xml_style_part_lines.py" "$work"
made="$made xml_style_part_lines"
/usr/bin/python3 "$here/make_xml_placed_frames.py" "$work"
made="$made xml_placed_frames"
/usr/bin/python3 "$here/make_xml_header_frames.py" "$work"
made="$made xml_header_frames"
/usr/bin/python3 "$here/make_xml_right_frames.py" "$work"
made="$made xml_right_frames"
/usr/bin/python3 "$here/make_xml_word_wrap_off.py" "$work"
made="$made xml_word_wrap_off"
/usr/bin/python3 "$here/make_xml_run_border.py" "$work"
made="$made xml_run_border"
/usr/bin/python3 "$here/make_xml_vml_rule.py" "$work"
made="$made xml_vml_rule"
/usr/bin/python3 "$here/make_xml_inherited_switches.py" "$work"
made="$made xml_inherited_switches"
/usr/bin/python3 "$here/make_xml_small_caps.py" "$work"
made="$made xml_small_caps"
/usr/bin/python3 "$here/make_xml_section_gutter.py" "$work"
made="$made xml_section_gutter"
/usr/bin/python3 "$here/make_xml_report_tables.py" "$work"
made="$made xml_report_tables"
/usr/bin/python3 "$here/make_xml_header_widths.py" "$work"
made="$made xml_header_widths_narrow_first xml_header_widths_wide_first"
/usr/bin/python3 "$here/make_xml_table_fixed_no_grid.py" "$work"
made="$made xml_table_fixed_no_grid"
/usr/bin/python3 "$here/make_xml_flipped_pictures.py" "$work"
made="$made xml_flipped_pictures"
/usr/bin/python3 "$here/make_xml_theme_colours.py" "$work"
made="$made xml_theme_colours"
/usr/bin/python3 "$here/make_xml_theme_shading.py" "$work"
made="$made xml_theme_shading"
/usr/bin/python3 "$here/make_xml_picture_bullets.py" "$work"
made="$made xml_picture_bullets"
/usr/bin/python3 "$here/make_xml_strict_package.py" "$work"
made="$made xml_strict_package"
/usr/bin/python3 "$here/make_xml_sized_side_frames.py" "$work"
made="$made xml_sized_side_frames"
/usr/bin/python3 "$here/make_xml_no_break_hyphen.py" "$work"
made="$made xml_no_break_hyphen"
/usr/bin/python3 "$here/make_xml_rows_kept_whole.py" "$work"
made="$made xml_rows_kept_whole"
/usr/bin/python3 "$here/make_xml_row_first_lines.py" "$work"
made="$made xml_row_first_lines"
/usr/bin/python3 "$here/make_xml_default_tab_stops.py" "$work"
made="$made xml_default_tab_stops"
/usr/bin/python3 "$here/make_xml_clearing_breaks.py" "$work"
made="$made xml_clearing_breaks"
/usr/bin/python3 "$here/make_xml_custom_note_marks.py" "$work"
made="$made xml_custom_note_marks"
/usr/bin/python3 "$here/make_xml_soft_hyphens.py" "$work"
made="$made xml_soft_hyphens"
/usr/bin/python3 "$here/make_xml_custom_note_numbers.py" "$work"
made="$made xml_custom_note_numbers"
/usr/bin/python3 "$here/make_xml_section_sides.py" "$work"
made="$made xml_section_sides"
/usr/bin/python3 "$here/make_xml_doc_defaults.py" "$work"
made="$made xml_doc_defaults"
/usr/bin/python3 "$here/make_xml_char_spacing.py" "$work"
made="$made xml_char_spacing"
/usr/bin/python3 "$here/make_xml_raised_text.py" "$work"
made="$made xml_raised_text"
/usr/bin/python3 "$here/make_xml_inline_shape_text.py" "$work"
made="$made xml_inline_shape_text"
/usr/bin/python3 "$here/make_xml_legacy_hmerge.py" "$work"
made="$made xml_legacy_hmerge"
/usr/bin/python3 "$here/make_xml_zero_start.py" "$work"
made="$made xml_zero_start"
/usr/bin/python3 "$here/make_xml_line_units.py" "$work"
made="$made xml_line_units xml_line_units_grid"
/usr/bin/python3 "$here/make_xml_shape_text_inset.py" "$work"
made="$made xml_shape_text_inset"
/usr/bin/python3 "$here/make_xml_default_list.py" "$work"
made="$made xml_default_list"
/usr/bin/python3 "$here/make_xml_cjk_cell_widths.py" "$work"
made="$made xml_cjk_cell_widths"
/usr/bin/python3 "$here/make_xml_choice_stacking.py" "$work"
made="$made xml_choice_stacking"
/usr/bin/python3 "$here/make_xml_choice_group_wrap.py" "$work"
made="$made xml_choice_group_wrap"
/usr/bin/python3 "$here/make_xml_converter_markup.py" "$work"
made="$made xml_converter_markup"
/usr/bin/python3 "$here/make_xml_rtl_para_borders.py" "$work"
made="$made xml_rtl_para_borders"
/usr/bin/python3 "$here/make_xml_shaded_indents.py" "$work"
made="$made xml_shaded_indents"
/usr/bin/python3 "$here/make_xml_rtl_tables.py" "$work"
made="$made xml_rtl_tables"
/usr/bin/python3 "$here/make_xml_no_break_spaces.py" "$work"
made="$made xml_no_break_spaces"
/usr/bin/python3 "$here/make_xml_indented_cell_words.py" "$work"
made="$made xml_indented_cell_words"
/usr/bin/python3 "$here/make_xml_split_cell_fills.py" "$work"
made="$made xml_split_cell_fills"
/usr/bin/python3 "$here/make_xml_fixed_table_widths.py" "$work"
made="$made xml_fixed_table_widths"
/usr/bin/python3 "$here/make_xml_inherited_shading.py" "$work"
made="$made xml_inherited_shading"
/usr/bin/python3 "$here/make_xml_note_mark_wrap.py" "$work"
made="$made xml_note_mark_wrap"
/usr/bin/python3 "$here/make_xml_table_grid_lines.py" "$work"
made="$made xml_table_grid_lines"
/usr/bin/python3 "$here/make_xml_nested_table_room.py" "$work"
made="$made xml_nested_table_room"

if command -v soffice >/dev/null 2>&1; then
  soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
    --convert-to docx --outdir "$work" "$here/lo_newsletter_columns_textbox_notes.fodt" >/dev/null 2>&1
  soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
    --convert-to 'docx:MS Word 2007 XML' --outdir "$work" "$here/lo_full_width_table.html" >/dev/null 2>&1
  soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
    --convert-to docx --outdir "$work" "$here/lo_boxed_page_numbers.fodt" >/dev/null 2>&1
  soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
    --convert-to docx --outdir "$work" "$here/lo_character_frames.fodt" >/dev/null 2>&1
  soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
    --convert-to docx --outdir "$work" "$here/lo_behind_shapes.fodt" >/dev/null 2>&1
  made="$made lo_newsletter_columns_textbox_notes lo_full_width_table lo_boxed_page_numbers lo_character_frames"
  made="$made lo_behind_shapes"
else
  echo "soffice not found: the LibreOffice document is kept as it is" >&2
fi

if command -v pandoc >/dev/null 2>&1; then
  pandoc -o "$work/pandoc_article_notes_lists_table.docx" "$here/pandoc_article_notes_lists_table.md"
  pandoc -o "$work/pandoc_code_lines.docx" "$here/pandoc_code_lines.md"
  pandoc -o "$work/pandoc_marker_lines.docx" "$here/pandoc_marker_lines.md"
  pandoc -o "$work/pandoc_code_list_items.docx" "$here/pandoc_code_list_items.md"
  pandoc --resource-path "$here" -o "$work/pandoc_small_objects.docx" "$here/pandoc_small_objects.md"
  made="$made pandoc_article_notes_lists_table pandoc_code_lines pandoc_marker_lines"
  made="$made pandoc_code_list_items pandoc_small_objects"
else
  echo "pandoc not found: the pandoc document is kept as it is" >&2
fi

for name in $made; do cp "$work/$name.docx" "$here/$name.docx"; done
echo "made:$made"

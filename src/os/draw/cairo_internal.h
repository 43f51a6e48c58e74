// cairo, loaded on first use (os/lazy/lazy_library.h): only pictures of pages, the toolkit's
// windows and raster drawing use it, and it brings the X client libraries into the process; a
// conversion to PDF draws nothing with it.
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include "os/lazy/lazy_library.h"

namespace quarn::os {

// Being inline, this is one object shared by the source files that include the header, where a
// plain const would give each of them its own.
inline const TLazyLibrary kCairoLibrary{"libcairo.so.2", "drawing"};

// A list macro: it applies X to each name, so one table can generate a declaration per function. A
// cairo function newly used by the drawing code should be added here. Leaving it out can go
// unnoticed at compile time, since cairo.h declares it anyway, but the call would not go through
// the lazy library. Each line except the last must end in a backslash.
#define QUARN_CAIRO_FUNCTIONS(X)           \
  X(cairo_append_path)                     \
  X(cairo_arc)                             \
  X(cairo_arc_negative)                    \
  X(cairo_clip)                            \
  X(cairo_clip_extents)                    \
  X(cairo_close_path)                      \
  X(cairo_copy_path)                       \
  X(cairo_copy_path_flat)                  \
  X(cairo_create)                          \
  X(cairo_curve_to)                        \
  X(cairo_destroy)                         \
  X(cairo_fill)                            \
  X(cairo_fill_preserve)                   \
  X(cairo_font_face_destroy)               \
  X(cairo_font_face_set_user_data)         \
  X(cairo_font_options_create)             \
  X(cairo_font_options_destroy)            \
  X(cairo_font_options_set_antialias)      \
  X(cairo_font_options_set_hint_metrics)   \
  X(cairo_font_options_set_hint_style)     \
  X(cairo_ft_font_face_create_for_ft_face) \
  X(cairo_ft_font_face_set_synthesize)     \
  X(cairo_get_current_point)               \
  X(cairo_get_dash)                        \
  X(cairo_get_dash_count)                  \
  X(cairo_get_fill_rule)                   \
  X(cairo_get_source)                      \
  X(cairo_get_target)                      \
  X(cairo_has_current_point)               \
  X(cairo_identity_matrix)                 \
  X(cairo_image_surface_create)            \
  X(cairo_image_surface_create_for_data)   \
  X(cairo_image_surface_get_data)          \
  X(cairo_image_surface_get_stride)        \
  X(cairo_line_to)                         \
  X(cairo_matrix_init)                     \
  X(cairo_move_to)                         \
  X(cairo_new_path)                        \
  X(cairo_new_sub_path)                    \
  X(cairo_paint)                           \
  X(cairo_paint_with_alpha)                \
  X(cairo_path_destroy)                    \
  X(cairo_pattern_add_color_stop_rgba)     \
  X(cairo_pattern_create_linear)           \
  X(cairo_pattern_create_radial)           \
  X(cairo_pattern_destroy)                 \
  X(cairo_pattern_set_extend)              \
  X(cairo_pattern_set_filter)              \
  X(cairo_pdf_surface_create_for_stream)   \
  X(cairo_pdf_surface_set_size)            \
  X(cairo_pop_group_to_source)             \
  X(cairo_push_group)                      \
  X(cairo_rectangle)                       \
  X(cairo_reset_clip)                      \
  X(cairo_restore)                         \
  X(cairo_rotate)                          \
  X(cairo_save)                            \
  X(cairo_scale)                           \
  X(cairo_set_antialias)                   \
  X(cairo_set_dash)                        \
  X(cairo_set_fill_rule)                   \
  X(cairo_set_font_face)                   \
  X(cairo_set_font_options)                \
  X(cairo_set_font_size)                   \
  X(cairo_set_line_cap)                    \
  X(cairo_set_line_join)                   \
  X(cairo_set_line_width)                  \
  X(cairo_set_matrix)                      \
  X(cairo_set_operator)                    \
  X(cairo_set_source)                      \
  X(cairo_set_source_rgb)                  \
  X(cairo_set_source_rgba)                 \
  X(cairo_set_source_surface)              \
  X(cairo_show_glyphs)                     \
  X(cairo_show_page)                       \
  X(cairo_status)                          \
  X(cairo_status_to_string)                \
  X(cairo_stroke)                          \
  X(cairo_stroke_preserve)                 \
  X(cairo_surface_create_similar_image)    \
  X(cairo_surface_destroy)                 \
  X(cairo_surface_finish)                  \
  X(cairo_surface_flush)                   \
  X(cairo_surface_mark_dirty)              \
  X(cairo_surface_status)                  \
  X(cairo_translate)

// Fixes the library argument, because the list passes just a name to its X.
#define QUARN_CAIRO_DECLARE(NAME) QUARN_LAZY_FUNCTION(kCairoLibrary, NAME)
// Expands to one lazy function per listed name, inside quarn::os. The helper is undefined right
// after so that it does not leak into including files, while the list itself stays defined.
QUARN_CAIRO_FUNCTIONS(QUARN_CAIRO_DECLARE)
#undef QUARN_CAIRO_DECLARE

// Sets the font glyphs are shown in: the face at a size in pixels, grey antialiased, neither the
// outlines nor the advances hinted, so glyphs stand where the layout measured them.
inline void SetCairoFont(cairo_t* cr, cairo_font_face_t* face, double pixelSize) {
  // Face, size and options are part of cairo's saved state, so callers that bracket this with
  // cairo_save and cairo_restore, as both text drawers do, get their former font back.
  cairo_set_font_face(cr, face);
  // The size is in the coordinates of the current transform: 20 under a scale of 2 shows as 40
  // pixels.
  cairo_set_font_size(cr, pixelSize);
  cairo_font_options_t* fo = cairo_font_options_create();
  // Text takes its smoothing from these options and not from cairo_set_antialias, so it stays
  // smooth in a context whose figures are drawn with hard edges.
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  // Hinted metrics would round advances to whole pixels.
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, fo);
  // cairo_set_font_options copies the values, so this object can be freed here.
  cairo_font_options_destroy(fo);
}

}  // namespace quarn::os

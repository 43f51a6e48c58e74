/*
 * Draws smooth-edged shapes, gradients, text and scaled pictures onto an Image32 through one cairo
 * context that Cr() creates on first use. The transform and clip are kept in members and replayed
 * into that context when it appears, so they can be set before anything is drawn. The path under
 * construction lives inside cairo: the path methods add to it, and the fill and stroke methods
 * paint it and leave it in place. The figure helpers and DrawImage clear it, so a caller must
 * finish its own path before using them.
 */
#include "os/draw/aa_canvas.h"

#include "os/draw/cairo_internal.h"

#include <algorithm>
#include <cmath>

#include "os/fonts/font_face.h"

namespace quarn::os {

namespace {

// cairo holds path points as 24.8 fixed point, whose range ends near 8.39 million; this bound
// stays inside it.
constexpr double kCoordLimit = 4000000;

// The finite test comes first because std::clamp hands a NaN back unchanged. NaN and both
// infinities give 0, while 5000000 gives 4000000.
double C(double v) { return std::isfinite(v) ? std::clamp(v, -kCoordLimit, kCoordLimit) : 0.0; }

// The components go in unmultiplied, because cairo applies the alpha itself: 0x80FF0000 becomes
// red 1.0 with alpha 128/255, about 0.5.
void SetArgb(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

// A part of a straight-alpha picture as a premultiplied cairo surface (caller destroys it).
cairo_surface_t* MakeSurface(const TPixelBuffer& image, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // cairo reports a failed creation through the status of a surface object, not through a null
  // pointer, and that error object still has to be destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int32_t y = 0; y < h; ++y) {
    // The requested part must lie inside the picture, since nothing here checks it; DrawImage cuts
    // its rectangle to the picture first.
    const uint32_t* row = image.Row(y0 + y) + x0;
    auto* out = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int32_t x = 0; x < w; ++x) {
      uint32_t p = row[x], a = AlphaOf(p);
      if (a == 0xFF) {
        out[x] = p;
        continue;
      }
      // Adding 127 rounds to nearest. Channel 200 at alpha 128 gives (25600 + 127) / 255 = 100,
      // and channel 255 gives 128, so a channel does not exceed its alpha, as the premultiplied
      // format requires.
      auto pm = [a](uint32_t c) { return uint8_t((c * a + 127) / 255); };
      out[x] = MakeArgb(uint8_t(a), pm(RedOf(p)), pm(GreenOf(p)), pm(BlueOf(p)));
    }
  }
  // The pixels were written behind cairo's back, so it must be told before it reads the surface.
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

// Holds a reference, so the target must outlive the canvas.
AaCanvas::AaCanvas(Image32& target) : FTarget(target) {}

AaCanvas::~AaCanvas() {
  if (FCr) cairo_destroy(FCr);
}

// FCr is assigned before the stored state is replayed, because SetClipRect and SetTransform return
// early without a context and call Cr() themselves; the first line then ends that recursion.
cairo_t* AaCanvas::Cr() {
  if (FCr) return FCr;
  FCr = cairo_create(FTarget.Surface());
  cairo_set_antialias(FCr, CAIRO_ANTIALIAS_GOOD);
  cairo_set_fill_rule(FCr, CAIRO_FILL_RULE_EVEN_ODD);
  if (FClip) SetClipRect(FClip, FClipFrame);
  SetTransform(FMatrix);
  return FCr;
}

void AaCanvas::SetTransform(const TAaMatrix& matrix) {
  // A singular matrix would put the cairo context into an error state that it does not leave,
  // after which nothing more is drawn; Usable() replaces such a matrix beforehand.
  const TAaMatrix m = matrix.Usable();
  FMatrix = m;
  if (!FCr) return;
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.A, m.B, m.C, m.D, C(m.E), C(m.F));
  // The path under construction is in device space inside cairo, so changing the transform keeps it.
  cairo_set_matrix(Cr(), &cm);
}

void AaCanvas::SetClipRect(const std::optional<TDcRect>& rect, const TAaMatrix& frame) {
  FClip = rect;
  FClipFrame = frame.Usable();
  if (!FCr) return;
  // The path under construction is kept where it lies on the picture.
  cairo_identity_matrix(Cr());
  // The copy is taken and later appended under the identity matrix, so its points are picture
  // pixels both times and do not move.
  cairo_path_t* path = cairo_copy_path(Cr());
  // cairo_clip can only narrow the clip in force, so the old one has to go before a new rectangle
  // is set.
  cairo_reset_clip(Cr());
  if (rect) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, FClipFrame.A, FClipFrame.B, FClipFrame.C, FClipFrame.D, C(FClipFrame.E),
                      C(FClipFrame.F));
    cairo_set_matrix(Cr(), &cm);
    cairo_new_path(Cr());
    // The rectangle is turned into device points while the frame's matrix is set, so going back to
    // the identity afterwards does not move the clip.
    cairo_rectangle(Cr(), C(rect->Left), C(rect->Top), C(rect->Right) - C(rect->Left),
                    C(rect->Bottom) - C(rect->Top));
    cairo_clip(Cr());
    cairo_identity_matrix(Cr());
  }
  cairo_new_path(Cr());
  if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(Cr(), path);
  cairo_path_destroy(path);
  // Puts back the drawing transform, which the identity and the frame had replaced.
  SetTransform(FMatrix);
}

void AaCanvas::NewPath() { cairo_new_path(Cr()); }

void AaCanvas::StartFigure() { cairo_new_sub_path(Cr()); }

void AaCanvas::MoveTo(double x, double y) { cairo_move_to(Cr(), C(x), C(y)); }

void AaCanvas::LineTo(double x, double y) { cairo_line_to(Cr(), C(x), C(y)); }

void AaCanvas::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  // With no current point the curve begins at its own first control point.
  if (!cairo_has_current_point(Cr())) cairo_move_to(Cr(), C(x1), C(y1));
  cairo_curve_to(Cr(), C(x1), C(y1), C(x2), C(y2), C(x3), C(y3));
}

// Replays the path's pieces through four callbacks, so its points pass through C() and the current
// transform. The figures are added to those already in the path; call NewPath first for a fresh
// one.
void AaCanvas::AppendPath(const TQuarnPath& path) {
  path.Play([&](double x, double y) { cairo_move_to(Cr(), C(x), C(y)); },
            [&](double x, double y) { cairo_line_to(Cr(), C(x), C(y)); },
            [&](double x1, double y1, double x2, double y2, double x3, double y3) {
              cairo_curve_to(Cr(), C(x1), C(y1), C(x2), C(y2), C(x3), C(y3));
            },
            [&] { cairo_close_path(Cr()); });
}

void AaCanvas::CloseFigure() {
  if (cairo_has_current_point(Cr())) cairo_close_path(Cr());
}

bool AaCanvas::HasCurrentPoint() const { return FCr && cairo_has_current_point(FCr); }

// cairo converts the point back through the transform now in force, so after a SetTransform the
// same point is reported with different numbers.
void AaCanvas::CurrentPoint(double& x, double& y) const {
  x = y = 0;
  // Without a context nothing was drawn: no path, no current point.
  if (FCr && cairo_has_current_point(FCr)) cairo_get_current_point(FCr, &x, &y);
}

// Counts cairo's data records, headers and points together: a move or a line takes 2, a curve 4
// and a close 1, so one open line counts 4.
size_t AaCanvas::PathSize() const {
  if (!FCr) return 0;
  cairo_path_t* p = cairo_copy_path(FCr);
  size_t n = p->status == CAIRO_STATUS_SUCCESS ? size_t(p->num_data) : 0;
  cairo_path_destroy(p);
  return n;
}

void AaCanvas::FillPath(uint32_t argb) {
  SetArgb(Cr(), argb);
  cairo_set_fill_rule(Cr(), CAIRO_FILL_RULE_EVEN_ODD);
  // The preserving call keeps the path, so a StrokePath can outline the same shape.
  cairo_fill_preserve(Cr());
}

void AaCanvas::FillPathGradient(const TAaGradient& gradient) {
  if (gradient.Stops.empty()) return;
  bool finite = true;
  for (double v : {gradient.X0, gradient.Y0, gradient.X1, gradient.Y1, gradient.Radius})
    finite = finite && std::isfinite(v);
  // One stop, or a coordinate that is NaN or infinite, cannot define a blend, so the fill becomes
  // plain. The stop list is known not to be empty here, which front() needs.
  if (gradient.Stops.size() < 2 || !finite) {
    FillPath(gradient.Stops.front().second);
    return;
  }
  // The radial form starts from a circle of radius 0, so position 0 is the centre and position 1
  // the rim.
  cairo_pattern_t* pattern =
      gradient.Radius > 0 ? cairo_pattern_create_radial(gradient.X0, gradient.Y0, 0, gradient.X0, gradient.Y0,
                                                        gradient.Radius)
                          : cairo_pattern_create_linear(gradient.X0, gradient.Y0, gradient.X1, gradient.Y1);
  // Positions are forced into 0..1: 1.2 counts as 1, and NaN or infinity as 0.
  for (const auto& [position, argb] : gradient.Stops)
    cairo_pattern_add_color_stop_rgba(pattern, std::isfinite(position) ? std::clamp(position, 0.0, 1.0) : 0,
                                      ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                      (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // The pattern is tied to the transform in force at this call, so the blend turns and scales with
  // the path. cairo takes its own reference, which is why ours can be dropped at once.
  cairo_set_source(Cr(), pattern);
  cairo_pattern_destroy(pattern);
  cairo_set_fill_rule(Cr(), CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill_preserve(Cr());
}

void AaCanvas::StrokePath(const TAaPen& pen) {
  // A width of NaN or infinity gives 1 and 20000 gives 10000; zero and negative widths come out of
  // the clamp as 0 and are raised to 1 on the next line.
  double width = std::isfinite(pen.Width) ? std::clamp(pen.Width, 0.0, 10000.0) : 1.0;
  if (width <= 0) width = 1;
  // A compound list needs at least one pair of edges; a single value is ignored and the pen draws
  // as a plain one.
  if (pen.Compound.size() >= 2) {
    StrokeCompound(pen);
    return;
  }
  // Width, caps, joins and dashes belong to the saved state and are undone by the restore. The
  // path is not part of that state, so it survives.
  cairo_save(Cr());
  SetArgb(Cr(), pen.Argb);
  cairo_set_line_width(Cr(), width);
  cairo_set_line_cap(Cr(), CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(Cr(), pen.RoundJoin ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  std::vector<double> dashes;
  // Dash lengths are scaled by the pen width: {3, 1} at width 2 draws 6 and skips 2. The floor of
  // 0.01 keeps zero and negative lengths from cairo, which goes into an error state on a negative
  // dash or on dashes that are all zero.
  for (double d : pen.Dashes) dashes.push_back(std::max(d, 0.01) * width);
  cairo_set_dash(Cr(), dashes.data(), int(dashes.size()), 0);
  cairo_stroke_preserve(Cr());
  cairo_restore(Cr());
}

// The bands of a compound pen are offset copies of the path: every flattened segment becomes a
// quadrilateral between the band's two offsets, and every corner a joining quadrilateral, filled
// together with the non-zero rule. Dashes then cut the bands: the bands are painted through the
// dashed stroke of the full pen width.
void AaCanvas::StrokeCompound(const TAaPen& pen) {
  double width = std::isfinite(pen.Width) ? std::clamp(pen.Width, 0.0, 10000.0) : 1.0;
  if (width <= 0) width = 1;
  // Two copies are needed: the original keeps its curves and is put back at the end, while the
  // flat one has its curves broken into lines, so the loop below handles no curve records.
  cairo_path_t* original = cairo_copy_path(Cr());
  cairo_path_t* flat = cairo_copy_path_flat(Cr());
  if (original->status != CAIRO_STATUS_SUCCESS || flat->status != CAIRO_STATUS_SUCCESS) {
    cairo_path_destroy(original);
    cairo_path_destroy(flat);
    return;
  }
  // Figures as point lists (closed ones repeat their first point).
  std::vector<std::vector<std::pair<double, double>>> figures;
  std::pair<double, double> start{0, 0};
  // The length in each header counts the header and its points, so it leads to the next record.
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t* d = &flat->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        start = {d[1].point.x, d[1].point.y};
        figures.push_back({start});
        break;
      case CAIRO_PATH_LINE_TO:
        if (figures.empty()) figures.push_back({start});
        figures.back().push_back({d[1].point.x, d[1].point.y});
        break;
      case CAIRO_PATH_CLOSE_PATH:
        if (!figures.empty()) {
          // Closing returns to the figure's start, and a line that follows a close goes on from
          // there, hence the new list. If nothing follows, that list holds one point and yields no
          // segment.
          figures.back().push_back(start);
          figures.push_back({start});
        }
        break;
      default:
        break;
    }
  }
  cairo_path_destroy(flat);
  cairo_new_path(Cr());
  // Edges are taken in pairs, and a last unpaired one is left out.
  for (size_t b = 0; b + 1 < pen.Compound.size(); b += 2) {
    // Fractions become signed distances from the path: at width 10, a band 0..0.25 runs from -5 to
    // -2.5. Negative is the left side, because the offsets below are subtracted along a normal
    // that points left.
    double d1 = (std::clamp(pen.Compound[b], 0.0, 1.0) - 0.5) * width;
    double d2 = (std::clamp(pen.Compound[b + 1], 0.0, 1.0) - 0.5) * width;
    // Bands that are empty or have their edges reversed are skipped.
    if (d2 - d1 < 1e-6) continue;
    for (const auto& f : figures) {
      std::pair<double, double> prevNormal{0, 0};
      bool havePrev = false;
      for (size_t i = 1; i < f.size(); ++i) {
        double dx = f[i].first - f[i - 1].first, dy = f[i].second - f[i - 1].second;
        double len = std::hypot(dx, dy);
        // A segment without length has no direction; skipping it keeps the previous normal for the
        // next corner.
        if (len < 1e-9) continue;
        // The left of the direction of travel on a y-down screen.
        double nx = dy / len, ny = -dx / len;
        // Builds the four-sided piece between points a and b, each with its own normal. Travelling
        // right, dx = 1 and dy = 0 give the normal (0, -1), which is up on the screen, so d1 = -5
        // lands 5 above the line.
        auto quad = [&](double ax, double ay, double bx, double by, double n1x, double n1y, double n2x,
                        double n2y) {
          cairo_move_to(Cr(), ax - n1x * d1, ay - n1y * d1);
          cairo_line_to(Cr(), bx - n2x * d1, by - n2y * d1);
          cairo_line_to(Cr(), bx - n2x * d2, by - n2y * d2);
          cairo_line_to(Cr(), ax - n1x * d2, ay - n1y * d2);
          cairo_close_path(Cr());
        };
        if (havePrev) {
          const auto& v = f[i - 1];
          // Both ends are the same corner point but with the old and the new normal, so the piece
          // spans the gap between the two segments' ends.
          quad(v.first, v.second, v.first, v.second, prevNormal.first, prevNormal.second, nx, ny);
        }
        quad(f[i - 1].first, f[i - 1].second, f[i].first, f[i].second, nx, ny, nx, ny);
        prevNormal = {nx, ny};
        havePrev = true;
      }
    }
  }
  cairo_save(Cr());
  // Segments and corner pieces overlap; with the even-odd rule their overlaps would become holes.
  cairo_set_fill_rule(Cr(), CAIRO_FILL_RULE_WINDING);
  if (pen.Dashes.empty()) {
    SetArgb(Cr(), pen.Argb);
    cairo_fill(Cr());
  } else {
    // The bands are painted into a temporary group, which then serves as the source of the dashed
    // stroke. Paint therefore lands just where a dash and a band coincide.
    cairo_push_group(Cr());
    SetArgb(Cr(), pen.Argb);
    cairo_fill(Cr());
    cairo_pop_group_to_source(Cr());
    cairo_new_path(Cr());
    cairo_append_path(Cr(), original);
    std::vector<double> dashes;
    for (double d : pen.Dashes) dashes.push_back(std::max(d, 0.01) * width);
    cairo_set_dash(Cr(), dashes.data(), int(dashes.size()), 0);
    cairo_set_line_width(Cr(), width);
    cairo_set_line_cap(Cr(), CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(Cr(), CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(Cr());
  }
  cairo_restore(Cr());
  cairo_new_path(Cr());
  // Painting the bands used up the path, so the caller's own is put back, as StrokePath keeps it.
  cairo_append_path(Cr(), original);
  cairo_path_destroy(original);
}

void AaCanvas::Line(double x1, double y1, double x2, double y2, const TAaPen& pen) {
  cairo_new_path(Cr());
  MoveTo(x1, y1);
  LineTo(x2, y2);
  StrokePath(pen);
  cairo_new_path(Cr());
}

void AaCanvas::FillRect(double x, double y, double w, double h, uint32_t argb) {
  cairo_new_path(Cr());
  cairo_rectangle(Cr(), C(x), C(y), C(w), C(h));
  FillPath(argb);
  cairo_new_path(Cr());
}

void AaCanvas::StrokeRect(double x, double y, double w, double h, const TAaPen& pen) {
  cairo_new_path(Cr());
  // Clockwise on the screen, so a compound pen's left edge is the outside.
  cairo_rectangle(Cr(), C(x), C(y), C(w), C(h));
  StrokePath(pen);
  cairo_new_path(Cr());
}

void AaCanvas::FillEllipse(double x, double y, double w, double h, uint32_t argb) {
  cairo_new_path(Cr());
  TQuarnPath ellipse;
  ellipse.AddEllipse(x, y, w, h);
  AppendPath(ellipse);
  FillPath(argb);
  cairo_new_path(Cr());
}

void AaCanvas::StrokeEllipse(double x, double y, double w, double h, const TAaPen& pen) {
  cairo_new_path(Cr());
  TQuarnPath ellipse;
  ellipse.AddEllipse(x, y, w, h);
  AppendPath(ellipse);
  StrokePath(pen);
  cairo_new_path(Cr());
}

void AaCanvas::DrawImage(const TPixelBuffer& image, double dx, double dy, double dw, double dh, double sx,
                         double sy, double sw, double sh, bool flipX) {
  const double W = image.Width(), H = image.Height();
  for (double v : {dx, dy, dw, dh, sx, sy, sw, sh})
    if (!std::isfinite(v)) return;
  if (image.Empty() || dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return;
  // Only the part of the source rectangle inside the picture is drawn, at the place in the
  // destination it maps to.
  double l = std::max(sx, 0.0), t = std::max(sy, 0.0), r = std::min(sx + sw, W), b = std::min(sy + sh, H);
  if (r <= l || b <= t) return;
  // Either factor can be negative, since the destination sizes were tested against zero alone.
  const double kx = dw / sw, ky = dh / sh;
  // With sx = -10, sw = 100, a picture 50 wide and dw = 200, the factor is 2, so the drawn part
  // starts 20 to the right of dx and is 100 wide.
  double ox = C(dx + (l - sx) * kx), oy = C(dy + (t - sy) * ky), ow = C((r - l) * kx), oh = C((b - t) * ky);
  // Only the source rectangle is handed to cairo, so the smoothing filter cannot pull in the pixels
  // around it (a crop shows nothing of what it cuts off). A mirrored picture is cut where the
  // mirror image puts the rectangle.
  const int32_t x0 = int32_t(std::floor(l)), y0 = int32_t(std::floor(t));
  // Fractional edges are widened to whole pixels: 2.5 to 7.2 copies columns 2 to 7. The clip and
  // the x0 - l shift below take the surplus off again.
  const int32_t x1 = int32_t(std::ceil(r)), y1 = int32_t(std::ceil(b));
  // In a picture 100 wide, mirrored columns 10 to 30 are the stored columns 70 to 90.
  const int32_t cx0 = flipX ? int32_t(W) - x1 : x0;
  cairo_surface_t* src = MakeSurface(image, cx0, y0, x1 - x0, y1 - y0);
  if (!src) return;
  cairo_save(Cr());
  cairo_new_path(Cr());
  cairo_rectangle(Cr(), ox, oy, ow, oh);
  cairo_clip(Cr());
  // Read these steps from the last to the first: a copied pixel is shifted by the fraction cut
  // off, scaled, then moved to the destination corner.
  cairo_translate(Cr(), ox, oy);
  cairo_scale(Cr(), kx, ky);
  cairo_translate(Cr(), x0 - l, y0 - t);
  if (flipX) {
    // Mirrors inside the copied part: column u lands at its width minus u.
    cairo_translate(Cr(), x1 - x0, 0);
    cairo_scale(Cr(), -1, 1);
  }
  cairo_set_source_surface(Cr(), src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(Cr()), CAIRO_FILTER_GOOD);
  // Repeats the border pixels outward, so the filter does not fade the picture's edges into
  // transparency. The clip set above keeps the repeated pixels out of the surroundings.
  cairo_pattern_set_extend(cairo_get_source(Cr()), CAIRO_EXTEND_PAD);
  cairo_paint(Cr());
  cairo_restore(Cr());
  cairo_surface_destroy(src);
}

void AaCanvas::MeasureText(const FontFace& face, double pixelSize, std::u16string_view text, double& width,
                           double& height) const {
  double size = std::isfinite(pixelSize) ? std::clamp(pixelSize, 0.0, 100000.0) : 0.0;
  // With 1000 units per em and size 20 the scale is 0.02, so an advance of 500 measures 10 pixels.
  // A bad size or a face without units measures 0 by 0.
  double scale = face.UnitsPerEm() > 0 ? size / face.UnitsPerEm() : 0;
  double w = 0;
  for (char16_t c : text) w += face.CharAdvance(c);
  width = w * scale;
  height = (face.Metrics().WinAscent + face.Metrics().WinDescent) * scale;
}

void AaCanvas::DrawText(const FontFace& face, double pixelSize, std::u16string_view text, double x, double y,
                        uint32_t argb) {
  double size = std::isfinite(pixelSize) ? std::clamp(pixelSize, 0.0, 100000.0) : 0.0;
  if (size <= 0 || face.UnitsPerEm() <= 0 || text.empty()) return;
  double scale = size / face.UnitsPerEm();
  // Glyphs are placed by their baseline, so the ascent is added to the top that the caller gives.
  double baseline = C(y) + face.Metrics().WinAscent * scale;
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(text.size());
  double pos = C(x);
  // Takes one glyph per UTF-16 unit, with no shaping and no fallback face. Positions add up
  // unrounded, in step with MeasureText.
  for (char16_t c : text) {
    uint32_t g = face.GlyphIndex(c);
    glyphs.push_back({g, pos, baseline});
    pos += face.GlyphAdvance(g) * scale;
  }
  cairo_save(Cr());
  SetCairoFont(Cr(), face.CairoFace(), size);
  SetArgb(Cr(), argb);
  cairo_show_glyphs(Cr(), glyphs.data(), int(glyphs.size()));
  cairo_restore(Cr());
}

}  // namespace quarn::os

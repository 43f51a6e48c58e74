/*
 * Draws pen and brush figures, text and bitmaps on an Image32 in the manner of GDI. Lines for
 * which ThinSolidPen() holds are stepped straight into the pixels by PlotLine; other outlines and
 * shapes become a cairo path that Figure() paints and discards, through a mask when the raster
 * mode is not-xor. Text is first turned into a glyph run, by plain lookup, by shaping or from
 * given glyph numbers, and DrawGlyphs then aligns and paints it. Clip and transform are members
 * that Cr() replays into a context made on first use. Direct pixel access is bracketed by a flush
 * and a mark-dirty, because cairo draws on the same memory.
 */
#include "os/draw/dc.h"

#include "os/draw/cairo_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/fonts/shaper.h"

namespace quarn::os {

namespace {

// Four times this value, the bound used for glyph positions and text widths, is 16000000 and still
// fits an int32_t.
constexpr int32_t kCoordLimit = 4000000;
constexpr double kMaxFontPixels = 100000;

// Returns a double, so that differences such as C(right) - C(left) cannot overflow.
double C(int32_t v) { return double(std::clamp(v, -kCoordLimit, kCoordLimit)); }
// The pixel centre of a coordinate.
double P(int32_t v) { return C(v) + 0.5; }

// Bounds just the translation; the other four values are taken as given, so callers pass matrices
// that went through Usable().
void SetMatrix(cairo_t* cr, const TAaMatrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.A, m.B, m.C, m.D, std::clamp(m.E, -double(kCoordLimit), double(kCoordLimit)),
                    std::clamp(m.F, -double(kCoordLimit), double(kCoordLimit)));
  cairo_set_matrix(cr, &cm);
}

// Limits drawing to a rectangle given in a frame, and leaves the context in the identity.
void ClipTo(cairo_t* cr, const TDcRect& rect, const TAaMatrix& frame) {
  SetMatrix(cr, frame);
  // Drops any path in progress, which would otherwise become part of the clip.
  cairo_new_path(cr);
  cairo_rectangle(cr, C(rect.Left), C(rect.Top), C(rect.Right) - C(rect.Left), C(rect.Bottom) - C(rect.Top));
  cairo_clip(cr);
  cairo_identity_matrix(cr);
}

// Limits drawing to the inside of each shape in turn (cairo intersects the clips), in a frame; leaves
// the context in the identity.
void ClipToShapes(cairo_t* cr, const std::vector<TDcClipShape>& shapes, const TAaMatrix& frame) {
  for (const TDcClipShape& shape : shapes) {
    // Set anew for each shape, because every round ends in the identity.
    SetMatrix(cr, frame);
    cairo_new_path(cr);
    for (const std::vector<TDcPoint>& figure : shape.Figures) {
      // A shape left with no points gives an empty path, and clipping to that hides everything.
      if (figure.empty()) continue;
      cairo_move_to(cr, C(figure[0].X), C(figure[0].Y));
      for (size_t i = 1; i < figure.size(); ++i) cairo_line_to(cr, C(figure[i].X), C(figure[i].Y));
      cairo_close_path(cr);
    }
    // Changes the context's own fill rule; Figure() sets the rule again before it paints.
    cairo_set_fill_rule(cr, shape.EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    cairo_identity_matrix(cr);
  }
}

// The top byte is ignored and the colour is opaque.
void SetRgb(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// GDI-style ellipse path through the pixel centres of the bounding rectangle's inner edge.
void EllipsePath(cairo_t* cr, double l, double t, double r, double b) {
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  // A box one pixel wide has both edges on the same centre: left 5 and right 6 give 5.5 and 5.5.
  // Scaling by that zero radius would make the matrix singular and break the context, so a line is
  // drawn instead.
  if (rx <= 0 || ry <= 0) {
    cairo_move_to(cr, l, t);
    cairo_line_to(cr, r, b);
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // Without a new sub-path, cairo_arc would draw a line from the current point to the start of the
  // arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  // Restoring before the caller strokes keeps the pen from being stretched with the circle; the
  // path itself stays.
  cairo_restore(cr);
}

// The ellipse of an arc's bounding box, through the pixel centres of its inner edge as Ellipse
// draws it; the box may come with its corners in either order.
struct TArcEllipse {
  double Cx, Cy, Rx, Ry;
  TArcEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // For a box from 10 to 20 the edges are 10.5 and 19.5, the centre 15 and the radius 4.5.
    double l = P(std::min(left, right)), r = P(std::max(left, right)) - 1;
    double t = P(std::min(top, bottom)), b = P(std::max(top, bottom)) - 1;
    Cx = (l + r) / 2, Cy = (t + b) / 2, Rx = (r - l) / 2, Ry = (b - t) / 2;
  }
  // Must be checked before Angle(), which divides by both radii.
  bool Empty() const { return Rx <= 0 || Ry <= 0; }
  // The angle on the unit circle the ellipse is scaled from of the ray towards (x, y).
  double Angle(int32_t x, int32_t y) const { return std::atan2((P(y) - Cy) / Ry, (P(x) - Cx) / Rx); }
  // The pixel the ellipse passes through at an angle.
  TDcPoint PixelAt(double angle) const {
    // Taking off 0.5 undoes the shift to pixel centres, so 10.5 is pixel 10.
    return {int32_t(std::lround(Cx + Rx * std::cos(angle) - 0.5)),
            int32_t(std::lround(Cy + Ry * std::sin(angle) - 0.5))};
  }
};

// A surrogate pair's code point, or U+FFFD for a lone surrogate; sets the units it took.
char32_t CodePointAt(std::u16string_view text, size_t i, size_t& units) {
  char32_t c = text[i];
  units = 1;
  // The length test comes before the next unit is read, so a high surrogate at the end of the text
  // counts as a lone one.
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    units = 2;
    // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  return c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;
}

double FontPixels(const TDcFont& font) {
  double size = font.PixelSize;
  if (!(size > 0)) return 0;  // zero, negative and NaN sizes draw nothing
  return std::min(size, kMaxFontPixels);
}

}  // namespace

// Returns a * b / c rounded to nearest, halves away from zero. A zero divisor or a result outside
// int32_t gives -1, which can also be a genuine result, so callers cannot tell the two apart.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t p = int64_t(a) * int64_t(b);
  bool negative = (p < 0) != (c < 0);
  // Works on magnitudes so that both signs round alike; negating p + 1 and adding 1 afterwards
  // cannot overflow even for the lowest int64_t.
  uint64_t ap = p < 0 ? uint64_t(-(p + 1)) + 1 : uint64_t(p);
  uint64_t ac = c < 0 ? uint64_t(-(int64_t(c))) : uint64_t(c);
  // Half the divisor is added before dividing: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2
  // gives -4.
  uint64_t q = (ap + ac / 2) / ac;
  // The negative side reaches one further, because -2147483648 is representable and 2147483648 is
  // not.
  if (q > (negative ? uint64_t(1) << 31 : uint64_t(std::numeric_limits<int32_t>::max()))) return -1;
  return negative ? int32_t(-int64_t(q)) : int32_t(q);
}

// For 90 degrees about (10, 10) the rotation takes the point (20, 10) to (10, 20), from right of
// the centre to below it, so positive angles turn clockwise on the screen.
TAaMatrix TAaMatrix::RotatedAbout(double cx, double cy, double degrees) const {
  // Rotation R about (cx, cy) applied first, then this transform: M' = M * T(c) * R * T(-c).
  double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
  // R about c as an affine map: x' = c x - s y + (cx - c cx + s cy), y' = s x + c y + (cy - s cx - c cy).
  double ra = c, rb = s, rc = -s, rd = c, re = cx - c * cx + s * cy, rf = cy - s * cx - c * cy;
  // The fields map x' = A x + C y + E and y' = B x + D y + F, so this is the matrix product
  // written out.
  TAaMatrix m;
  m.A = A * ra + C * rb;
  m.B = B * ra + D * rb;
  m.C = A * rc + C * rd;
  m.D = B * rc + D * rd;
  m.E = A * re + C * rf + E;
  m.F = B * re + D * rf + F;
  return m;
}

TAaMatrix TAaMatrix::Usable() const {
  const double det = A * D - B * C;
  // A determinant near zero means that the matrix flattens the plane and cannot be inverted, which
  // cairo needs. Scaling by 0.0000001 both ways gives 1e-14 and is replaced by a default matrix,
  // while a mirror image has a negative determinant and passes because of fabs.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(E) || !std::isfinite(F)) return {};
  return *this;
}

// One line of glyphs ready to paint. Glyphs and Positions run in parallel; Faces and Rises are
// either empty or of the same length, and DrawGlyphs indexes them on that assumption.
struct Dc::TGlyphRun {
  std::vector<uint32_t> Glyphs;
  // Each glyph's face when some are the fallback's (empty: all the font's) and each glyph's
  // offset down from the baseline when shaped.
  std::vector<const FontFace*> Faces;
  std::vector<int32_t> Rises;
  std::vector<int32_t> Positions;  // x of each glyph relative to the reference point
  // The room the text takes, used for alignment, background, underline and the moved current
  // position. With given advances it is their sum, whatever the glyphs themselves measure.
  int32_t Width = 0;
};

// Holds a reference, so the target must outlive the Dc.
Dc::Dc(Image32& target) : FTarget(target) {}

Dc::~Dc() {
  if (FCr) cairo_destroy(FCr);
}

// The clip helpers leave the context in the identity, so the transform comes last. It also sets
// the antialiasing mode, and it needs FCr to be assigned already, since SetTransform returns early
// without a context.
cairo_t* Dc::Cr() {
  if (FCr) return FCr;
  FCr = cairo_create(FTarget.Surface());
  if (FClip) ClipTo(FCr, *FClip, FClipFrame);
  ClipToShapes(FCr, FClipShapes, FClipFrame);
  SetTransform(FMatrix);
  return FCr;
}

void Dc::SetTransform(const TAaMatrix& matrix) {
  FMatrix = matrix.Usable();
  if (!FCr) return;
  // The path under construction lies in the picture's pixels inside cairo: a new transform keeps it.
  SetMatrix(FCr, FMatrix);
  // Figures are aliased on the pixel grid; turned by other than quarter turns they have no grid to
  // keep to and are smoothed as the turned pictures beside them are. Text sets its own
  // antialiasing through its font options.
  const bool square = (FMatrix.B == 0 && FMatrix.C == 0) || (FMatrix.A == 0 && FMatrix.D == 0);
  cairo_set_antialias(FCr, square ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GOOD);
}

// Takes the rectangle in the transform of this moment; later transforms do not move the clip.
void Dc::SetClipRect(const std::optional<TDcRect>& rect) { SetClipRect(rect, FMatrix); }

void Dc::SetClipRect(const std::optional<TDcRect>& rect, const TAaMatrix& frame) {
  FClip = rect;
  FClipFrame = frame.Usable();
  // A new rectangle also drops the shapes, so they have to be set after it.
  FClipShapes.clear();
  if (!FCr) return;
  cairo_identity_matrix(FCr);
  // Needed because cairo_clip can only narrow what is in force.
  cairo_reset_clip(FCr);
  if (rect) ClipTo(FCr, *rect, FClipFrame);
  SetMatrix(FCr, FMatrix);
}

void Dc::SetClipShapes(std::vector<TDcClipShape> shapes) {
  // Setting the same shapes again costs no rebuild of the clip.
  if (shapes == FClipShapes) return;
  if (!FClipShapes.empty()) {
    // Shapes only narrow a clip: the rectangle comes back before the new ones narrow it.
    const std::optional<TDcRect> rect = FClip;
    SetClipRect(rect, FClipFrame);
  }
  FClipShapes = std::move(shapes);
  if (!FCr) return;
  // The shapes are read in the frame stored with the rectangle, not in the current transform,
  // which is put back afterwards.
  ClipToShapes(FCr, FClipShapes, FClipFrame);
  SetMatrix(FCr, FMatrix);
}

// Combines the colour with the picture wherever the mask is set; the mask must be as large as the
// picture. A black colour inverts a pixel (white turns black), a white one leaves it alone, and
// applying the same colour twice restores the original, which suits outlines that are erased by
// being drawn again.
void Dc::ApplyNotXor(cairo_t* maskContext, uint32_t color) {
  cairo_surface_t* mask = cairo_get_target(maskContext);
  // Both surfaces are flushed so that pending cairo drawing is in memory before it is read.
  cairo_surface_flush(mask);
  cairo_surface_flush(FTarget.Surface());
  const uint8_t* m = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  uint8_t* bytes = FTarget.Bytes();
  for (int32_t y = 0; y < FTarget.Height(); ++y) {
    const uint8_t* row = m + size_t(y) * size_t(stride);
    auto* px = reinterpret_cast<uint32_t*>(bytes + size_t(y) * size_t(FTarget.Stride()));
    for (int32_t x = 0; x < FTarget.Width(); ++x)
      if (row[x]) px[x] = 0xFF000000u | (~(color ^ px[x]) & 0xFFFFFF);
  }
  cairo_surface_mark_dirty(FTarget.Surface());
}

// Paints the path now in the context with the current brush and pen, then discards it, so that the
// next figure starts from an empty path. With a null brush and a null pen the path is merely
// dropped.
void Dc::Figure(bool fill, bool stroke, bool evenOdd) {
  bool doFill = fill && !FNullBrush;
  bool doStroke = stroke && FPen.Style != dpsNull;
  cairo_set_fill_rule(Cr(), evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  // Width 0 draws as 1.
  double width = std::clamp(FPen.Width, 1, 10000);
  cairo_set_line_width(Cr(), width);
  cairo_set_line_cap(Cr(), CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(Cr(), CAIRO_LINE_JOIN_MITER);
  // Dash lengths are fixed and do not grow with the pen width: 18 drawn, 6 skipped.
  static const double kDash[] = {18, 6};
  static const double kDot[] = {3, 3};
  if (FPen.Style == dpsDash)
    cairo_set_dash(Cr(), kDash, 2, 0);
  else if (FPen.Style == dpsDot)
    cairo_set_dash(Cr(), kDot, 2, 0);
  else
    cairo_set_dash(Cr(), nullptr, 0, 0);
  if (FRop2 == dr2CopyPen) {
    // The fill goes first so that the outline lies on top of it.
    if (doFill) {
      SetRgb(Cr(), FBrushColor);
      cairo_fill_preserve(Cr());
    }
    if (doStroke) {
      SetRgb(Cr(), FPen.Color);
      cairo_stroke_preserve(Cr());
    }
    cairo_new_path(Cr());
    return;
  }
  // Not-xor: the figure becomes a mask of the pixels it covers, which are then combined with the
  // pen or brush colour one by one; cairo has no such operator.
  cairo_path_t* path = cairo_copy_path(Cr());
  cairo_new_path(Cr());
  // One byte of coverage for each pixel of the picture.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, FTarget.Width(), FTarget.Height());
  cairo_t* mc = cairo_create(mask);
  cairo_set_antialias(mc, CAIRO_ANTIALIAS_NONE);
  // ApplyNotXor writes to memory, where the clip of the main context has no effect, so the mask
  // itself must be clipped.
  if (FClip) ClipTo(mc, *FClip, FClipFrame);
  ClipToShapes(mc, FClipShapes, FClipFrame);
  // The copied path is in the context's coordinates.
  SetMatrix(mc, FMatrix);
  cairo_set_fill_rule(mc, cairo_get_fill_rule(Cr()));
  cairo_set_line_width(mc, width);
  cairo_set_line_cap(mc, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(mc, CAIRO_LINE_JOIN_MITER);
  {
    // Takes the dashes back from the main context, so both raster modes use the pattern chosen
    // above.
    int dashes = cairo_get_dash_count(Cr());
    std::vector<double> d(size_t(std::max(dashes, 0)));
    double offset = 0;
    if (dashes > 0) cairo_get_dash(Cr(), d.data(), &offset);
    cairo_set_dash(mc, d.data(), dashes, offset);
  }
  auto pass = [&](bool strokePass, uint32_t color) {
    cairo_save(mc);
    // Empties the mask before each pass; otherwise the filled pixels would be combined again with
    // the pen colour. The save and restore put the normal operator back for the drawing.
    cairo_set_operator(mc, CAIRO_OPERATOR_CLEAR);
    cairo_paint(mc);
    cairo_restore(mc);
    cairo_new_path(mc);
    cairo_append_path(mc, path);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    if (strokePass)
      cairo_stroke(mc);
    else
      cairo_fill(mc);
    ApplyNotXor(mc, color);
  };
  // Where outline and fill overlap, a pixel is combined with both colours, one after the other.
  if (doFill) pass(false, FBrushColor);
  if (doStroke) pass(true, FPen.Color);
  cairo_destroy(mc);
  cairo_surface_destroy(mask);
  cairo_path_destroy(path);
}

// One-pixel solid lines are stepped pixel by pixel from the start point, the end point left out,
// whichever way they run (cairo's rasteriser would leave out the bottom or right end instead).
void Dc::PlotLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // The visible box is compared with picture pixels directly, using the clip rectangle's numbers
  // as they stand, which is why callers ask ThinSolidPen() before coming here.
  int64_t l = 0, t = 0, r = FTarget.Width(), b = FTarget.Height();
  if (FClip) {
    l = std::max<int64_t>(l, FClip->Left);
    t = std::max<int64_t>(t, FClip->Top);
    r = std::min<int64_t>(r, FClip->Right);
    b = std::min<int64_t>(b, FClip->Bottom);
  }
  int64_t X0 = std::clamp(x0, -kCoordLimit, kCoordLimit), Y0 = std::clamp(y0, -kCoordLimit, kCoordLimit);
  int64_t X1 = std::clamp(x1, -kCoordLimit, kCoordLimit), Y1 = std::clamp(y1, -kCoordLimit, kCoordLimit);
  int64_t dx = std::abs(X1 - X0), dy = -std::abs(Y1 - Y0);
  int64_t sx = X0 < X1 ? 1 : -1, sy = Y0 < Y1 ? 1 : -1;
  // A line far outside the picture costs nothing: stop once it has left the visible box for good.
  if (std::max(X0, X1) < l || std::min(X0, X1) >= r || std::max(Y0, Y1) < t || std::min(Y0, Y1) >= b) return;
  // cairo's pending drawing must reach memory first, because not-xor reads the pixels under the
  // line.
  cairo_surface_flush(FTarget.Surface());
  uint8_t* bytes = FTarget.Bytes();
  const uint32_t colour = FPen.Color & 0xFFFFFF;
  // Bresenham's error term, with dy held negative. From (0, 0) to (3, 1) it starts at 3 - 1 = 2,
  // and the loop plots (0, 0), (1, 0) and (2, 1), then stops at (3, 1) without plotting it.
  int64_t err = dx + dy;
  int64_t x = X0, y = Y0;
  // A line that ends where it starts draws nothing.
  while (x != X1 || y != Y1) {
    if (x >= l && x < r && y >= t && y < b) {
      auto* px = reinterpret_cast<uint32_t*>(bytes + size_t(y) * size_t(FTarget.Stride())) + x;
      *px = 0xFF000000u | (FRop2 == dr2NotXorPen ? ~(colour ^ *px) & 0xFFFFFF : colour);
    } else if ((sx > 0 ? x >= r : x < l) || (sy > 0 ? y >= b : y < t)) {
      // Each coordinate moves in one direction, so a line past the far edge cannot come back. A
      // line that has not reached the box yet keeps stepping.
      break;
    }
    int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  cairo_surface_mark_dirty(FTarget.Surface());
}

// Both routes move the current position to the end point, even if nothing of the line was visible.
void Dc::LineTo(int32_t x, int32_t y) {
  if (ThinSolidPen()) {
    PlotLine(FCurrent.X, FCurrent.Y, x, y);
    FCurrent = {x, y};
    return;
  }
  cairo_move_to(Cr(), P(FCurrent.X), P(FCurrent.Y));
  cairo_line_to(Cr(), P(x), P(y));
  Figure(false, true);
  FCurrent = {x, y};
}

void Dc::Polyline(const std::vector<TDcPoint>& points) {
  if (points.size() < 2) return;
  if (ThinSolidPen()) {
    // Each piece leaves out its end pixel and the next piece plots it as its start. Corners are
    // thus touched once, which matters in not-xor mode, where a second touch would undo the first.
    // The current position stays as it was.
    for (size_t i = 1; i < points.size(); ++i)
      PlotLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
    return;
  }
  cairo_move_to(Cr(), P(points[0].X), P(points[0].Y));
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(Cr(), P(points[i].X), P(points[i].Y));
  Figure(false, true);
}

void Dc::Polygon(const std::vector<TDcPoint>& points) {
  if (points.size() < 2) return;
  cairo_move_to(Cr(), P(points[0].X), P(points[0].Y));
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(Cr(), P(points[i].X), P(points[i].Y));
  cairo_close_path(Cr());
  Figure(true, true);
}

void Dc::PolyBezier(const std::vector<TDcPoint>& points) {
  // Needs a start point and three more for each curve: 4, 7, 10 and so on. Other counts draw
  // nothing.
  if (points.size() < 4 || (points.size() - 1) % 3 != 0) return;
  cairo_move_to(Cr(), P(points[0].X), P(points[0].Y));
  for (size_t i = 1; i + 2 < points.size(); i += 3)
    cairo_curve_to(Cr(), P(points[i].X), P(points[i].Y), P(points[i + 1].X), P(points[i + 1].Y),
                   P(points[i + 2].X), P(points[i + 2].Y));
  Figure(false, true);
}

void Dc::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (int64_t(right) - left < 1 || int64_t(bottom) - top < 1) return;
  // The brush covers the whole rectangle; the pen's outline runs through the pixel centres of its
  // outer row and column of pixels.
  if (!FNullBrush) {
    // Fill and outline use different paths, so Figure() is called once for each.
    cairo_rectangle(Cr(), C(left), C(top), C(right) - C(left), C(bottom) - C(top));
    Figure(true, false);
  }
  // For left 0 and right 10 the brush covers pixels 0 to 9 and the outline runs from 0.5 to 9.5,
  // hence the 1 taken off.
  cairo_rectangle(Cr(), P(left), P(top), C(right) - C(left) - 1, C(bottom) - C(top) - 1);
  Figure(false, true);
}

void Dc::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  double l = P(left), t = P(top), r = P(right) - 1, b = P(bottom) - 1;
  if (r <= l || b <= t) return;
  // The sizes given are the full width and height of the corner ellipse, so they are halved, then
  // held to half the box: with edges at 0.5 and 9.5, a width of 20 gives a radius of 4.5.
  double rx = std::min(std::abs(double(width)) / 2, (r - l) / 2),
         ry = std::min(std::abs(double(height)) / 2, (b - t) / 2);
  // Square corners take their own route, since scaling by a zero radius would break the context.
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(Cr(), l, t, r - l, b - t);
  } else {
    auto corner = [&](double cx, double cy, double a1, double a2) {
      cairo_save(Cr());
      cairo_translate(Cr(), cx, cy);
      cairo_scale(Cr(), rx, ry);
      cairo_arc(Cr(), 0, 0, 1, a1, a2);
      cairo_restore(Cr());
    };
    cairo_new_sub_path(Cr());
    // The corners run clockwise from the top right, and cairo_arc itself joins each one to the
    // last with a straight edge.
    corner(r - rx, t + ry, -M_PI / 2, 0);
    corner(r - rx, b - ry, 0, M_PI / 2);
    corner(l + rx, b - ry, M_PI / 2, M_PI);
    corner(l + rx, t + ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(Cr());
  }
  Figure(true, true);
}

void Dc::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (int64_t(right) - left < 1 || int64_t(bottom) - top < 1) return;
  EllipsePath(Cr(), P(left), P(top), P(right) - 1, P(bottom) - 1);
  Figure(true, true);
}

void Dc::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,
             int32_t ye) {
  TArcEllipse e(left, top, right, bottom);
  // Also guards the divisions in Angle().
  if (e.Empty()) return;
  // Counter-clockwise on the screen is decreasing angle with y pointing down.
  double a1 = e.Angle(xs, ys);
  double a2 = e.Angle(xe, ye);
  // cairo_arc_negative runs towards smaller angles, so the end is put below the start. From 0 to
  // 90 degrees the end becomes -270, a sweep of 270 degrees; equal angles give the whole ellipse.
  if (a2 >= a1) a2 -= 2 * M_PI;
  cairo_save(Cr());
  cairo_translate(Cr(), e.Cx, e.Cy);
  cairo_scale(Cr(), e.Rx, e.Ry);
  cairo_new_sub_path(Cr());
  cairo_arc_negative(Cr(), 0, 0, 1, a1, a2);
  cairo_restore(Cr());
  Figure(false, true);
}

void Dc::ArcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,
               int32_t ye) {
  TArcEllipse e(left, top, right, bottom);
  if (e.Empty()) return;
  // The connecting line ends on the pixel where the ellipse meets the start ray, not at the point
  // given, which may lie far from the ellipse.
  TDcPoint start = e.PixelAt(e.Angle(xs, ys));
  if (ThinSolidPen()) {
    PlotLine(FCurrent.X, FCurrent.Y, start.X, start.Y);
  } else {
    cairo_move_to(Cr(), P(FCurrent.X), P(FCurrent.Y));
    cairo_line_to(Cr(), P(start.X), P(start.Y));
    Figure(false, true);
  }
  Arc(left, top, right, bottom, xs, ys, xe, ye);
  // Ends on the arc's last pixel, so a following LineTo or ArcTo continues from there. With an
  // empty box the position is left unchanged.
  FCurrent = e.PixelAt(e.Angle(xe, ye));
}

// Ignores the pen, the brush and the raster mode; the corners may come in either order.
void Dc::FillRect(const TDcRect& rect, uint32_t color) {
  double l = C(std::min(rect.Left, rect.Right)), r = C(std::max(rect.Left, rect.Right));
  double t = C(std::min(rect.Top, rect.Bottom)), b = C(std::max(rect.Top, rect.Bottom));
  if (r <= l || b <= t) return;
  cairo_rectangle(Cr(), l, t, r - l, b - t);
  SetRgb(Cr(), color);
  cairo_fill(Cr());
}

// With no font selected, falls back to a default face at 13 pixels, opened on first need and then
// kept.
const TDcFont& Dc::CurrentFont() {
  if (FFont.Face) return FFont;
  if (!FDefaultFont.Face) {
    FDefaultFont.Face = FontFace::Open(ResolveFont(TFontRequest{}));
    FDefaultFont.PixelSize = 13;
  }
  return FDefaultFont;
}

bool Dc::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TDcRect* rect, std::u16string_view text,
                    std::span<const int32_t> advances) {
  if (options & dtoGlyphIndex) {
    // With this option the 16-bit units are glyph numbers and not characters.
    std::vector<uint32_t> glyphs(text.begin(), text.end());
    return ExtTextOutGlyphs(x, y, options, rect, glyphs, advances);
  }
  // One advance is expected for each UTF-16 unit; with fewer, nothing is drawn.
  if (!advances.empty() && advances.size() < text.size()) return false;
  const TDcFont& font = CurrentFont();
  const FontFace& face = *font.Face;
  TGlyphRun run;
  const bool rtl = options & dtoRtlReading;
  // ShapedRun returns false before it has touched the run, so the plain route below can start with
  // it empty.
  if ((rtl || Shaper::MayNeedShaping(text)) && ShapedRun(face, FontPixels(font), text, advances, run, rtl)) {
    DrawGlyphs(x, y, options, rect, run);
    return true;
  }
  run.Glyphs.reserve(text.size());
  run.Positions.reserve(text.size());
  // Given advances are whole pixels and add up in pos. Measured ones add up unrounded in running,
  // so rounding errors do not pile up: three advances of 6.4 end at 6, 13 and 19, not 6, 12 and
  // 18.
  int64_t pos = 0;
  double running = 0;
  bool mixed = false;
  for (size_t i = 0; i < text.size();) {
    size_t units = 1;
    char32_t cp = CodePointAt(text, i, units);
    uint32_t glyph = face.GlyphIndex(cp);
    const FontFace* use = &face;
    if (Shaper::IsDefaultIgnorable(cp)) {
      // Shows nothing and takes the room it was measured with (none).
      if (!advances.empty())
        for (size_t k = 0; k < units; ++k) pos += advances[i + k];
      i += units;
      continue;
    }
    if (glyph == 0) {
      // A character the font lacks prints in the catalog face that covers it; one no face covers
      // prints as the replacement character.
      use = face.FaceFor(cp);
      // Reassigns cp, so that the glyph lookup below asks for the replacement character too.
      if (!use) use = face.FaceFor(cp = 0xFFFD);
      if (!use) use = &face;
      glyph = use->GlyphIndex(cp);
      if (use != &face && !mixed) {
        // Faces stays empty until the first fallback glyph; the glyphs before it are then credited
        // to the font, so that the list matches Glyphs from there on.
        run.Faces.assign(run.Glyphs.size(), &face);
        mixed = true;
      }
    }
    if (mixed) run.Faces.push_back(use);
    run.Glyphs.push_back(glyph);
    run.Positions.push_back(int32_t(std::clamp<int64_t>(pos, -kCoordLimit * 4LL, kCoordLimit * 4LL)));
    if (!advances.empty()) {
      // A surrogate pair makes one glyph, which takes the advances of both units.
      for (size_t k = 0; k < units; ++k) pos += advances[i + k];
    } else {
      running += use->GlyphAdvance(glyph) * FontPixels(font) / use->UnitsPerEm();
      pos = std::llround(running);
    }
    i += units;
  }
  run.Width = int32_t(std::clamp<int64_t>(pos, -kCoordLimit * 4LL, kCoordLimit * 4LL));
  DrawGlyphs(x, y, options, rect, run);
  return true;
}

bool Dc::ShapedRun(const FontFace& face, double pixels, std::u16string_view text,
                   std::span<const int32_t> advances, TGlyphRun& run, bool rtl) {
  // Complex and right-to-left text is shaped and put in display order, each part in the face that
  // has its characters; the glyphs take the shaper's positions, each blank widened by the break
  // extra, the text the room it was measured with.
  Shaper shaper;
  std::vector<Shaper::TFaceRun> parts;
  shaper.ShapeWithFallback(face, text, rtl ? bdRightToLeft : bdAuto, parts);
  // An odd embedding level means right-to-left. When no part is complex or right-to-left, the
  // caller's simpler route does the work.
  if (!std::any_of(parts.begin(), parts.end(),
                   [](const Shaper::TFaceRun& p) { return p.Item.Complex || (p.Item.Level & 1); }))
    return false;
  // Runs on through all the parts in unrounded pixels; just the stored positions are rounded.
  double pen = 0;
  for (const Shaper::TFaceRun& part : parts) {
    const double s = pixels / part.Face->UnitsPerEm();
    const TShapedGlyphs& g = part.Glyphs;
    for (size_t k = 0; k < g.Glyphs.size(); ++k) {
      run.Glyphs.push_back(g.Glyphs[k]);
      run.Faces.push_back(part.Face);
      run.Positions.push_back(int32_t(
          std::clamp<double>(std::round(pen + g.XOffsets[k] * s), -kCoordLimit * 4.0, kCoordLimit * 4.0)));
      // Font offsets point up and picture coordinates down, hence the sign.
      run.Rises.push_back(
          int32_t(std::clamp<double>(std::round(-g.YOffsets[k] * s), -kCoordLimit, kCoordLimit)));
      pen += g.Advances[k] * s;
      const int32_t c = k < g.Clusters.size() ? g.Clusters[k] : -1;
      // A cluster is the index of the character a glyph came from. Comparing it with the previous
      // glyph's adds the extra once for a blank, even if several glyphs stand for it.
      if (FBreakExtra > 0 && c >= 0 && size_t(c) < text.size() && text[size_t(c)] == u' ' &&
          (k == 0 || g.Clusters[k - 1] != c))
        pen += FBreakExtra;
    }
  }
  int64_t width = 0;
  if (advances.size() >= text.size())
    for (size_t i = 0; i < text.size(); ++i) width += advances[i];
  else
    width = std::llround(pen);
  run.Width = int32_t(std::clamp<int64_t>(width, -kCoordLimit * 4LL, kCoordLimit * 4LL));
  return true;
}

// Draws glyph numbers in the current font alone, with no shaping, fallback or skipped characters.
// It needs one advance per glyph, or none, and positions them as ExtTextOut does.
bool Dc::ExtTextOutGlyphs(int32_t x, int32_t y, uint32_t options, const TDcRect* rect,
                          std::span<const uint32_t> glyphs, std::span<const int32_t> advances) {
  if (!advances.empty() && advances.size() < glyphs.size()) return false;
  const TDcFont& font = CurrentFont();
  double scale = FontPixels(font) / font.Face->UnitsPerEm();
  TGlyphRun run;
  run.Glyphs.assign(glyphs.begin(), glyphs.end());
  run.Positions.reserve(glyphs.size());
  int64_t pos = 0;
  double running = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    run.Positions.push_back(int32_t(std::clamp<int64_t>(pos, -kCoordLimit * 4LL, kCoordLimit * 4LL)));
    if (!advances.empty()) {
      pos += advances[i];
    } else {
      running += font.Face->GlyphAdvance(glyphs[i]) * scale;
      pos = std::llround(running);
    }
  }
  run.Width = int32_t(std::clamp<int64_t>(pos, -kCoordLimit * 4LL, kCoordLimit * 4LL));
  DrawGlyphs(x, y, options, rect, run);
  return true;
}

// Measures with the same fallback choices as the plain route of ExtTextOut and rounds once at the
// end. Shaping and the extra for blanks play no part here.
int32_t Dc::TextWidth(std::u16string_view text) {
  const TDcFont& font = CurrentFont();
  double scale = FontPixels(font) / font.Face->UnitsPerEm();
  double running = 0;
  for (size_t i = 0; i < text.size();) {
    size_t units = 1;
    char32_t cp = CodePointAt(text, i, units);
    i += units;
    if (Shaper::IsDefaultIgnorable(cp)) continue;
    const FontFace* use = font.Face->GlyphIndex(cp) != 0 ? font.Face.get() : font.Face->FaceFor(cp);
    if (!use) use = font.Face->FaceFor(cp = 0xFFFD);
    if (!use || use == font.Face.get())
      running += font.Face->CharAdvance(cp) * scale;
    else
      running += use->CharAdvance(cp) * FontPixels(font) / use->UnitsPerEm();
  }
  return int32_t(std::min<double>(std::llround(running), kCoordLimit * 4.0));
}

void Dc::DrawGlyphs(int32_t x, int32_t y, uint32_t options, const TDcRect* rect, TGlyphRun& run) {
  const TDcFont& font = CurrentFont();
  const FontFace& face = *font.Face;
  double size = FontPixels(font);
  double scale = size / face.UnitsPerEm();
  const TFaceMetrics& m = face.Metrics();
  int32_t ascent = int32_t(std::lround(m.WinAscent * scale));
  int32_t descent = int32_t(std::lround(m.WinDescent * scale));
  // In this mode the point passed in is ignored and the text starts at the current position.
  if (FTextAlign & dtaUpdateCP) {
    x = FCurrent.X;
    y = FCurrent.Y;
  }
  int64_t left = x;
  // The centre value is compared as a whole mask and before dtaRight, so flags that share bits are
  // still told apart; the baseline test below works the same way. Centred on 100, a run 41 wide
  // starts at 80.
  if ((FTextAlign & dtaCenter) == dtaCenter)
    left -= run.Width / 2;
  else if (FTextAlign & dtaRight)
    left -= run.Width;
  // With y = 20, ascent 12 and descent 3, the baseline is 20, 17 or 32 for baseline, bottom and
  // top alignment.
  int64_t baseline = y;
  if ((FTextAlign & dtaBaseline) == dtaBaseline)
    baseline = y;
  else if (FTextAlign & dtaBottom)
    baseline = int64_t(y) - descent;
  else
    baseline = int64_t(y) + ascent;
  if (FTextAlign & dtaUpdateCP)
    FCurrent.X = int32_t(std::clamp<int64_t>(int64_t(x) + run.Width, -kCoordLimit, kCoordLimit));

  cairo_save(Cr());
  // A given rectangle is filled whatever the background mode; otherwise an opaque mode fills just
  // the line box of the text.
  if (options & dtoOpaque && rect) {
    FillRect(*rect, FBkColor);
  } else if (FBkMode == dbkOpaque && run.Width > 0) {
    FillRect({int32_t(std::clamp<int64_t>(left, -kCoordLimit, kCoordLimit)),
              int32_t(std::clamp<int64_t>(baseline - ascent, -kCoordLimit, kCoordLimit)),
              int32_t(std::clamp<int64_t>(left + run.Width, -kCoordLimit, kCoordLimit)),
              int32_t(std::clamp<int64_t>(baseline + descent, -kCoordLimit, kCoordLimit))},
             FBkColor);
  }
  if (options & dtoClipped && rect) {
    cairo_rectangle(Cr(), C(rect->Left), C(rect->Top), C(rect->Right) - C(rect->Left),
                    C(rect->Bottom) - C(rect->Top));
    cairo_clip(Cr());
  }
  // At size 0 no glyphs or lines are drawn, but the background and the move of the current
  // position have already happened.
  if (size > 0) {
    SetCairoFont(Cr(), face.CairoFace(), size);
    SetRgb(Cr(), FTextColor);
    // Only the glyphs that can reach the visible area go to cairo: a megabyte of text on one line
    // is mostly outside it.
    double x1, y1, x2, y2;
    cairo_clip_extents(Cr(), &x1, &y1, &x2, &y2);
    // Glyphs can reach well beyond their origin, so the test allows four font sizes each way, 82
    // pixels at size 20.
    double margin = 4 * size + 2;
    double by = C(int32_t(std::clamp<int64_t>(baseline, -kCoordLimit, kCoordLimit)));
    if (by + margin >= y1 && by - margin <= y2) {
      // The font's glyphs first, then those of each fallback face with that face selected.
      std::vector<const FontFace*> faces{&face};
      for (const FontFace* f : run.Faces)
        if (std::find(faces.begin(), faces.end(), f) == faces.end()) faces.push_back(f);
      std::vector<cairo_glyph_t> glyphs;
      for (const FontFace* f : faces) {
        glyphs.clear();
        for (size_t i = 0; i < run.Glyphs.size(); ++i) {
          if ((run.Faces.empty() ? &face : run.Faces[i]) != f) continue;
          double gx = double(left + run.Positions[i]);
          if (gx + margin < x1 || gx - margin > x2) continue;
          glyphs.push_back({run.Glyphs[i], gx, run.Rises.empty() ? by : by + run.Rises[i]});
        }
        if (glyphs.empty()) continue;
        // Swaps the face alone; size and options stay, and the font's own face is put back after
        // the glyphs.
        if (f != &face) cairo_set_font_face(Cr(), f->CairoFace());
        cairo_show_glyphs(Cr(), glyphs.data(), int(glyphs.size()));
        if (f != &face) cairo_set_font_face(Cr(), face.CairoFace());
      }
    }
    // Positions are font units above the baseline: -100 at a scale of 0.02 puts the line's top 2
    // pixels below it. The thickness is at least one pixel, so lines do not vanish at small sizes.
    auto line = [&](int32_t position, int32_t thickness) {
      int32_t top =
          int32_t(std::clamp<int64_t>(baseline - std::lround(position * scale), -kCoordLimit, kCoordLimit));
      int32_t h = std::max<int32_t>(1, int32_t(std::lround(thickness * scale)));
      FillRect({int32_t(std::clamp<int64_t>(left, -kCoordLimit, kCoordLimit)), top,
                int32_t(std::clamp<int64_t>(left + run.Width, -kCoordLimit, kCoordLimit)), top + h},
               FTextColor);
    };
    if (font.Underline) line(m.UnderlinePosition, m.UnderlineThickness);
    if (font.StrikeOut)
      line(m.StrikeoutPosition ? m.StrikeoutPosition : m.WinAscent / 3,
           m.StrikeoutSize ? m.StrikeoutSize : m.UnderlineThickness);
  }
  cairo_restore(Cr());
}

void Dc::StretchBlt(const TDcRect& dest, const Image32& source, const TDcRect& sourceRect, bool halftone) {
  double dw = C(dest.Right) - C(dest.Left), dh = C(dest.Bottom) - C(dest.Top);
  double sw = C(sourceRect.Right) - C(sourceRect.Left), sh = C(sourceRect.Bottom) - C(sourceRect.Top);
  // Negative extents pass this test; a destination given from right to left draws mirrored.
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
  cairo_surface_t* src = source.Surface();
  cairo_surface_t* copy = nullptr;
  if (&source == &FTarget) {
    // Copying within one picture: read from a snapshot so overlapping areas are not read back.
    copy = cairo_surface_create_similar_image(src, CAIRO_FORMAT_ARGB32, source.Width(), source.Height());
    cairo_t* c = cairo_create(copy);
    cairo_set_source_surface(c, src, 0, 0);
    cairo_paint(c);
    cairo_destroy(c);
    src = copy;
  }
  cairo_surface_flush(src);
  cairo_save(Cr());
  // Maps the source rectangle onto the destination: with source 10 to 20 and destination 100 to
  // 130 the scale is 3, so source x 12 lands at 106. The path is then given in source coordinates.
  cairo_translate(Cr(), C(dest.Left), C(dest.Top));
  cairo_scale(Cr(), dw / sw, dh / sh);
  cairo_translate(Cr(), -C(sourceRect.Left), -C(sourceRect.Top));
  cairo_set_source_surface(Cr(), src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(Cr()), halftone ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // Repeats the border pixels, so that smoothing does not blend the picture's edges with
  // transparency.
  cairo_pattern_set_extend(cairo_get_source(Cr()), CAIRO_EXTEND_PAD);
  cairo_rectangle(Cr(), C(sourceRect.Left), C(sourceRect.Top), sw, sh);
  cairo_fill(Cr());
  cairo_restore(Cr());
  if (copy) cairo_surface_destroy(copy);
}

void Dc::AlphaBlend(const TDcRect& dest, const TPixelBuffer& source, const TDcRect& sourceRect,
                    uint8_t alpha) {
  // The source rectangle is cut to the picture, which also keeps the row reads below in bounds.
  // What remains is scaled to the whole destination.
  int32_t sl = std::clamp(sourceRect.Left, 0, source.Width()),
          sr = std::clamp(sourceRect.Right, 0, source.Width());
  int32_t st = std::clamp(sourceRect.Top, 0, source.Height()),
          sb = std::clamp(sourceRect.Bottom, 0, source.Height());
  double dw = C(dest.Right) - C(dest.Left), dh = C(dest.Bottom) - C(dest.Top);
  if (sr <= sl || sb <= st || dw == 0 || dh == 0 || alpha == 0) return;
  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sr - sl, sb - st);
  if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(src);
    return;
  }
  uint8_t* data = cairo_image_surface_get_data(src);
  int stride = cairo_image_surface_get_stride(src);
  for (int32_t y = st; y < sb; ++y) {
    const uint32_t* row = source.Row(y);
    auto* out = reinterpret_cast<uint32_t*>(data + size_t(y - st) * size_t(stride));
    for (int32_t x = sl; x < sr; ++x) {
      uint32_t p = row[x], a = AlphaOf(p);
      // cairo expects colours already multiplied by alpha; the 127 rounds to nearest, so 200 at
      // alpha 128 gives 100.
      auto pm = [a](uint32_t c) { return uint8_t((c * a + 127) / 255); };
      out[x - sl] = MakeArgb(uint8_t(a), pm(RedOf(p)), pm(GreenOf(p)), pm(BlueOf(p)));
    }
  }
  cairo_surface_mark_dirty(src);
  cairo_save(Cr());
  cairo_rectangle(Cr(), C(dest.Left), C(dest.Top), dw, dh);
  // cairo_paint_with_alpha covers the whole clip and the padded source has no end, so this clip is
  // what confines the picture to the destination.
  cairo_clip(Cr());
  cairo_translate(Cr(), C(dest.Left), C(dest.Top));
  cairo_scale(Cr(), dw / (sr - sl), dh / (sb - st));
  cairo_set_source_surface(Cr(), src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(Cr()), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(Cr()), CAIRO_EXTEND_PAD);
  // The overall alpha multiplies each pixel's own: 128 on a pixel of alpha 128 leaves about a
  // quarter of its strength.
  cairo_paint_with_alpha(Cr(), alpha / 255.0);
  cairo_restore(Cr());
  cairo_surface_destroy(src);
}

}  // namespace quarn::os

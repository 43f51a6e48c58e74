/*
 * Draws a canvas's figures, text and pictures into the pixels of an image. Work takes three
 * routes: filled rectangles, focus dots and thin lines write pixels directly; wide lines and text
 * use a cairo context made for the call; polygons and pictures go through the device context FDc.
 * The routes share one surface, so direct writes stand between a flush and a dirty mark. FDc is
 * told the clip by ClipChanged, while the other routes read DeviceClip on each call.
 */
#include "os/toolkit/canvas_raster.h"

#include "os/draw/cairo_internal.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/image/pixel_buffer.h"

namespace quarn::os::toolkit {

namespace {
// Direct writes set whole 32-bit pixels, so the alpha byte must be filled in: 0x00123456 becomes
// 0xFF123456.
constexpr uint32_t Opaque(uint32_t ARgb) { return 0xFF000000u | (ARgb & 0xFFFFFF); }

// The dash pattern of a pen in pixels, empty for a solid line.
std::vector<int32_t> PenPattern(const TPen& APen, int32_t AUnit) {
  std::vector<int32_t> units;
  switch (APen.Style) {
    case psDash:
      units = {18, 6};
      break;
    case psDot:
      units = {3, 3};
      break;
    case psDashDot:
      units = {9, 6, 3, 6};
      break;
    case psDashDotDot:
      units = {9, 3, 3, 3, 3, 3};
      break;
    case psAlternate:
      // Returned before the scaling below, so the period stays two pixels whatever the unit.
      return {1, 1};
    case psUserStyle:
      // The upper bound keeps the scaling below within 32 bits: 65536 times the widest unit
      // StrokeWide passes, 4096, is 2^28.
      for (int32_t d : APen.Dashes) units.push_back(std::clamp(d, 0, 1 << 16));
      // An odd count repeats once more so that on and off stay paired; no length at all is solid.
      if (units.size() % 2) units.insert(units.end(), units.begin(), units.end());
      // Zero lengths alone would give a period of 0, which PatternOn would divide by. An empty
      // pattern takes its early return instead.
      if (std::all_of(units.begin(), units.end(), [](int32_t d) { return d == 0; })) units.clear();
      break;
    default:
      break;
  }
  for (int32_t& d : units) d *= AUnit;
  return units;
}

// Whether the pixel at a position along a pattern is set.
bool PatternOn(const std::vector<int32_t>& APattern, int64_t APeriod, int64_t APosition) {
  // Must come before the modulo, since the period of an empty pattern is 0.
  if (APattern.empty()) return true;
  int64_t p = APosition % APeriod;
  // Even entries are on, odd ones off. With {3, 3} and period 6, position 8 leaves 2, inside entry
  // 0, so it is set; position 10 leaves 4, then 1 inside entry 1, so it is not.
  for (size_t i = 0; i < APattern.size(); ++i) {
    if (p < APattern[i]) return i % 2 == 0;
    p -= APattern[i];
  }
  return false;
}

void SetSource(cairo_t* ACr, uint32_t ARgb) {
  cairo_set_source_rgb(ACr, ((ARgb >> 16) & 0xFF) / 255.0, ((ARgb >> 8) & 0xFF) / 255.0,
                       (ARgb & 0xFF) / 255.0);
}
}  // namespace

// Faces by name and style: resolving a name walks the catalog, and a control paints its caption on
// every paint.
struct RasterCanvas::TFontCache {
  // The size is not part of the key, because one face serves every pixel height; LayText scales
  // its metrics.
  std::map<std::pair<std::u16string, uint8_t>, std::shared_ptr<FontFace>> Faces;
};

// FDc knows nothing of the canvas's clip until it is told, so the first ClipChanged is made here.
// It needs FTarget and FDc to be set already.
RasterCanvas::RasterCanvas(Image32& ATarget)
    : FTarget(ATarget), FDc(std::make_unique<Dc>(ATarget)), FFontCache(std::make_unique<TFontCache>()) {
  ClipChanged();
}

// Defined here because the header only declares Dc and TFontCache, and unique_ptr needs the
// complete types to delete them.
RasterCanvas::~RasterCanvas() = default;

TSize RasterCanvas::SurfaceSize() const { return {FTarget.Width(), FTarget.Height()}; }

void RasterCanvas::ClipChanged() {
  const TRect c = DeviceClip();
  FDc->SetClipRect(TDcRect{c.Left, c.Top, c.Right, c.Bottom});
}

const FontFace& RasterCanvas::Face() {
  // Underline and strikeout are masked out: DoText draws them as bars, so they need no face of
  // their own.
  const uint8_t style = Font().Style & (fsBold | fsItalic);
  auto key = std::make_pair(Font().Name, style);
  auto it = FFontCache->Faces.find(key);
  if (it == FFontCache->Faces.end()) {
    TFontRequest request;
    request.Family = Font().Name;
    request.Bold = style & fsBold;
    request.Italic = style & fsItalic;
    it = FFontCache->Faces.emplace(key, FontFace::Open(ResolveFont(request))).first;
  }
  // The map keeps a shared pointer to the face and nothing here removes entries, so the reference
  // outlives the call.
  return *it->second;
}

void RasterCanvas::DoFillRect(const TRect& ARect, TColor AColor) {
  // After this the bounds lie within the clip, so the rows below are filled without a test for
  // each pixel.
  const TRect r = IntersectRect(ARect, DeviceClip());
  if (r.Empty()) return;
  // Cairo may still hold drawing for this surface; the flush completes it before the bytes are
  // touched, and the dirty mark afterwards tells cairo that they changed.
  cairo_surface_flush(FTarget.Surface());
  const uint32_t pixel = Opaque(ColorToRgb(AColor));
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(FTarget.Bytes() + size_t(y) * size_t(FTarget.Stride()));
    std::fill(row + r.Left, row + r.Right, pixel);
  }
  cairo_surface_mark_dirty(FTarget.Surface());
}

void RasterCanvas::DoFillPolygon(std::span<const TPoint> APoints, TColor AColor) {
  std::vector<TDcPoint> points;
  points.reserve(APoints.size());
  for (const TPoint& p : APoints) points.push_back({p.X, p.Y});
  // The null pen leaves only the fill; an outline arrives separately through DoLine. Pen and brush
  // are set on each call, so nothing depends on what FDc drew before.
  FDc->SetPen({dpsNull, 1, 0});
  FDc->SetBrush(ColorToRgb(AColor));
  FDc->Polygon(points);
}

void RasterCanvas::DoInvertDots(const TRect& ARect) {
  const TRect clip = DeviceClip();
  cairo_surface_flush(FTarget.Surface());
  auto invert = [&](int32_t x, int32_t y) {
    // Every other pixel of the frame, on a checkerboard fixed to the surface, so two frames that
    // share a line agree on which pixels are dots.
    if (((x + y) & 1) || !clip.Contains(x, y)) return;
    // Alpha is put back after the inversion, so a second pass restores the pixel: 0xFF102030
    // becomes 0xFFEFDFCF and then 0xFF102030 again.
    auto* px = reinterpret_cast<uint32_t*>(FTarget.Bytes() + size_t(y) * size_t(FTarget.Stride())) + x;
    *px = Opaque(~*px);
  };
  // These bounds only shorten the walk along each side; a side lying outside the clip is dropped
  // by the test in invert.
  const int32_t l = std::max(ARect.Left, clip.Left), r = std::min(ARect.Right, clip.Right);
  const int32_t t = std::max(ARect.Top, clip.Top), b = std::min(ARect.Bottom, clip.Bottom);
  for (int32_t x = l; x < r; ++x) {
    invert(x, ARect.Top);
    // In a frame one pixel high both sides are the same row, and inverting it twice would erase
    // it.
    if (ARect.Bottom - 1 != ARect.Top) invert(x, ARect.Bottom - 1);
  }
  // The corners belong to the horizontal sides, so the columns run from Top + 1 to Bottom - 2;
  // inverting a corner twice would cancel it.
  for (int32_t y = std::max(t, ARect.Top + 1); y < std::min(b, ARect.Bottom - 1); ++y) {
    invert(ARect.Left, y);
    if (ARect.Right - 1 != ARect.Left) invert(ARect.Right - 1, y);
  }
  cairo_surface_mark_dirty(FTarget.Surface());
}

// Plots from AFrom up to but not including ATo. APhase is the distance already covered along the
// pattern, counted in steps of the longer axis, and grows by this segment's steps so that the next
// one carries on.
void RasterCanvas::PlotSegment(TPoint AFrom, TPoint ATo, uint32_t ARgb, size_t& APhase,
                               const std::vector<int32_t>& APattern) {
  int64_t period = 0;
  for (int32_t d : APattern) period += d;
  const TRect clip = DeviceClip();
  const uint32_t pixel = Opaque(ARgb);
  // Widened first, because the difference of two 32-bit coordinates may not fit in 32 bits.
  const int64_t dx = int64_t(ATo.X) - AFrom.X, dy = int64_t(ATo.Y) - AFrom.Y;
  const int64_t steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0 || clip.Empty()) {
    APhase += size_t(steps);
    return;
  }
  // The step number i counts from the segment's start, not from the first visible pixel, so
  // skipping hidden steps does not shift the dashes.
  auto put = [&](int64_t x, int64_t y, int64_t i) {
    if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) return;
    if (!PatternOn(APattern, period, int64_t(APhase) + i)) return;
    reinterpret_cast<uint32_t*>(FTarget.Bytes() + size_t(y) * size_t(FTarget.Stride()))[x] = pixel;
  };
  if (dy == 0 || dx == 0) {
    // Lines along an axis only walk their visible part, however long they are.
    const int64_t sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    int64_t first = 0, last = steps - 1;
    auto narrow = [&](int64_t start, int64_t step, int64_t low, int64_t high) {
      if (step == 0) {
        // A line beside the clip gets an empty range: first is at least 0, and last can only go
        // down from -1.
        if (start < low || start >= high) last = -1;
        return;
      }
      // start + step * i within [low, high)
      int64_t a = step > 0 ? low - start : start - (high - 1);
      int64_t b = step > 0 ? high - 1 - start : start - low;
      // From x = -1000 to 1000 with a clip of 0 .. 799, the steps 0 .. 1999 shrink to 1000 ..
      // 1799, which are 800 pixels.
      first = std::max(first, a);
      last = std::min(last, b);
    };
    narrow(AFrom.X, sx, clip.Left, clip.Right);
    narrow(AFrom.Y, sy, clip.Top, clip.Bottom);
    for (int64_t i = first; i <= last; ++i) put(AFrom.X + sx * i, AFrom.Y + sy * i, i);
  } else {
    // Bresenham on the major axis; the end point is left out. Only the steps whose major
    // coordinate lies within the clip are walked: the error term of the first one is computed, so
    // a line millions of pixels long costs the clip's width.
    const int64_t ax = std::abs(dx), ay = std::abs(dy);
    const int64_t sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    const bool xMajor = ax >= ay;
    const int64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    const int64_t majorStart = xMajor ? AFrom.X : AFrom.Y, majorStep = xMajor ? sx : sy;
    const int64_t low = xMajor ? clip.Left : clip.Top, high = xMajor ? clip.Right : clip.Bottom;
    int64_t first = std::max<int64_t>(0, majorStep > 0 ? low - majorStart : majorStart - (high - 1));
    const int64_t last =
        std::min<int64_t>(steps - 1, majorStep > 0 ? high - 1 - majorStart : majorStart - low);
    if (first <= last) {
      // After i steps the minor coordinate moved k times, k the least count keeping the error >= 0.
      const int64_t owed = first * minor - major / 2;
      const int64_t k = owed > 0 ? (owed + major - 1) / major : 0;
      int64_t err = major / 2 - first * minor + k * major;
      int64_t a = majorStart + majorStep * first;
      int64_t b = (xMajor ? AFrom.Y : AFrom.X) + (xMajor ? sy : sx) * k;
      const int64_t minorStep = xMajor ? sy : sx;
      for (int64_t i = first; i <= last; ++i) {
        if (xMajor) {
          put(a, b, i);
        } else {
          put(b, a, i);
        }
        a += majorStep;
        err -= minor;
        // The minor length is at most the major one, so a single correction brings the error back
        // to 0 or more.
        if (err < 0) {
          b += minorStep;
          err += major;
        }
      }
    }
  }
  // Hidden steps count too, or the pattern on the next segment would depend on the clip.
  APhase += size_t(steps);
}

// Needs at least two points, which DoLine has checked. The new cairo context starts without the
// canvas's clip, so the clip is set before anything is stroked.
void RasterCanvas::StrokeWide(std::span<const TPoint> APoints, bool AClosed, uint32_t ARgb) {
  const TPen& pen = Pen();
  cairo_t* cr = cairo_create(FTarget.Surface());
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  const TRect clip = DeviceClip();
  cairo_rectangle(cr, clip.Left, clip.Top, clip.Width(), clip.Height());
  cairo_clip(cr);
  const int32_t width = std::clamp(pen.Width, 1, 1 << 12);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, pen.Cap == pcFlat     ? CAIRO_LINE_CAP_BUTT
                         : pen.Cap == pcSquare ? CAIRO_LINE_CAP_SQUARE
                                               : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, pen.Cap == pcRound ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  // The width is the unit: a psDot pen 3 wide gives 9 pixels on and 9 off.
  const std::vector<int32_t> pattern = PenPattern(pen, width);
  if (!pattern.empty()) {
    std::vector<double> dashes(pattern.begin(), pattern.end());
    cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
  }
  // Odd widths centre on pixel centres, even widths on pixel edges, so a line covers whole pixels.
  const double shift = width % 2 ? 0.5 : 0.0;
  cairo_move_to(cr, APoints[0].X + shift, APoints[0].Y + shift);
  for (size_t i = 1; i < APoints.size(); ++i) cairo_line_to(cr, APoints[i].X + shift, APoints[i].Y + shift);
  // Closing the path gives the first corner a join; a plain line back to the start would leave two
  // caps there.
  if (AClosed) cairo_close_path(cr);
  SetSource(cr, ARgb);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

void RasterCanvas::DoLine(std::span<const TPoint> APoints, bool AClosed) {
  if (APoints.size() < 2) return;
  const uint32_t rgb = ColorToRgb(Pen().Color);
  if (Pen().Width > 1 && Pen().Style != psAlternate) {
    StrokeWide(APoints, AClosed, rgb);
    return;
  }
  const std::vector<int32_t> pattern = PenPattern(Pen(), 1);
  cairo_surface_flush(FTarget.Surface());
  size_t phase = 0;
  // Each segment leaves out its end, which the next one begins with, so a joint is visited once.
  // Closing a square with corners 3 apart visits 4 * 3 = 12 pixels, its whole outline.
  for (size_t i = 1; i < APoints.size(); ++i) PlotSegment(APoints[i - 1], APoints[i], rgb, phase, pattern);
  if (AClosed) PlotSegment(APoints.back(), APoints.front(), rgb, phase, pattern);
  cairo_surface_mark_dirty(FTarget.Surface());
}

namespace {
struct TLaidText {
  std::vector<uint32_t> Glyphs;
  std::vector<int32_t> Positions;
  int32_t Width = 0;
  int32_t Ascent = 0;
  int32_t Height = 0;
};

// One glyph per code point, placed by advances alone. The running sum stays unrounded so that
// errors do not add up: advances of 6.4 pixels put glyphs at 0, 6, 13 and 19. Measuring passes
// AGlyphs as false and gets the same width without the lists.
TLaidText LayText(const FontFace& AFace, int32_t APixels, std::u16string_view AText, bool AGlyphs) {
  TLaidText out;
  const double scale = double(APixels) / std::max(AFace.UnitsPerEm(), 1);
  const TFaceMetrics& m = AFace.Metrics();
  out.Ascent = int32_t(std::lround(m.WinAscent * scale));
  out.Height = out.Ascent + int32_t(std::lround(m.WinDescent * scale));
  double running = 0;
  for (char32_t c : ToCodePoints(AText)) {
    const uint32_t glyph = AFace.GlyphIndex(c);
    if (AGlyphs) {
      out.Glyphs.push_back(glyph);
      out.Positions.push_back(int32_t(std::llround(running)));
    }
    running += AFace.GlyphAdvance(glyph) * scale;
  }
  // Limited while still a double, so the conversion to 32 bits cannot overflow.
  out.Width = int32_t(std::min<double>(std::llround(running), 1 << 22));
  return out;
}
}  // namespace

TSize RasterCanvas::DoTextExtent(std::u16string_view AText) {
  const TLaidText laid = LayText(Face(), Font().PixelHeight(), AText, false);
  return {laid.Width, laid.Height};
}

void RasterCanvas::DoText(const TTextRun& ARun) {
  const FontFace& face = Face();
  const int32_t pixels = Font().PixelHeight();
  const TLaidText laid = LayText(face, pixels, ARun.Text, true);
  TRect clip = DeviceClip();
  if (ARun.Clip) clip = IntersectRect(clip, *ARun.Clip);
  if (clip.Empty()) return;

  cairo_t* cr = cairo_create(FTarget.Surface());
  // This affects the filled box and bars only; cairo takes the smoothing of glyphs from the font
  // options.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(cr, clip.Left, clip.Top, clip.Width(), clip.Height());
  cairo_clip(cr);
  // Positive cairo angles turn clockwise on a surface whose y runs down, hence the minus: 900
  // gives -pi / 2 and text running upwards. The clip was set before the turn, so it stays upright.
  const double angle = -(Font().Orientation % 3600) * std::numbers::pi / 1800.0;
  cairo_translate(cr, ARun.At.X, ARun.At.Y);
  cairo_rotate(cr, angle);
  if (ARun.Opaque && laid.Width > 0) {
    SetSource(cr, ColorToRgb(Brush().Color));
    cairo_rectangle(cr, 0, 0, laid.Width, laid.Height);
    cairo_fill(cr);
  }
  SetCairoFont(cr, face.CairoFace(), pixels);
  const uint32_t rgb = ColorToRgb(Font().Color);
  SetSource(cr, rgb);
  // Only glyphs that can reach the clip go to cairo: a megabyte of text on one line is mostly
  // outside it.
  const double c = std::cos(angle), s = std::sin(angle), margin = 2.0 * pixels + 2;
  std::vector<cairo_glyph_t> glyphs;
  for (size_t i = 0; i < laid.Glyphs.size(); ++i) {
    const double gx = laid.Positions[i], gy = laid.Ascent;
    // The same turn and shift as cairo's, done by hand to find the glyph on the surface. Unturned
    // at 12 pixels the margin is 26, so with the clip's left edge at 100 a glyph at 73 is dropped
    // and one at 74 is kept.
    const double x = ARun.At.X + gx * c - gy * s, y = ARun.At.Y + gx * s + gy * c;
    if (x + margin < clip.Left || x - margin > clip.Right || y + margin < clip.Top ||
        y - margin > clip.Bottom)
      continue;
    // Positions go in unturned, because the context applies the rotation itself.
    glyphs.push_back({laid.Glyphs[i], gx, gy});
  }
  if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  const TFaceMetrics& m = face.Metrics();
  const double scale = double(pixels) / std::max(face.UnitsPerEm(), 1);
  auto line = [&](int32_t APosition, int32_t AThickness) {
    // Positions count upwards from the baseline in font units: with an ascent of 12 and a scale of
    // 0.01, -130 puts the bar's top at 13. Small sizes still get a bar one pixel thick.
    const double top = laid.Ascent - std::lround(APosition * scale);
    const double h = std::max<double>(1, std::lround(AThickness * scale));
    cairo_rectangle(cr, 0, top, laid.Width, h);
    cairo_fill(cr);
  };
  if (Font().Style & fsUnderline) line(m.UnderlinePosition, m.UnderlineThickness);
  if (Font().Style & fsStrikeOut)
    line(m.StrikeoutPosition ? m.StrikeoutPosition : m.WinAscent / 3,
         m.StrikeoutSize ? m.StrikeoutSize : m.UnderlineThickness);
  cairo_destroy(cr);
}

void RasterCanvas::DoImage(int32_t AX, int32_t AY, const TPixelBuffer& AImage, const TRect& ASource,
                           bool AGreyed) {
  // The target takes its size from the source part, so nothing is scaled.
  const TDcRect dest{AX, AY, AX + ASource.Width(), AY + ASource.Height()};
  if (!AGreyed) {
    FDc->AlphaBlend(dest, AImage, {ASource.Left, ASource.Top, ASource.Right, ASource.Bottom}, 255);
    return;
  }
  // A disabled image: each pixel's luminance, lifted towards white so the image reads as faded.
  TPixelBuffer grey(ASource.Width(), ASource.Height());
  for (int32_t y = 0; y < grey.Height(); ++y)
    for (int32_t x = 0; x < grey.Width(); ++x) {
      const uint32_t p = AImage.Pixel(ASource.Left + x, ASource.Top + y);
      const uint32_t l = (RedOf(p) * 299 + GreenOf(p) * 587 + BlueOf(p) * 114) / 1000;
      // Black maps to 96 and white to 96 + 159 = 255; a luminance of 128 gives 175. Alpha is kept,
      // so soft edges survive.
      const uint8_t v = uint8_t(96 + l * 159 / 255);
      grey.SetPixel(x, y, MakeArgb(AlphaOf(p), v, v, v));
    }
  FDc->AlphaBlend(dest, grey, {0, 0, grey.Width(), grey.Height()}, 255);
}

}  // namespace quarn::os::toolkit

/*
 * Turns drawing calls in logical coordinates into device coordinates and passes them to the Do...
 * primitives that put them on the surface. ToDevice adds the origin and clamps, while FClips holds
 * clip rectangles already in device coordinates. Pen, brush and pen position are shared state that
 * the shape and text calls read, so they must be set before drawing. DrawText builds on the same
 * pieces, adding line splitting, alignment and shortening.
 */
#include "os/toolkit/canvas.h"

#include <algorithm>
#include <cmath>

#include "os/image/pixel_buffer.h"

namespace quarn::os::toolkit {

namespace {
// Device coordinates stay within the raster context's range, so sums of them never overflow.
constexpr int64_t kDeviceLimit = 4'000'000;

// Takes 64 bits so that callers can add two int32_t values without overflow before the clamp:
// 2,000,000,000 + 2,000,000,000 arrives intact and becomes 4,000,000.
int32_t ClampDevice(int64_t AValue) {
  return int32_t(std::clamp<int64_t>(AValue, -kDeviceLimit, kDeviceLimit));
}

struct TEdgeLine {
  TColor TopLeft;
  TColor BottomRight;
};

// The colours assume light from the top left: raised lines are lighter at the top and left, sunken
// ones darker. Two-line edges combine one outer and one inner pair.
constexpr TEdgeLine kRaisedOuter{cl3DLight, cl3DDkShadow};
constexpr TEdgeLine kSunkenOuter{clBtnShadow, clBtnHighlight};
constexpr TEdgeLine kRaisedInner{clBtnHighlight, clBtnShadow};
constexpr TEdgeLine kSunkenInner{cl3DDkShadow, cl3DLight};

// The lines of an edge, outer first.
std::vector<TEdgeLine> EdgeLines(TEdgeKind AKind) {
  switch (AKind) {
    case ekRaisedOuter:
      return {kRaisedOuter};
    case ekSunkenOuter:
      return {kSunkenOuter};
    case ekRaisedInner:
      return {kRaisedInner};
    case ekSunkenInner:
      return {kSunkenInner};
    case ekRaised:
      return {kRaisedOuter, kRaisedInner};
    case ekSunken:
      return {kSunkenOuter, kSunkenInner};
    case ekEtched:
      return {kSunkenOuter, kRaisedInner};
    case ekBump:
      return {kRaisedOuter, kSunkenInner};
  }
  // Reached only for a value outside the enumeration; DrawEdge then draws nothing and returns the
  // rectangle unshrunk.
  return {};
}

// Lines of text split at CR LF, CR or LF.
std::vector<std::u16string_view> SplitLines(std::u16string_view AText) {
  // The views point into AText, so the text must outlive them. "a\r\nb\n" gives "a", "b" and an
  // empty last line, and empty text gives one empty line.
  std::vector<std::u16string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] != u'\r' && AText[i] != u'\n') continue;
    lines.push_back(AText.substr(start, i - start));
    if (AText[i] == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  lines.push_back(AText.substr(start));
  return lines;
}
}  // namespace

std::u32string ToCodePoints(std::u16string_view AText) {
  std::u32string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    char32_t c = AText[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 &&
        AText[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // result can thus be shorter than the input, and indexes into the two do not correspond.
      c = 0x10000 + ((c - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner becomes the replacement character, so no surrogate value
      // reaches the output.
      c = 0xFFFD;
    }
    out.push_back(c);
  }
  return out;
}

TRect IntersectRect(const TRect& A, const TRect& B) {
  const TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                std::min(A.Bottom, B.Bottom)};
  // Rectangles that do not meet would give crossed edges; these are replaced by the all-zero
  // rectangle.
  return r.Empty() ? TRect{} : r;
}

TRect InflateRect(const TRect& ARect, int32_t ADx, int32_t ADy) {
  return {ClampDevice(int64_t(ARect.Left) + ADx), ClampDevice(int64_t(ARect.Top) + ADy),
          ClampDevice(int64_t(ARect.Right) - ADx), ClampDevice(int64_t(ARect.Bottom) - ADy)};
}

// Converts points to pixels at 96 per inch: size 9 gives 12, and size 10 gives 13.33, rounded to
// 13. The clamp makes zero or negative sizes count as 1.
int32_t TFont::PixelHeight() const { return int32_t(std::lround(std::clamp(Size, 1, 1000) * 96.0 / 72.0)); }

void Canvas::MoveOrigin(int32_t ADx, int32_t ADy) {
  FOrigin = {ClampDevice(int64_t(FOrigin.X) + ADx), ClampDevice(int64_t(FOrigin.Y) + ADy)};
}

TPoint Canvas::ToDevice(int32_t AX, int32_t AY) const {
  return {ClampDevice(int64_t(AX) + FOrigin.X), ClampDevice(int64_t(AY) + FOrigin.Y)};
}

TRect Canvas::ToDevice(const TRect& ARect) const {
  const TPoint a = ToDevice(ARect.Left, ARect.Top), b = ToDevice(ARect.Right, ARect.Bottom);
  return {a.X, a.Y, b.X, b.Y};
}

TRect Canvas::DeviceClip() const {
  // The top entry alone is enough, because PushClip has already cut it to the entries below. With
  // no clip pushed, the whole surface is the limit.
  if (!FClips.empty()) return FClips.back();
  const TSize s = SurfaceSize();
  return {0, 0, s.Cx, s.Cy};
}

void Canvas::PushClip(const TRect& ARect) {
  // Stored in device coordinates, so a later MoveOrigin does not shift a clip that is already set.
  // Intersecting with the current clip means a nested clip can only narrow the area.
  FClips.push_back(IntersectRect(ToDevice(ARect), DeviceClip()));
  ClipChanged();
}

void Canvas::PopClip() {
  // A pop without a matching push is ignored.
  if (FClips.empty()) return;
  FClips.pop_back();
  ClipChanged();
}

TRect Canvas::ClipRect() const {
  const TRect d = DeviceClip();
  // The reverse of ToDevice: with the origin at 10, a device clip from 30 to 50 is reported as 20
  // to 40.
  return {ClampDevice(int64_t(d.Left) - FOrigin.X), ClampDevice(int64_t(d.Top) - FOrigin.Y),
          ClampDevice(int64_t(d.Right) - FOrigin.X), ClampDevice(int64_t(d.Bottom) - FOrigin.Y)};
}

void Canvas::LineTo(int32_t AX, int32_t AY) {
  if (FPen.Style != psClear) {
    const TPoint points[2] = {ToDevice(FPenPos.X, FPenPos.Y), ToDevice(AX, AY)};
    DoLine(points, false);
  }
  // The position moves even when a clear pen draws nothing. It is kept in logical coordinates, so
  // an origin change before the next LineTo shifts that line's start too.
  FPenPos = {AX, AY};
}

void Canvas::Polyline(std::span<const TPoint> APoints) {
  if (APoints.size() < 2 || FPen.Style == psClear) return;
  std::vector<TPoint> device;
  device.reserve(APoints.size());
  for (const TPoint& p : APoints) device.push_back(ToDevice(p.X, p.Y));
  DoLine(device, false);
}

void Canvas::Polygon(std::span<const TPoint> APoints) {
  if (APoints.size() < 2) return;
  std::vector<TPoint> device;
  device.reserve(APoints.size());
  for (const TPoint& p : APoints) device.push_back(ToDevice(p.X, p.Y));
  // The fill goes first so that the outline stays visible on top. Two points enclose no area and
  // get only the outline.
  if (FBrush.Style == bsSolid && device.size() >= 3) DoFillPolygon(device, FBrush.Color);
  if (FPen.Style != psClear) DoLine(device, true);
}

void Canvas::Rectangle(const TRect& ARect) {
  const TRect r = ToDevice(ARect);
  if (r.Empty()) return;
  if (FBrush.Style == bsSolid) DoFillRect(r, FBrush.Color);
  if (FPen.Style == psClear) return;
  // Right and bottom are exclusive, so the outline runs one pixel inside them: a rectangle from 0
  // to 10 has its corners at 0 and 9.
  const TPoint corners[4] = {
      {r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
  DoLine(corners, true);
}

void Canvas::FillRect(const TRect& ARect) {
  const TRect r = ToDevice(ARect);
  // Uses the brush colour without looking at the brush style, unlike Rectangle.
  if (!r.Empty()) DoFillRect(r, FBrush.Color);
}

void Canvas::FrameRect(const TRect& ARect) {
  const TRect r = ToDevice(ARect);
  if (r.Empty()) return;
  const TColor c = FBrush.Color;
  DoFillRect({r.Left, r.Top, r.Right, r.Top + 1}, c);
  // The height and width checks keep thin frames from painting the same pixels twice: at height 1
  // the top line is the whole frame, and at height 2 there is nothing left for the sides.
  if (r.Height() > 1) DoFillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, c);
  if (r.Height() > 2) {
    DoFillRect({r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}, c);
    if (r.Width() > 1) DoFillRect({r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}, c);
  }
}

void Canvas::DrawFocusRect(const TRect& ARect) {
  const TRect r = ToDevice(ARect);
  if (!r.Empty()) DoInvertDots(r);
}

TRect Canvas::DrawEdge(const TRect& ARect, TEdgeKind AKind, uint8_t ASides) {
  TRect r = ARect;
  for (const TEdgeLine& line : EdgeLines(AKind)) {
    if (r.Empty()) break;
    const TRect d = ToDevice(r);
    // Top and left first: the bottom and right lines own the two far corners.
    if (ASides & esTop) DoFillRect({d.Left, d.Top, d.Right, d.Top + 1}, line.TopLeft);
    if (ASides & esLeft) DoFillRect({d.Left, d.Top, d.Left + 1, d.Bottom}, line.TopLeft);
    if (ASides & esBottom) DoFillRect({d.Left, d.Bottom - 1, d.Right, d.Bottom}, line.BottomRight);
    if (ASides & esRight) DoFillRect({d.Right - 1, d.Top, d.Right, d.Bottom}, line.BottomRight);
    // Only the sides drawn are taken off, so the next, inner line starts beside the outer one, and
    // the caller gets back the area left for content.
    if (ASides & esLeft) ++r.Left;
    if (ASides & esTop) ++r.Top;
    if (ASides & esRight) --r.Right;
    if (ASides & esBottom) --r.Bottom;
  }
  // Shrinking both sides of a very thin rectangle crosses its edges: a width from 0 to 1 becomes 1
  // to 0. The far edge is raised to the near one, giving width 0 instead of -1.
  return r.Empty() ? TRect{r.Left, r.Top, std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)} : r;
}

void Canvas::TextOut(int32_t AX, int32_t AY, std::u16string_view AText) {
  DoText({ToDevice(AX, AY), AText, nullptr, FBrush.Style == bsSolid});
}

void Canvas::TextRect(const TRect& ARect, int32_t AX, int32_t AY, std::u16string_view AText) {
  const TRect clip = IntersectRect(ToDevice(ARect), DeviceClip());
  if (clip.Empty()) return;
  // Fills the whole visible rectangle, not just the area behind the text; the text is then drawn
  // without a background of its own.
  if (FBrush.Style == bsSolid) DoFillRect(clip, FBrush.Color);
  DoText({ToDevice(AX, AY), AText, &clip, false});
}

TSize Canvas::TextExtent(std::u16string_view AText) { return DoTextExtent(AText); }

int32_t Canvas::DrawText(const TRect& ARect, std::u16string_view AText, uint32_t AFormat) {
  std::vector<std::u16string_view> lines;
  if (AFormat & tfSingleLine) {
    lines.push_back(AText);
  } else {
    lines = SplitLines(AText);
  }
  // Empty text is measured for its height alone, giving one line step for all lines, blank ones
  // included.
  const int32_t lineHeight = DoTextExtent(u"").Cy;
  const int64_t total = int64_t(lineHeight) * int64_t(lines.size());
  int64_t y = ARect.Top;
  if (AFormat & tfBottom) {
    y = int64_t(ARect.Bottom) - total;
  } else if (AFormat & tfVCenter) {
    // Text taller than the rectangle sticks out equally on both sides: height 20 with two lines of
    // 16 starts at Top - 6.
    y = ARect.Top + (int64_t(ARect.Height()) - total) / 2;
  }
  const TRect device = ToDevice(ARect);
  const TRect clip = IntersectRect(device, DeviceClip());
  const bool clipped = !(AFormat & tfNoClip);
  // Nothing would be visible, so the measuring and drawing are skipped, but the caller still gets
  // the full text height.
  if (clipped && clip.Empty()) return int32_t(std::min<int64_t>(total, kDeviceLimit));
  // Declared outside the loop because line becomes a view of it and is still read after the
  // shortening block ends.
  std::u16string shortened;
  for (std::u16string_view line : lines) {
    if ((AFormat & tfEndEllipsis) && DoTextExtent(line).Cx > ARect.Width()) {
      // The longest start of the text that fits with "..." after it, found by halving (a megabyte
      // line is measured a few dozen times, not once per character); a surrogate pair stays whole.
      auto fits = [&](size_t n) {
        shortened.assign(line.substr(0, n));
        shortened += u"...";
        return DoTextExtent(shortened).Cx <= ARect.Width();
      };
      size_t low = 0, high = line.size();
      while (low < high) {
        // Rounds up so that the search ends: with low 4 and high 5, mid is 5, and either outcome
        // closes the gap. Rounding down would give 4 and repeat forever whenever 4 fits.
        const size_t mid = low + (high - low + 1) / 2;
        if (fits(mid)) {
          low = mid;
        } else {
          high = mid - 1;
        }
      }
      if (low > 0 && low < line.size() && line[low] >= 0xDC00 && line[low] <= 0xDFFF) --low;
      // Built again because the last probe may have left a longer text that did not fit. When not
      // even one character fits, low is 0 and only the dots are drawn.
      shortened.assign(line.substr(0, low));
      shortened += u"...";
      line = shortened;
    }
    const int32_t width = DoTextExtent(line).Cx;
    int64_t x = ARect.Left;
    if (AFormat & tfRight) {
      x = int64_t(ARect.Right) - width;
    } else if (AFormat & tfCenter) {
      x = ARect.Left + (int64_t(ARect.Width()) - width) / 2;
    }
    DoText(
        {ToDevice(ClampDevice(x), ClampDevice(y)), line, clipped ? &clip : nullptr, FBrush.Style == bsSolid});
    y += lineHeight;
  }
  return int32_t(std::min<int64_t>(total, kDeviceLimit));
}

void Canvas::DrawImage(int32_t AX, int32_t AY, const TPixelBuffer& AImage, const TRect* ASource,
                       bool AGreyed) {
  const TRect whole{0, 0, AImage.Width(), AImage.Height()};
  // The offset the cut removes is added back to the position below: a source starting at -5 drawn
  // at X 100 begins at 0 in the picture and lands at 100 + 0 + 5 = 105.
  const TRect source = ASource ? IntersectRect(*ASource, whole) : whole;
  if (source.Empty()) return;
  // A source reaching outside the picture keeps the visible part where it would have been.
  const TPoint at = ToDevice(ClampDevice(int64_t(AX) + source.Left - (ASource ? ASource->Left : 0)),
                             ClampDevice(int64_t(AY) + source.Top - (ASource ? ASource->Top : 0)));
  DoImage(at.X, at.Y, AImage, source, AGreyed);
}

}  // namespace quarn::os::toolkit

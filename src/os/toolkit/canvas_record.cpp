/*
 * Keeps a list of drawing calls instead of painting them. Each drawing method starts an item
 * through Add, which stamps it with the operation and the current clip, then fills in the fields
 * that operation uses, with colours already resolved. Nothing is cut to the clip here, so figures
 * outside it are listed too.
 */
#include "os/toolkit/canvas_record.h"

#include <algorithm>

namespace quarn::os::toolkit {

RecordingCanvas::RecordingCanvas(TSize ASurface)
    : FSurface{std::clamp(ASurface.Cx, 0, 1 << 22), std::clamp(ASurface.Cy, 0, 1 << 22)} {}

int32_t RecordingCanvas::CharWidth(char32_t ACh, int32_t APixelHeight) {
  if (ACh >= 0x1100) return std::max(APixelHeight, 1);
  // At a height of 15 a Latin letter is 7 wide; at a height of 1 the halving gives 0, which is
  // raised to 1.
  return std::max(APixelHeight / 2, 1);
}

// The reference points into FItems, so it holds only until the next Add or Clear.
TDrawItem& RecordingCanvas::Add(TDrawOp AOp) {
  TDrawItem& item = FItems.emplace_back();
  item.Op = AOp;
  item.Clip = DeviceClip();
  return item;
}

void RecordingCanvas::DoLine(std::span<const TPoint> APoints, bool AClosed) {
  TDrawItem& item = Add(TDrawOp::Line);
  item.Points.assign(APoints.begin(), APoints.end());
  item.Closed = AClosed;
  item.Pen = Pen();
  item.Rgb = ColorToRgb(Pen().Color);
}

void RecordingCanvas::DoFillPolygon(std::span<const TPoint> APoints, TColor AColor) {
  TDrawItem& item = Add(TDrawOp::Polygon);
  item.Points.assign(APoints.begin(), APoints.end());
  item.Rgb = ColorToRgb(AColor);
}

void RecordingCanvas::DoFillRect(const TRect& ARect, TColor AColor) {
  TDrawItem& item = Add(TDrawOp::FillRect);
  item.Rect = ARect;
  item.Rgb = ColorToRgb(AColor);
}

void RecordingCanvas::DoInvertDots(const TRect& ARect) { Add(TDrawOp::InvertDots).Rect = ARect; }

TSize RecordingCanvas::DoTextExtent(std::u16string_view AText) {
  const int32_t h = Font().PixelHeight();
  int64_t width = 0;
  // A surrogate pair is one character; a lone surrogate counts as one (shown as U+FFFD).
  for (char32_t c : ToCodePoints(AText)) width += CharWidth(c, h);
  // Summed in 64 bits and capped before narrowing, so long text cannot overflow.
  return {int32_t(std::min<int64_t>(width, 1 << 22)), h};
}

void RecordingCanvas::DoText(const TTextRun& ARun) {
  TDrawItem& item = Add(TDrawOp::Text);
  // Measuring adds no item, so the reference above stays valid.
  const TSize extent = DoTextExtent(ARun.Text);
  item.Rect = {ARun.At.X, ARun.At.Y, ARun.At.X + extent.Cx, ARun.At.Y + extent.Cy};
  item.Text.assign(ARun.Text);
  item.Font = Font();
  item.Rgb = ColorToRgb(Font().Color);
  if (ARun.Clip) item.Clip = IntersectRect(item.Clip, *ARun.Clip);
  item.Opaque = ARun.Opaque;
  if (ARun.Opaque) item.BrushRgb = ColorToRgb(Brush().Color);
}

void RecordingCanvas::DoImage(int32_t AX, int32_t AY, const TPixelBuffer& /*AImage*/, const TRect& ASource,
                              bool AGreyed) {
  // Only the target area and the grey flag are kept, not the pixels or the source's position.
  TDrawItem& item = Add(TDrawOp::Image);
  item.Rect = {AX, AY, AX + ASource.Width(), AY + ASource.Height()};
  item.Greyed = AGreyed;
}

}  // namespace quarn::os::toolkit

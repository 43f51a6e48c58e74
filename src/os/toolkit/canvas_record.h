// A canvas that records what is drawn: a display list of operations in device pixels (the origin
// applied) with the pen, brush, font and clip each was drawn with. Text is measured with a test
// font whose metrics are exact integers, so tests can compute every text position by hand:
// the em height is the font's pixel height H; each character (code point) is H / 2 wide (at least
// 1), characters from U+1100 on are H wide; the line is H high with its baseline at H * 4 / 5.
#pragma once

#include <string>
#include <vector>

#include "os/toolkit/canvas.h"

namespace quarn::os::toolkit {

enum class TDrawOp : uint8_t { Line, Polygon, FillRect, InvertDots, Text, Image };

struct TDrawItem {
  TDrawOp Op = TDrawOp::Line;
  std::vector<TPoint> Points;  // Line (Closed when the last joins the first), Polygon
  bool Closed = false;
  TRect Rect;        // FillRect, InvertDots; Text: the line box; Image: the destination
  uint32_t Rgb = 0;  // resolved colour of a fill, a line or text
  TPen Pen;          // Line
  TFont Font;        // Text
  std::u16string Text;
  TRect Clip;             // the clip in device pixels the operation was drawn under
  bool Opaque = false;    // Text: the line box was filled with the brush
  uint32_t BrushRgb = 0;  // Text when opaque
  bool Greyed = false;    // Image
};

class RecordingCanvas : public Canvas {
 public:
  explicit RecordingCanvas(TSize ASurface = {1 << 16, 1 << 16});

  TSize SurfaceSize() const override { return FSurface; }
  const std::vector<TDrawItem>& Items() const { return FItems; }
  void Clear() { FItems.clear(); }

  // The test font's metrics for a pixel height.
  static int32_t CharWidth(char32_t ACh, int32_t APixelHeight);
  static int32_t Ascent(int32_t APixelHeight) { return APixelHeight * 4 / 5; }

 protected:
  void DoLine(std::span<const TPoint> APoints, bool AClosed) override;
  void DoFillPolygon(std::span<const TPoint> APoints, TColor AColor) override;
  void DoFillRect(const TRect& ARect, TColor AColor) override;
  void DoInvertDots(const TRect& ARect) override;
  void DoText(const TTextRun& ARun) override;
  TSize DoTextExtent(std::u16string_view AText) override;
  void DoImage(int32_t AX, int32_t AY, const TPixelBuffer& AImage, const TRect& ASource,
               bool AGreyed) override;

 private:
  TDrawItem& Add(TDrawOp AOp);
  TSize FSurface;
  std::vector<TDrawItem> FItems;
};

}  // namespace quarn::os::toolkit

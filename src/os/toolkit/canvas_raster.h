// A canvas that paints into a window image: figures through the raster device context's pixel
// rules, lines with patterns and caps of its own, text through the font layer (the font's name
// resolved by the catalog, glyphs drawn grey-antialiased and unhinted at integer advances).
#pragma once

#include <memory>

#include "os/toolkit/canvas.h"

namespace quarn::os {
class Image32;
class Dc;
class FontFace;
}  // namespace quarn::os

namespace quarn::os::toolkit {

class RasterCanvas : public Canvas {
 public:
  // The image must outlive the canvas.
  explicit RasterCanvas(Image32& ATarget);
  ~RasterCanvas() override;

  Image32& Target() const { return FTarget; }
  TSize SurfaceSize() const override;

 protected:
  void DoLine(std::span<const TPoint> APoints, bool AClosed) override;
  void DoFillPolygon(std::span<const TPoint> APoints, TColor AColor) override;
  void DoFillRect(const TRect& ARect, TColor AColor) override;
  void DoInvertDots(const TRect& ARect) override;
  void DoText(const TTextRun& ARun) override;
  TSize DoTextExtent(std::u16string_view AText) override;
  void DoImage(int32_t AX, int32_t AY, const TPixelBuffer& AImage, const TRect& ASource,
               bool AGreyed) override;
  void ClipChanged() override;

 private:
  struct TFontCache;
  const FontFace& Face();
  void PlotSegment(TPoint AFrom, TPoint ATo, uint32_t ARgb, size_t& APhase,
                   const std::vector<int32_t>& APattern);
  void StrokeWide(std::span<const TPoint> APoints, bool AClosed, uint32_t ARgb);

  Image32& FTarget;
  std::unique_ptr<Dc> FDc;
  std::unique_ptr<TFontCache> FFontCache;
};

}  // namespace quarn::os::toolkit

// Pages laid out in PDF units, drawn as pixels. The surface answers the layout and the painter at
// 72 pixels per inch and measures text as the PDF surface does (through a PDF surface of its own,
// never written), so the rows, their breaks and the pages are the PDF export's at any resolution;
// it draws through a raster surface at the asked resolution, every coordinate scaled on the way.
#pragma once

#include <cstdint>
#include <memory>

#include "layout/gdi.h"

namespace quarn {

class TPdfDocument;
class TQuarnGDIPDF;
class TQuarnGDIWin;

class TQuarnGDIRaster : public TQuarnGDI {
 public:
  // ADpi: the pictures' resolution, 10 to 768.
  explicit TQuarnGDIRaster(int32_t ADpi);
  ~TQuarnGDIRaster() override;

  // The raster surface the pages are drawn on (its picture is the page's).
  TQuarnGDIWin* Raster() const { return FRaster.get(); }
  // Pixels of the picture per unit of this surface.
  double Scale() const { return FScale; }

  uint32_t* GetBitmap() override;
  uint32_t GetBrushColor() override;
  uint32_t GetFontColor() override;
  uint32_t GetPenColor() override;
  double GetPenWidthF() override;
  bool GetTransparentMode() override;
  void SetBrushColor(uint32_t AColor) override;
  void SetFontColor(uint32_t AColor) override;
  void SetPaintColor(uint32_t AColor) override;
  void SetPenColor(uint32_t AColor) override;
  void SetPenWidthF(double AWidth) override;
  void SetTransparentMode(bool AValue) override;
  void SetPenDotted(bool AValue) override;
  void SetXorMode(bool AValue) override;
  void DrawGrip(int32_t AX, int32_t AY, const TQuarnGraphicGrip& AGrip) override;
  void DrawSelectedBitmap(TQuarnGraphicPicture* AGraphic, const TQuarnGrEditCoords& AGrCoords) override;
  bool Ready() override;
  // Sizes the picture to AWidth x AHeight units (rounded to whole pixels). Raises EOutOfResources
  // for a picture too large.
  void SetSize(int32_t AWidth, int32_t AHeight) override;
  void Reset() override;
  void BeginMeasure() override;
  void EndMeasure() override;
  void BeginMatrix() override;
  void RotateMatrix(const TQuarnGrEditCoords& AGrCoords, double AAngle) override;
  void EndMatrix() override;
  void BeginRow() override;
  void TextOutF(double AX, double AY, const UString& AText) override;
  void SetTextRightToLeft(bool AValue) override;
  void TextLabel(const UString& AText, int32_t AX, int32_t AY, TQuarnTextLableStyle AStyle) override;
  double TextWidthF(const UString& AText) override;
  double TextPieceWidthF(const char16_t* AText, int32_t ALength) override;
  const uint16_t* SimpleWidths(double& AFontSize) override;
  bool FallbackTextExtents(const char16_t* AText, int32_t ALength, double& AAscent, double& ADescent,
                           double& ALineHeight) override;
  double SetTextJustificationF(double ABreakExtra, int32_t ABreakCount) override;
  void SetFont(const TQuarnFontData* AData) override;
  void GetTextMetric() override;
  void SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) override;
  int32_t PixelsPerInchX() override { return 72; }
  int32_t PixelsPerInchY() override { return 72; }
  QUARN_GDI_PAINTING_OVERRIDES;
  void FillRectF(double AX1, double AY1, double AX2, double AY2) override;
  void BitBlt(double, double, void*, double, double, double, double) override {}
  void BeginClip(double AX1, double AY1, double AX2, double AY2) override;
  void EndClip() override;
  void Test() override;
  void SetOpacity(uint8_t AValue) override;
  intptr_t Handle() override;

 private:
  double S(double AValue) const { return AValue * FScale; }
  int32_t SI(int32_t AValue) const;
  TQuarnGrEditCoords Scaled(const TQuarnGrEditCoords& ACoords) const;

  double FScale;
  std::unique_ptr<TPdfDocument> FPdf;
  std::unique_ptr<TQuarnGDIPDF> FMeasure;
  std::unique_ptr<TQuarnGDIWin> FRaster;
};

}  // namespace quarn

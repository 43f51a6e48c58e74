// The screen and printer drawing surface. On screen everything is drawn into a 32-bit off-screen
// picture (os::Image32) that the control copies to its window; while printing, the printer's
// drawing context (an os::Dc on the page being printed) is swapped in. Plain figures and text go
// through the raster context (os::Dc, the classic pixel rules); what needs anti-aliasing, alpha or a
// transform goes through the anti-aliased drawer (TQuarnGDIPlusWin) on the same picture. Text is
// measured and placed with the per-font width cache, so screen and printer break lines alike.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "layout/gdi.h"
#include "model/core/class_factory.h"
#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/fonts/symbol_text.h"
#include "platform/font_cache.h"
#include "platform/gdi_plus.h"

namespace quarn {

class TQuarnPicture;
class TQuarnGraphicPicture;

class TQuarnGDIWin : public TQuarnGDI, public TQuarnObject {
 public:
  TQuarnGDIWin();
  ~TQuarnGDIWin() override;

  // --- the abstract surface ---------------------------------------------------------------------
  uint32_t* GetBitmap() override;
  uint32_t GetBrushColor() override { return FBrushColor; }
  uint32_t GetFontColor() override { return FFontColor; }
  uint32_t GetPenColor() override { return FPen.Color; }
  double GetPenWidthF() override { return FPen.Width; }
  bool GetTransparentMode() override { return FTransparent; }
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
  bool Ready() override { return FDC != nullptr; }
  // Sizes below 1 x 1 are taken as 1 x 1; the same size keeps the picture and its content; ignored
  // while printing. Raises EOutOfResources for a size no picture may have.
  void SetSize(int32_t AWidth, int32_t AHeight) override;
  // AHandle: the printer's os::Dc for the length of the job.
  void BeginPrint(void* AHandle) override;
  void EndPrint() override;
  void BeginMatrix() override;
  void RotateMatrix(const TQuarnGrEditCoords& AGrCoords, double AAngle) override;
  void EndMatrix() override;
  void TextOutF(double AX, double AY, const UString& AText) override;
  void TextLabel(const UString& AText, int32_t AX, int32_t AY, TQuarnTextLableStyle AStyle) override;
  double TextWidthF(const UString& AText) override;
  double TextPieceWidthF(const char16_t* AText, int32_t ALength) override;
  double SetTextJustificationF(double ABreakExtra, int32_t ABreakCount) override;
  void SetFont(const TQuarnFontData* AData) override;
  void GetTextMetric() override;
  void SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) override;
  int32_t PixelsPerInchX() override;
  int32_t PixelsPerInchY() override;
  QUARN_GDI_PAINTING_OVERRIDES;
  void BitBlt(double, double, void*, double, double, double, double) override {}
  void BeginClip(double AX1, double AY1, double AX2, double AY2) override;
  void EndClip() override;
  void Test() override;
  void SetOpacity(uint8_t AValue) override;
  intptr_t Handle() override { return reinterpret_cast<intptr_t>(FDC); }

  // --- further operations -------------------------------------------------------------------------
  // Zoom clamped to 0.1 .. 8 (not a number counts 1).
  void SetZoom(double AValue);
  static double ClampZoom(double AValue);
  // A plain font by face name, colour and size in points (watermarks, the diagnostic).
  void DoSetFont(const UString& AName, uint32_t AColor, double ASize);
  // Draws one graphic object; (AX, AY) is the device position its calculated position counts from.
  void Draw(int32_t AX, int32_t AY, TQuarnGraphicObj* AGraphic);
  // A metafile picture into a box: an enhanced metafile is played, a WMF through its translation;
  // unreadable or unsupported metafiles show a crossed box.
  void DrawPict(double AX, double AY, double AW, double AH, TQuarnPicture* APicture);
  // The picture step of Draw by stretching the bitmap's pixels with a smoothing filter, upright.
  void DrawPictAlt(int32_t AX, int32_t AY, TQuarnGraphicPicture* AGraphic);

  // Offered to hosts; the engine does not call them.
  // A circle of radius 3 around the point.
  void Point(int32_t AX, int32_t AY);
  // 0 right and above, 1 right and below, 3 left and above, 2 left and below the centre.
  static int32_t GetQuadrant(int32_t ACX, int32_t ACY, int32_t AX, int32_t AY);
  // A new platform bitmap with the pixels of a bitmap picture; null for other pictures.
  std::unique_ptr<TQuarnBitmap> MakeBitmap(TQuarnPicture* APicture);
  // A bitmap picture object blended into the box with alpha 0..1 (its crop applied).
  void DrawAlpha(double AX, double AY, double AW, double AH, TQuarnGraphicPicture* AGraphic, double AAlpha);
  void SetPictAdjust(TQuarnPicture*) {}

  // The device's resolution without the zoom (the screen's, or the printer's while printing).
  int32_t DevicePPIX() const { return FDevicePPIX; }
  int32_t DevicePPIY() const { return FDevicePPIY; }
  void SetDevicePPI(int32_t AX, int32_t AY);

  // --- what tests and hosts look at ---------------------------------------------------------------
  os::Image32* Image() const { return FImage.get(); }
  os::Dc* DC() const { return FDC; }
  TQuarnGDIPlusWin& GDIP() { return *FGDIP; }
  TQuarnFontCache& FontCache() { return FFontCache; }
  TQuarnFontCacheData* CurrFont() const { return FCurrFont; }
  double CurrPixSize() const { return FCurrPixSize; }
  // The pixel height of the raster font selected: the size rounded to whole points.
  double GdiFontPixels() const { return FGdiFontPixels; }
  bool SymbolCharset() const { return FSymbolCharset; }
  int32_t SubSuperOffs() const { return FSubSuperOffs; }

 private:
  void ApplyState();
  // Sets the transform of both drawers.
  void ApplyTransform(const os::TAaMatrix& AMatrix);
  void ApplyPen();
  void ApplyFont();
  void SelectDC(os::Dc* ADC);
  void EnsureFont();
  void CrossedBox(double AX, double AY, double AW, double AH);
  void DrawPicture(TQuarnGraphicPicture* AGraphic, int32_t L, int32_t T, int32_t W, int32_t H);

  std::unique_ptr<os::Image32> FImage;
  std::unique_ptr<os::Dc> FScreenDC;
  os::Dc* FDC = nullptr;
  os::Dc* FSavedDC = nullptr;
  int32_t FSavedPPIX = 96, FSavedPPIY = 96;
  std::unique_ptr<TQuarnGDIPlusWin> FGDIP;
  TQuarnFontCache FFontCache;
  TQuarnFontCacheData* FCurrFont = nullptr;
  double FCurrPixSize = 0;
  double FGdiFontPixels = 0;
  bool FFontStrikeOut = false;
  bool FSymbolCharset = false;
  // Symbol-encoded families draw and measure through their Unicode equivalents.
  os::TSymbolFamily FSymbolFamily = os::TSymbolFamily::None;
  int32_t FSubSuperOffs = 0;
  os::TDcPen FPen;
  bool FPenDotted = false;
  uint32_t FBrushColor = 0xFFFFFF;
  uint32_t FFontColor = 0;
  bool FTransparent = true;
  bool FXor = false;
  uint32_t FTextAlign = os::dtaLeft | os::dtaBaseline;
  std::optional<os::TDcRect> FClip;
  // The frame the clip rectangle was given in: the turn in force when it was set.
  os::TAaMatrix FClipFrame;
  // The turn of RotateMatrix, which what is drawn until EndMatrix stands in (a turned text box's
  // rows, shading and pictures); the graphics drawn in it turn on top of it.
  os::TAaMatrix FMatrix;
  // What BeginMatrix kept for its EndMatrix to give back: the turn and the clip in force.
  struct TMatrixState {
    os::TAaMatrix Matrix;
    std::optional<os::TDcRect> Clip;
    os::TAaMatrix ClipFrame;
  };
  std::vector<TMatrixState> FMatrixStack;
  int32_t FDevicePPIX = 96;
  int32_t FDevicePPIY = 96;
};

}  // namespace quarn

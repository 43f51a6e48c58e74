// A headless drawing surface with synthetic, hand-computable metrics, for the tests of layout,
// painting and editing. It needs no installed font and no raster library:
//
// - an em is the font size in pixels (points x pixels per inch / 72); every character is 0.5 em
//   wide, a space 0.25 em, U+000B nothing; bold and italic keep the widths;
// - ascent 0.75 em, descent 0.25 em, height 1 em, line height 1.25 em; underline 1/16 em thick at
//   1/8 em below the baseline; sub- and superscripts 5/8 em tall, offset 1/8 em down and 3/8 em up;
// - so 12 pt at 72 pixels per inch gives 6-pixel characters, 3-pixel spaces, ascent 9, descent 3,
//   height 12 and line height 15.
//
// Every drawing call goes into a display list with its arguments and the state it ran in (font,
// colours, pen, clip, alignment, justification). Rectangles (both corners included), 1-pixel lines
// (end pixel excluded), circles and ellipses also go into a 32-bit pixel buffer (0x00RRGGBB, white
// after SetSize) so tests can assert pixel edges; text is recorded, not rasterised.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout/gdi.h"

namespace quarn {

// The state a drawing call ran in.
struct TQuarnGDITestState {
  UString FontName;
  double FontSize = 0;
  bool Bold = false;
  bool Italic = false;
  bool StrikeOut = false;
  uint32_t FontColor = 0;
  uint32_t PenColor = 0;
  uint32_t BrushColor = 0xFFFFFF;
  double PenWidth = 1;
  bool PenDotted = false;
  bool XorMode = false;
  bool Transparent = false;
  bool Clipped = false;
  double ClipX1 = 0, ClipY1 = 0, ClipX2 = 0, ClipY2 = 0;
  TXGDIHorizTextAlign HAlign = xhtaDefault;
  TXGDIVertTextAlign VAlign = xvtaBaseline;
  double JustifyExtra = 0;
};

// One call of the display list. For text, X and Y are where the text's left edge and baseline
// ended up after alignment, justification and sub/superscript offset.
struct TQuarnGDITestOp {
  std::string Name;
  std::vector<double> Args;
  UString Text;
  double X = 0, Y = 0;
  TQuarnGDITestState State;
};

class TQuarnGDITest : public TQuarnGDI {
 public:
  explicit TQuarnGDITest(int32_t APixelsPerInch = 96);

  // --- settings ------------------------------------------------------------------------------------
  void SetPixelsPerInch(int32_t AValue) { FPPI = AValue; }
  int32_t BasePixelsPerInch() const { return FPPI; }

  // --- what was drawn ------------------------------------------------------------------------------
  const std::vector<TQuarnGDITestOp>& Ops() const { return FOps; }
  void ClearOps() { FOps.clear(); }
  // The calls of one name, in order.
  std::vector<const TQuarnGDITestOp*> OpsNamed(const std::string& AName) const;
  int32_t CountOps(const std::string& AName) const;
  // Stop or resume recording (a benchmark measures without the list growing).
  void SetRecording(bool AValue) { FRecording = AValue; }
  // Pixel (x, y) as 0x00RRGGBB; 0xFFFFFFFF outside the surface.
  uint32_t Pixel(int32_t AX, int32_t AY) const;
  const std::vector<uint32_t>& Pixels() const { return FPixels; }
  // The buffer as rows of characters: '#' for AInk, '.' for anything else (for readable asserts).
  std::string Render(uint32_t AInk, int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) const;
  const TQuarnGDITestState& State() const { return FState; }

  // --- the surface ---------------------------------------------------------------------------------
  uint32_t* GetBitmap() override;
  uint32_t GetBrushColor() override { return FState.BrushColor; }
  uint32_t GetFontColor() override { return FState.FontColor; }
  uint32_t GetPenColor() override { return FState.PenColor; }
  double GetPenWidthF() override { return FState.PenWidth; }
  bool GetTransparentMode() override { return FState.Transparent; }
  void SetBrushColor(uint32_t AColor) override { FState.BrushColor = AColor & 0xFFFFFF; }
  void SetFontColor(uint32_t AColor) override { FState.FontColor = AColor & 0xFFFFFF; }
  void SetPaintColor(uint32_t AColor) override;
  void SetPenColor(uint32_t AColor) override { FState.PenColor = AColor & 0xFFFFFF; }
  void SetPenWidthF(double AWidth) override;
  void SetTransparentMode(bool AValue) override { FState.Transparent = AValue; }
  void SetPenDotted(bool AValue) override { FState.PenDotted = AValue; }
  void SetXorMode(bool AValue) override { FState.XorMode = AValue; }
  void DrawGrip(int32_t AX, int32_t AY, const TQuarnGraphicGrip& AGrip) override;
  void DrawSelectedBitmap(TQuarnGraphicPicture* AGraphic, const TQuarnGrEditCoords& AGrCoords) override;
  void SetSize(int32_t AWidth, int32_t AHeight) override;
  void Reset() override;
  void BeginMatrix() override;
  void RotateMatrix(const TQuarnGrEditCoords& AGrCoords, double AAngle) override;
  void EndMatrix() override;
  void BeginRow() override;
  void TextOutF(double AX, double AY, const UString& AText) override;
  void TextLabel(const UString& AText, int32_t AX, int32_t AY, TQuarnTextLableStyle AStyle) override;
  double TextWidthF(const UString& AText) override;
  double SetTextJustificationF(double ABreakExtra, int32_t ABreakCount) override;
  void SetFont(const TQuarnFontData* AData) override;
  void GetTextMetric() override;
  void SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) override;
  double FitFontSize(const UString& AText, int32_t AWidth) override;
  int32_t PixelsPerInchX() override;
  int32_t PixelsPerInchY() override { return PixelsPerInchX(); }
  QUARN_GDI_PAINTING_OVERRIDES;
  void FillRectF(double AX1, double AY1, double AX2, double AY2) override;
  void BitBlt(double AX, double AY, void* AContext, double AX1, double AY1, double AX2, double AY2) override;
  void BeginClip(double AX1, double AY1, double AX2, double AY2) override;
  void EndClip() override;
  void Test() override;
  void SaveHyperlink(double AX1, double AY1, double AX2, double AY2, const UString& AAddress,
                     bool AIsURL) override;
  void SetOpacity(uint8_t AValue) override;

 private:
  TQuarnGDITestOp& Record(const char* AName, std::vector<double> AArgs, const UString& AText = UString());
  double Em() { return FState.FontSize * PixelsPerInchY() / 72.0; }
  void Plot(int64_t AX, int64_t AY, uint32_t AColor);
  void FillSpan(int64_t AX1, int64_t AX2, int64_t AY, uint32_t AColor);
  void FillRect(double AX1, double AY1, double AX2, double AY2, uint32_t AColor);
  void Outline(double AX1, double AY1, double AX2, double AY2);
  void PenLine(double AX1, double AY1, double AX2, double AY2);
  void FillEllipse(double AX1, double AY1, double AX2, double AY2, uint32_t AFill, bool AOutline,
                   double AAlpha);
  // The pixel rows and columns a drawing may touch: the surface, narrowed by the clip.
  bool Visible(int64_t AX, int64_t AY) const;

  int32_t FPPI;
  TQuarnGDITestState FState;
  std::vector<TQuarnGDITestOp> FOps;
  std::vector<uint32_t> FPixels;
  bool FRecording = true;
  int32_t FMatrixDepth = 0;
};

}  // namespace quarn

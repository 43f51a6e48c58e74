// The abstract drawing surface: the one interface through which layout measures text and through
// which pages, rows, graphics, barcodes and editing feedback are drawn. Screen, printer, PDF and the
// headless test surface implement it; the integer wrappers, the composite operations (styled and
// wavy lines, rules, barcodes, edit feedback), the justification bookkeeping and the fitting of a
// font size live here once, so every surface draws them the same way.
//
// Coordinates are device pixels (origin top left, y down); colours are 0x00RRGGBB; pixels per inch
// include the zoom; text is placed on its reference point by the current alignment, by default
// the left end of its baseline.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/ustring.h"
#include "layout/text_metrics.h"
#include "model/graphics/barcode.h"
#include "model/graphics/graphic_types.h"
#include "model/platform/platform_classes.h"

namespace quarn {

class TQuarnSysOptions;
class TQuarnFontData;
class TQuarnGraphicObj;
class TQuarnGraphicShape;
class TQuarnGraphicPicture;
class TQuarnGraphicHorizLine;
class TQuarnGraphicBarcode;
class TQuarnGraphicHandle;
class TQuarnBitmap;

enum TXGDIHorizTextAlign : uint8_t { xhtaDefault, xhtaLeft, xhtaCenter, xhtaRight, xhtaLeftNoUpdateCP };
enum TXGDIVertTextAlign : uint8_t { xvtaDefault, xvtaNone, xvtaTop, xvtaBaseline, xvtaBottom };
enum TQuarnTextLableStyle : uint8_t { atlsHorizBottom, atlsVertLeft, atlsRotate };

// Dash lengths in pixels, alternating drawn and gap entries, starting with a drawn one.
using TQuarnLineStyle = std::span<const int32_t>;

// The share of the text area that a barcode's fitted human-readable text may fill, by symbology.
double QuarnBarcodeTextWidthAdjust(TQuarnBarcodeType AType);

// Lower-case letters in small capitals are capitals of this part of the font's size.
inline constexpr double kQuarnSmallCapsScale = 0.8;

class TQuarnGDI {
 public:
  // The name the class factory serves a platform's surface under.
  static constexpr std::string_view ClassName = "TQuarnGDI";
  TQuarnGDI();
  virtual ~TQuarnGDI();
  TQuarnGDI(const TQuarnGDI&) = delete;
  TQuarnGDI& operator=(const TQuarnGDI&) = delete;

  // --- virtual operations, in slot order ---------------------------------------------------------
  virtual uint32_t* GetBitmap() = 0;
  virtual uint32_t GetBrushColor() = 0;
  virtual uint32_t GetFontColor() = 0;
  virtual uint32_t GetPenColor() = 0;
  virtual double GetPenWidthF() = 0;
  virtual bool GetTransparentMode() = 0;
  virtual void SetBrushColor(uint32_t AColor) = 0;
  virtual void SetFontColor(uint32_t AColor) = 0;
  virtual void SetPaintColor(uint32_t AColor) = 0;
  virtual void SetPenColor(uint32_t AColor) = 0;
  virtual void SetPenWidthF(double AWidth) = 0;
  virtual void SetTransparentMode(bool AValue) = 0;
  virtual void SetPenDotted(bool AValue) = 0;
  virtual void SetXorMode(bool AValue) = 0;
  virtual void DrawGrip(int32_t AX, int32_t AY, const TQuarnGraphicGrip& AGrip) = 0;
  virtual void DrawSelectedBitmap(TQuarnGraphicPicture* AGraphic, const TQuarnGrEditCoords& AGrCoords) = 0;
  virtual bool Ready() { return true; }
  virtual void SetSize(int32_t AWidth, int32_t AHeight) = 0;
  virtual void Reset() { FLSCounter = 0; }
  virtual void BeginPrint(void* /*AHandle*/) { FPrinting = true; }
  virtual void EndPrint() { FPrinting = false; }
  // Laying out measures text through the surface; a surface that records what it draws keeps the
  // font and colour changes made between these calls out of its output.
  virtual void BeginMeasure() {}
  virtual void EndMeasure() {}
  virtual void BeginMatrix() = 0;
  virtual void RotateMatrix(const TQuarnGrEditCoords& AGrCoords, double AAngle) = 0;
  virtual void EndMatrix() = 0;
  // Starts a row: the justification extra accumulated by earlier text output is forgotten.
  virtual void BeginRow() { FJustifyAccum = 0; }
  virtual void TextOutF(double AX, double AY, const UString& AText) = 0;
  // The direction the next texts are written in: a right-to-left piece of a row (its bidirectional
  // level is odd) shows its characters from right to left and its brackets mirrored. Rows are put
  // in visual order by the row drawer, which hands each piece over with its direction.
  virtual void SetTextRightToLeft(bool AValue) { FTextRTL = AValue; }
  bool TextRightToLeft() const { return FTextRTL; }
  virtual void TextLabel(const UString& AText, int32_t AX, int32_t AY, TQuarnTextLableStyle AStyle) = 0;
  virtual double TextWidthF(const UString& AText) = 0;
  // The width of a piece of a longer text; a surface that can measure it in place need not copy
  // it (line breaking measures every word of the document this way).
  virtual double TextPieceWidthF(const char16_t* AText, int32_t ALength) {
    return ALength > 0 ? TextWidthF(UString(AText, size_t(ALength))) : 0.0;
  }
  // The widths TextPieceWidthF sums for text of units up to U+00FF in the current font, in
  // thousandths of the font size (0 for a unit it measures another way), and in AFontSize the size
  // it scales the sum by: a text whose units all have a width there is sum * size / 1000 wide.
  // Null when the surface measures no text so. Good until the font or the text direction changes;
  // line breaking sums the words of a run from it.
  virtual const uint16_t* SimpleWidths(double& /*AFontSize*/) { return nullptr; }
  // The tallest ascent, descent and line height (in TM()'s units) of the faces that print
  // characters of a text the current font lacks: a line of such text is as tall as the face that
  // draws it. False, leaving them as they were, when the font prints all of the text itself.
  virtual bool FallbackTextExtents(const char16_t* /*AText*/, int32_t /*ALength*/, double& /*AAscent*/,
                                   double& /*ADescent*/, double& /*ALineHeight*/) {
    return false;
  }
  virtual double SetTextJustificationF(double ABreakExtra, int32_t ABreakCount) = 0;
  virtual void SetFont(const TQuarnFontData* AData) = 0;
  virtual void GetTextMetric() = 0;
  virtual void SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) = 0;
  // A size in points between 4 and 72 at which AText is at most AWidth pixels wide and at least
  // 85 % of it, by bisection; 8 when no size tried qualifies. Measures in the surface's current
  // font record with the sizes tried and selects that record again afterwards.
  virtual double FitFontSize(const UString& AText, int32_t AWidth);
  virtual int32_t PixelsPerInchX() = 0;
  virtual int32_t PixelsPerInchY() = 0;
  virtual void MoveToF(double AX, double AY) = 0;
  virtual void LineToF(double AX, double AY) = 0;
  virtual void LineF(double AX1, double AY1, double AX2, double AY2) = 0;
  virtual void RectangleF(double AX1, double AY1, double AX2, double AY2) = 0;
  virtual void RectOutlineF(double AX1, double AY1, double AX2, double AY2) = 0;
  // Fills the area between the corners in the brush colour, with no outline: a band from AY1 to
  // AY2 is AY2 - AY1 tall, to a fraction of a unit where the surface can draw one.
  virtual void FillRectF(double AX1, double AY1, double AX2, double AY2);
  virtual void CircleF(double AX, double AY, double ARadius) = 0;
  virtual void CircleAlpha(double AX, double AY, double ARadius, double AAlpha, uint32_t AColor) = 0;
  virtual void EllipseF(double AX1, double AY1, double AX2, double AY2) = 0;
  virtual void DrawF(double AX, double AY, double AWidth, double AHeight, TQuarnBitmap* ABitmap) = 0;
  virtual void DrawF(double AX, double AY, TQuarnGraphicObj* AGraphic) = 0;
  virtual void DrawShape(double AX, double AY, double XScale, double YScale, TQuarnGraphicShape* AGraphic,
                         bool AOutline) = 0;
  virtual void BitBlt(double AX, double AY, void* AContext, double AX1, double AY1, double AX2,
                      double AY2) = 0;
  virtual void BeginClip(double AX1, double AY1, double AX2, double AY2) = 0;
  virtual void EndClip() = 0;
  virtual void Test() = 0;
  virtual void SaveHyperlink(double /*AX1*/, double /*AY1*/, double /*AX2*/, double /*AY2*/,
                             const UString& /*AAddress*/, bool /*AIsURL*/) {}
  virtual void SetOpacity(uint8_t /*AValue*/) {}
  virtual intptr_t Handle() { return 0; }

  // --- unit conversion -----------------------------------------------------------------------------
  double PtToPixXF(double APoints) { return PixelsPerInchX() / 72.0 * APoints; }
  double PtToPixYF(double APoints) { return PixelsPerInchY() / 72.0 * APoints; }
  double PtToPixXF_NM(double APoints) { return PtToPixXF(APoints); }
  double PtToPixYF_NM(double APoints) { return PtToPixYF(APoints); }
  int32_t PtToPixX(double APoints);
  int32_t PtToPixY(double APoints);
  // A surface that reports no resolution converts every length to 0 points rather than dividing by 0.
  double PixToPtX(double APixels);
  double PixToPtY(double APixels);

  // --- integer wrappers ----------------------------------------------------------------------------
  int32_t TextWidth(const UString& AText);
  int32_t SetTextJustification(int32_t ABreakExtra, int32_t ABreakCount);
  int32_t GetPenWidth();
  void SetPenWidth(int32_t AWidth) { SetPenWidthF(AWidth); }
  void MoveTo(int32_t AX, int32_t AY) { MoveToF(AX, AY); }
  void LineTo(int32_t AX, int32_t AY) { LineToF(AX, AY); }
  void Rectangle(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) { RectangleF(AX1, AY1, AX2, AY2); }
  void RectOutline(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) { RectOutlineF(AX1, AY1, AX2, AY2); }
  void Circle(int32_t AX, int32_t AY, int32_t ARadius) { CircleF(AX, AY, ARadius); }

  // --- composite drawing ---------------------------------------------------------------------------
  void Dot(double AX, double AY, uint32_t AColor);
  void LineHoriz(int32_t AX1, int32_t AX2, int32_t AY, int32_t AWidth);
  void LineHorizCenter(int32_t AX1, int32_t AX2, int32_t AY, int32_t AWidth);
  void LineHorizF(double AX1, double AX2, double AY, double AWidth, bool ABottomLine);
  void LineVert(int32_t AY1, int32_t AY2, int32_t AX, int32_t AWidth);
  void LineVertCenter(int32_t AY1, int32_t AY2, int32_t AX, int32_t AWidth);
  void LineVertF(double AY1, double AY2, double AX, double AWidth, bool ARightLine);
  // Dashed bands; the dash phase carries over between calls until Reset. An odd, empty or
  // non-positive entry raises "Invalid line style" before anything is drawn.
  void LineHorizStyled(int32_t AX1, int32_t AX2, int32_t AY, int32_t AWidth, TQuarnLineStyle AStyle);
  // The same dashes as filled bands from AY to AY + AWidth, each exactly that tall.
  void LineHorizStyledF(int32_t AX1, int32_t AX2, double AY, double AWidth, TQuarnLineStyle AStyle);
  void LineVertStyled(int32_t AY1, int32_t AY2, int32_t AX, int32_t AWidth, TQuarnLineStyle AStyle);
  void LineVertStyledF(int32_t AY1, int32_t AY2, double AX, double AWidth, TQuarnLineStyle AStyle);
  void LineHorizWave(int32_t AX1, int32_t AX2, int32_t AY, int32_t AWidth);
  void LineHorizWaveSmall(int32_t AX1, int32_t AX2, int32_t AY, int32_t AWidth);
  void DrawHandle(int32_t AX, int32_t AY, const TQuarnGraphicHandle* AHandle);
  void DrawHorizLine(double AX, double AY, TQuarnGraphicHorizLine* AHorizLine);
  void DrawRotateBox(const TQuarnGrEditCoords& AGrCoords);
  void DrawBarcode(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight, TQuarnGraphicBarcode* AGrBarcode);
  void DrawSelected(TQuarnGraphicObj* AGraphic, const TQuarnGrEditCoords& AGrCoords,
                    std::span<const TQuarnGraphicGrip> AGrips,
                    std::span<TQuarnGraphicHandle* const> AHandles = {});

  // --- properties ----------------------------------------------------------------------------------
  TQuarnSysOptions* SysOptions() const { return FSysOptions; }
  void SetSysOptions(TQuarnSysOptions* AValue) { FSysOptions = AValue; }
  uint32_t FontColor() { return GetFontColor(); }
  const TQuarnTextmetrics& TM() const { return FTM; }
  int32_t PenWidth() { return GetPenWidth(); }
  double PenWidthF() { return GetPenWidthF(); }
  uint32_t PenColor() { return GetPenColor(); }
  uint32_t BrushColor() { return GetBrushColor(); }
  bool TransparentMode() { return GetTransparentMode(); }
  uint32_t* Bitmap() { return GetBitmap(); }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  double Zoom() const { return FZoom; }
  void SetZoom(double AValue) { FZoom = AValue; }
  bool Printing() const { return FPrinting; }
  void SetPrinting(bool AValue) { FPrinting = AValue; }
  bool AltPictDraw() const { return FAltPictDraw; }
  void SetAltPictDraw(bool AValue) { FAltPictDraw = AValue; }
  TQuarnFontData* FontData() const { return FFontData.get(); }
  int32_t LSCounter() const { return FLSCounter; }
  // The justification extra per space in effect and the extra accumulated on the current row.
  double JustifyExtra() const { return FJustifyExtra; }
  double JustifyAccum() const { return FJustifyAccum; }

 protected:
  // The justification contract shared by every surface that widens spaces itself: SetJustifyExtra
  // keeps the extra per space; JustifyTextX answers where AText starts once earlier text of the row
  // was widened, and adds this text's widening to the row's accumulator.
  double SetJustifyExtra(double ABreakExtra);
  double JustifyTextX(double AX, const UString& AText);
  // Small capitals (the font set has SmallCaps()): text that is not lower case shows at the font's
  // size, lower-case letters as capitals of kQuarnSmallCapsScale of it, on one baseline (text of
  // a document is drawn from its baseline). A surface answers TextWidthF, TextPieceWidthF and
  // TextOutF for such a font through these two, so the line breaker, the caret and the drawer all
  // measure what is drawn: each span is measured and drawn by the surface itself in a copy of the
  // font without small capitals, at its size, and the font is set back after. False, with nothing
  // done, when the font set is not in small capitals.
  bool SmallCapsWidth(UStringView AText, double& AWidth);
  bool SmallCapsTextOut(double AX, double AY, UStringView AText);
  // The invalid-barcode box with "Invalid " above "Barcode", in a bold copy of AFont.
  void DrawInvalidBarcode(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight, TQuarnFontData* AFont);

  TQuarnSysOptions* FSysOptions = nullptr;
  std::unique_ptr<TQuarnFontData> FFontData;
  int32_t FLSCounter = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TQuarnTextmetrics FTM;
  double FCurrX = 0;
  double FCurrY = 0;
  double FZoom = 1.0;
  bool FPrinting = false;
  bool FAltPictDraw = false;
  double FJustifyExtra = 0;
  double FJustifyAccum = 0;
  bool FTextRTL = false;

 private:
  void CheckLineStyle(TQuarnLineStyle AStyle) const;
  template <class Dash>
  void WalkDashes(int64_t AFrom, int64_t ATo, TQuarnLineStyle AStyle, Dash ADash);
  void Zigzag(int32_t AX1, int32_t AX2, int32_t AY, int64_t ARise, int64_t ADrop);
  void DrawQRCode(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight, TQuarnGraphicBarcode* AGrBarcode);
  void DrawLinearBarcode(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight,
                         TQuarnGraphicBarcode* AGrBarcode);
};

// The lines, shapes and pictures a surface that really paints implements, one override each
// (from MoveToF to DrawShape, in slot order); the surfaces declare them through this one name.
#define QUARN_GDI_PAINTING_OVERRIDES                                                               \
  void MoveToF(double AX, double AY) override;                                                     \
  void LineToF(double AX, double AY) override;                                                     \
  void LineF(double AX1, double AY1, double AX2, double AY2) override;                             \
  void RectangleF(double AX1, double AY1, double AX2, double AY2) override;                        \
  void RectOutlineF(double AX1, double AY1, double AX2, double AY2) override;                      \
  void CircleF(double AX, double AY, double ARadius) override;                                     \
  void CircleAlpha(double AX, double AY, double ARadius, double AAlpha, uint32_t AColor) override; \
  void EllipseF(double AX1, double AY1, double AX2, double AY2) override;                          \
  void DrawF(double AX, double AY, double AWidth, double AHeight, TQuarnBitmap* ABitmap) override; \
  void DrawF(double AX, double AY, TQuarnGraphicObj* AGraphic) override;                           \
  void DrawShape(double AX, double AY, double XScale, double YScale, TQuarnGraphicShape* AGraphic, \
                 bool AOutline) override

// The surface that draws nothing: every query answers 0, nil or false.
class TQuarnGDIDummy : public TQuarnGDI {
 public:
  uint32_t* GetBitmap() override { return nullptr; }
  uint32_t GetBrushColor() override { return 0; }
  uint32_t GetFontColor() override { return 0; }
  uint32_t GetPenColor() override { return 0; }
  double GetPenWidthF() override { return 0.0; }
  bool GetTransparentMode() override { return false; }
  void SetBrushColor(uint32_t) override {}
  void SetFontColor(uint32_t) override {}
  void SetPaintColor(uint32_t) override {}
  void SetPenColor(uint32_t) override {}
  void SetPenWidthF(double) override {}
  void SetTransparentMode(bool) override {}
  void SetPenDotted(bool) override {}
  void SetXorMode(bool) override {}
  void DrawGrip(int32_t, int32_t, const TQuarnGraphicGrip&) override {}
  void DrawSelectedBitmap(TQuarnGraphicPicture*, const TQuarnGrEditCoords&) override {}
  void SetSize(int32_t, int32_t) override {}
  void BeginMatrix() override {}
  void RotateMatrix(const TQuarnGrEditCoords&, double) override {}
  void EndMatrix() override {}
  void TextOutF(double, double, const UString&) override {}
  void TextLabel(const UString&, int32_t, int32_t, TQuarnTextLableStyle) override {}
  double TextWidthF(const UString&) override { return 0.0; }
  double SetTextJustificationF(double, int32_t) override { return 0.0; }
  void SetFont(const TQuarnFontData*) override {}
  void GetTextMetric() override {}
  void SetTextAlign(TXGDIHorizTextAlign, TXGDIVertTextAlign) override {}
  double FitFontSize(const UString&, int32_t) override { return 0.0; }
  int32_t PixelsPerInchX() override { return 0; }
  int32_t PixelsPerInchY() override { return 0; }
  void MoveToF(double, double) override {}
  void LineToF(double, double) override {}
  void LineF(double, double, double, double) override {}
  void RectangleF(double, double, double, double) override {}
  void RectOutlineF(double, double, double, double) override {}
  void CircleF(double, double, double) override {}
  void CircleAlpha(double, double, double, double, uint32_t) override {}
  void EllipseF(double, double, double, double) override {}
  void DrawF(double, double, double, double, TQuarnBitmap*) override {}
  void DrawF(double, double, TQuarnGraphicObj*) override {}
  void DrawShape(double, double, double, double, TQuarnGraphicShape*, bool) override {}
  void BitBlt(double, double, void*, double, double, double, double) override {}
  void BeginClip(double, double, double, double) override {}
  void EndClip() override {}
  void Test() override {}
};

}  // namespace quarn

// The drawing surface that paints on a PDF page: the page painter draws a document's pages through
// it exactly as on screen or paper. It works at 72 pixels per inch, so the painter's pixels are PDF
// units, and flips the painter's top-down y against the current page height. Text goes out through
// the canvas's font selection and Unicode text path, shapes as PDF paths, pictures as the image
// XObjects the export registered beforehand (by the picture's temporary name), hyperlinks as link
// annotations.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "base/draw_path.h"
#include "layout/gdi.h"
#include "os/fonts/symbol_text.h"

namespace quarn {

class TPdfCanvas;
class TPdfFont;
class TPdfFontTrueType;
class TQuarnGraphicRotate;
class TQuarnGraphicShape;

class TQuarnGDIPDF : public TQuarnGDI {
 public:
  // The canvas is not owned.
  explicit TQuarnGDIPDF(TPdfCanvas* ACanvas);

  uint32_t* GetBitmap() override { return nullptr; }
  uint32_t GetBrushColor() override { return FBrushColor; }
  uint32_t GetFontColor() override { return FFontColor; }
  uint32_t GetPenColor() override { return FPenColor; }
  double GetPenWidthF() override { return FPenWidth; }
  bool GetTransparentMode() override { return false; }
  void SetBrushColor(uint32_t AColor) override;
  void SetFontColor(uint32_t AColor) override;
  void SetPaintColor(uint32_t AColor) override;
  void SetPenColor(uint32_t AColor) override;
  void SetPenWidthF(double AWidth) override;
  void SetTransparentMode(bool) override {}
  void SetPenDotted(bool) override {}
  void SetXorMode(bool) override {}
  void DrawGrip(int32_t, int32_t, const TQuarnGraphicGrip&) override {}
  void DrawSelectedBitmap(TQuarnGraphicPicture*, const TQuarnGrEditCoords&) override {}
  void SetSize(int32_t AWidth, int32_t AHeight) override;
  void Reset() override {}
  void BeginMatrix() override;
  void RotateMatrix(const TQuarnGrEditCoords& AGrCoords, double AAngle) override;
  void EndMatrix() override;
  void TextOutF(double AX, double AY, const UString& AText) override;
  void SetTextRightToLeft(bool AValue) override;
  void TextLabel(const UString&, int32_t, int32_t, TQuarnTextLableStyle) override {}
  double TextWidthF(const UString& AText) override;
  double TextPieceWidthF(const char16_t* AText, int32_t ALength) override;
  const uint16_t* SimpleWidths(double& AFontSize) override;
  bool FallbackTextExtents(const char16_t* AText, int32_t ALength, double& AAscent, double& ADescent,
                           double& ALineHeight) override;
  double SetTextJustificationF(double ABreakExtra, int32_t ABreakCount) override;
  void SetFont(const TQuarnFontData* AData) override;
  void GetTextMetric() override;
  void SetTextAlign(TXGDIHorizTextAlign, TXGDIVertTextAlign) override {}
  int32_t PixelsPerInchX() override { return 72; }
  int32_t PixelsPerInchY() override { return 72; }
  QUARN_GDI_PAINTING_OVERRIDES;
  void FillRectF(double AX1, double AY1, double AX2, double AY2) override;
  void BitBlt(double, double, void*, double, double, double, double) override {}
  void BeginClip(double, double, double, double) override {}
  void EndClip() override {}
  // A PDF page cannot be probed.
  void Test() override;
  void SaveHyperlink(double AX1, double AY1, double AX2, double AY2, const UString& AAddress,
                     bool AIsURL) override;

  void BeginMeasure() override;
  void EndMeasure() override;
  // The export paints each page once the layout has made it final, while the layout is still
  // measuring the pages after it (pdf_export/page_loop.h): the measuring is left for the painting
  // and taken up again after it, and what the page shows is what painting every page after the
  // whole layout gave. MarkMeasureEnd records the font and pen the layout's measuring ends with
  // (nothing is measured after it); the first page painted starts from them, as it always did.
  // Each later page starts from what the page before it left, and so do the pages painted once
  // the layout is done.
  void MarkMeasureEnd();
  // Whether measuring AText with the font this surface holds may add a font to the document: a
  // fallback face for a character the font lacks (or shaped text, which chooses its faces as it
  // goes), or the font's Unicode form for its first character beyond the code page. The fonts
  // are named in the order they are added, so the export sets them in the order the layout
  // would before it lays out the body (TQuarnPaginatorDoc::TStreamHooks::MayAddFaces).
  bool MeasureMayAddFaces(UStringView AText) const;
  // The end of the units from the blank on that measuring with the font this surface holds
  // never adds a font for: 0x20 for none, 0xFFFF for a font that never adds one.
  char16_t PlainUnitsEnd() const;
  void LeaveMeasure();
  void ReenterMeasure();

  TPdfCanvas* Canvas() const { return FCanvas; }
  // A form XObject (a metafile) is drawn in its own units, so placing it needs its size; images
  // are unit squares and need none.
  void RegisterForm(const std::string& AName, double AWidth, double AHeight);
  // The crossed box that stands in for a picture that could not be put into the file, so that a
  // picture never vanishes without a trace.
  void DrawMissingPicture(double AX, double AY, double AWidth, double AHeight);
  double FontSize() const { return FFontSize; }
  TPdfFont* Font() const { return FFont; }

  // The largest size the metrics are computed for; the canvas itself takes up to 2000 points.
  static constexpr double MaxMetricFontSize = 512.0;

 private:
  double Y(double AY) const { return FPageHeight - AY; }
  void FillColor(uint32_t AColor);
  // Draws AText at (AX, AY) in the current font, its blanks widened by the justification extra.
  void PlainTextOut(double AX, double AY, const UString& AText);
  // Draws AText, which holds no-break spaces, on a justified row without widening them; false,
  // drawing nothing, when there is nothing to keep from being widened.
  bool NoBreakSpacesOut(double AX, double AY, const UString& AText);
  // The bar of a struck-out face across AText, drawn at (AX, AY) as TextOutF draws it.
  void StrikeOut(double AX, double AY, UStringView AText);
  // The room the current font adds after each character, in points.
  double CharSpacing() const;
  // Fills (even-odd) and strokes a path in the painter's top-down pixels, turned by the rotation
  // of the graphic being drawn.
  void PaintPath(TQuarnPath APath, bool AFill, bool AStroke);
  // Fills a path (top-down pixels, turned as PaintPath turns it) with the blend of AGraphic laid
  // over its box at (AX, AY); false, drawing nothing, when the graphic has no blend to draw.
  bool PaintGradient(TQuarnPath APath, const TQuarnGraphicRotate* AGraphic, double AX, double AY);
  // The rotation of a graphic whose box starts at (AX, AY), about the box's centre; none for a
  // graphic that does not turn.
  void SetRotation(TQuarnGraphicObj* AGraphic, double AX, double AY);
  void DrawPicture(TQuarnGraphicObj* AGraphic, double AX, double AY);
  // The words of a shape's text path (WordArt, a watermark) over the shape's box at (AX, AY).
  void DrawTextPath(double AX, double AY, TQuarnGraphicShape* AShape);
  // Draws the named XObject so that its whole picture fills AWidth x AHeight at (AX, ABottom) in
  // page units, clipped to AClip (left, bottom, width, height).
  void PlaceXObject(const UString& AName, double AX, double ABottom, double AWidth, double AHeight,
                    const double (&AClip)[4]);

  TPdfCanvas* FCanvas;
  double FPageWidth = 0;
  double FPageHeight = 0;
  TPdfFont* FFont = nullptr;
  double FFontSize = 0;
  // What FFont was chosen for (the canvas, and so its document, is this surface's for life): the
  // painter sets a run's font for every piece it draws, nearly always the one it set last, and
  // then only the selection on the page is renewed.
  struct TChosenFont {
    UString Name, ComplexFallback;
    double Size = 0;
    bool Bold = false, Italic = false, StrikeOut = false;
    bool Valid = false;
  } FChosen;
  double FSubSuperOffs = 0;
  // Symbol-encoded families draw and measure through their Unicode equivalents.
  os::TSymbolFamily FSymbolFamily = os::TSymbolFamily::None;
  // The page font that line breaking last measured with and its one-pass width table (null when
  // that font has none): the fonts are the document's for its life and their tables fixed.
  TPdfFont* FWidthFont = nullptr;
  // The font PlainUnitsEnd last looked at, and its answer.
  mutable const TPdfFontTrueType* FPlainFont = nullptr;
  mutable char16_t FPlainEnd = 0;
  const uint16_t* FWidthTable = nullptr;
  uint32_t FBrushColor = 0;
  uint32_t FPenColor = 0;
  uint32_t FFontColor = 0;
  double FPenWidth = 1;
  double FRotation = 0, FRotationX = 0, FRotationY = 0;  // degrees clockwise on the screen, centre
  int32_t FMatrixDepth = 0;                              // graphics states BeginMatrix saved
  std::pair<uint32_t, double> FMeasurePen{0, 1};         // the pen before the measuring began
  // What drawing goes on from when the measuring is left: the font (none when never set), pen and
  // brush. FEndState is the layout's end (MarkMeasureEnd), FPaintState the painting's, kept while
  // the layout measures again.
  struct TDrawState {
    std::unique_ptr<TQuarnFontData> Font;
    uint32_t PenColor = 0, BrushColor = 0;
    double PenWidth = 1;
  };
  TDrawState FEndState, FPaintState;
  int32_t FMeasureDepth = 0;
  // Times the measuring was left since it began, and whether its end was marked.
  int32_t FLeft = 0;
  bool FMarked = false;
  void SaveDrawState(TDrawState& AState) const;
  // Takes AState back while measuring, so that nothing reaches the page.
  void RestoreDrawState(const TDrawState& AState);
  // EndMeasure as a layout that painted nothing meanwhile ends it.
  void FinishMeasure();
  std::map<std::string, std::pair<double, double>, std::less<>> FFormSizes;
};

}  // namespace quarn

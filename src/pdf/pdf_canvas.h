// The writer of a page's content stream: the page binding that the document relies on (the
// current page, its content stream and font resources), font selection and the text operators.
#pragma once

#include <string>
#include <string_view>

#include <vector>

#include "base/draw_path.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_geometry.h"
#include "pdf/pdf_metafile_options.h"
#include "pdf/pdf_objects.h"

namespace quarn {

class TPdfPage;

enum TLineCapStyle : uint8_t { lcButt_End, lcRound_End, lcProjectingSquareEnd };
enum TLineJoinStyle : uint8_t { ljMiterJoin, ljRoundJoin, ljBevelJoin };
enum TTextRenderingMode : uint8_t {
  trFill,
  trStroke,
  trFillThenStroke,
  trInvisible,
  trFillClipping,
  trStrokeClipping,
  trFillStrokeClipping,
  trClipping
};
enum TPdfAlignment : uint8_t { paLeftJustify, paRightJustify, paCenter };

// A colour at a place along a blend: Position 0..1, Color in platform order 0x00BBGGRR.
struct TPdfShadingStop {
  double Position = 0;
  int32_t Color = 0;
};

struct TPdfPointI {
  int32_t X = 0, Y = 0;
};
struct TPdfRectI {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TPdfCanvas {
 public:
  explicit TPdfCanvas(TPdfDocument* doc);
  TPdfCanvas(const TPdfCanvas&) = delete;
  TPdfCanvas& operator=(const TPdfCanvas&) = delete;
  virtual ~TPdfCanvas() = default;

  // Binds the canvas to a page (null unbinds it): its content stream and "Font" resources.
  virtual void SetPage(TPdfPage* page);
  // Draws into a form's own content; page only carries the text state.
  void BindTo(TPdfPage* page, TPdfStream* contents, TPdfDictionary* fontList) {
    FPage = page;
    FContents = contents;
    FPageFontList = fontList;
  }
  // The current page; raises EPdfInvalidOperation "GetPage" when there is none.
  TPdfPage* GetPage() const;
  // Raises EPdfInvalidOperation "GetDoc" when there is no document.
  TPdfDocument* GetDoc() const;
  TPdfPage* Page() const { return FPage; }
  TPdfStream* Contents() const { return FContents; }
  TPdfDictionary* PageFontList() const { return FPageFontList; }

  // --- operators: each writes only when the page has a content stream ------------------------
  void GSave();
  void GRestore();
  // Each value with exactly `decimals` decimals.
  void ConcatToCTM(double a, double b, double c, double d, double e, double f, int decimals = 2);
  void SetFlat(uint8_t flatness);
  void SetLineCap(TLineCapStyle cap);
  void SetLineJoin(TLineJoinStyle join);
  // An array whose first entry is 0 is written empty (a solid line).
  void SetDash(const std::vector<int32_t>& dash, int32_t phase);
  void SetLineWidth(double width);
  void SetMiterLimit(double limit);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveToC(double x1, double y1, double x2, double y2, double x3, double y3);
  void CurveToV(double x2, double y2, double x3, double y3);
  void CurveToY(double x1, double y1, double x3, double y3);
  void Rectangle(double x, double y, double width, double height);
  void Closepath();
  void NewPath();
  void Stroke();
  void ClosePathStroke();
  void Fill();
  void EoFill();
  void FillStroke();
  void ClosepathFillStroke();
  void EofillStroke();
  void ClosepathEofillStroke();
  void Clip();
  void EoClip();
  void BeginText();
  void EndText();
  void MoveTextPoint(double tx, double ty);
  void SetTextMatrix(double a, double b, double c, double d, double x, double y);
  void MoveToNextLine();
  void SetFontAndSize(std::string_view shortName, double size);
  void SetTextRenderingMode(TTextRenderingMode mode);
  void SetTextRise(uint16_t rise);
  void ExecuteXObject(std::string_view name);
  // Colours in platform order 0x00BBGGRR; a negative value is a system colour index.
  void SetRGBFillColor(int32_t color);
  void SetRGBStrokeColor(int32_t color);
  // Components in 0..100.
  void SetCMYKFillColor(int32_t c, int32_t m, int32_t y, int32_t k);
  void SetCMYKStrokeColor(int32_t c, int32_t m, int32_t y, int32_t k);

  // --- text state: nothing is written when the value is the page's already ----------------------
  void SetCharSpace(double v);
  void SetWordSpace(double v);
  // The page clamps to 10..300 and the clamped value is written, so drawing and measuring agree.
  void SetHorizontalScaling(float v);
  void SetLeading(double v);

  // --- shapes (paths only, nothing painted) ---------------------------------------------------
  void Ellipse(double x, double y, double width, double height);
  void RoundRect(double x1, double y1, double x2, double y2, double cx, double cy);
  // The figures of a path built elsewhere, in page units (arcs are curves there already).
  void AppendPath(const TQuarnPath& path);

  // --- simple text layout ----------------------------------------------------------------------
  double TextWidth(std::string_view text) const;
  int32_t MeasureText(std::string_view text, double width) const;
  void TextRect(const TPdfRect& rect, std::string_view text, TPdfAlignment alignment, bool clipping);
  void MultilineTextRect(TPdfRect rect, std::string_view text, bool wordWrap);
  // The word starting at index (0-based) up to and including a blank, the last character or the
  // LF of a CR LF pair; index moves past it. Empty when index is past the end.
  std::string GetNextWord(std::string_view s, size_t& index) const;

  // --- XObjects -------------------------------------------------------------------------------
  // Adds the XObject to the page's resources; EPdfInvalidValue "DrawXObject: unknown <name>" or
  // "DrawXObject: no XObject".
  void DrawXObjectPrepare(std::string_view name);
  void DrawXObject(double x, double y, double width, double height, std::string_view name);
  void DrawXObjectEx(double x, double y, double width, double height, double clipX, double clipY,
                     double clipWidth, double clipHeight, std::string_view name);

  // --- blends --------------------------------------------------------------------------------
  // Paints the whole clip region with a blend through the stops (ascending positions, two or
  // more), extended past both ends: along the line from (x0, y0) to (x1, y1), or, when radius is
  // above 0, out from the point (x0, y0) to the circle of that radius about it. The blend joins the
  // page's "Shading" resources. False, writing nothing, without a page to draw on or with fewer
  // than two stops.
  bool PaintShading(double x0, double y0, double x1, double y1, double radius,
                    const std::vector<TPdfShadingStop>& stops);

  // --- transparency ------------------------------------------------------------------------------
  // What is filled from here on (fills, blends, text; not strokes) shows at this opacity (0..1)
  // through an entry of the page's "ExtGState" resources, one for each opacity the page uses; the
  // GRestore of a GSave around it ends it. False, writing nothing, without a page to draw on, for
  // a value that is not a number, and in PDF/A-1, which forbids transparency.
  bool SetFillOpacity(double alpha);

  // --- optional content -------------------------------------------------------------------------
  // group may be null ("/OC BMC").
  void BeginMarkedContent(TPdfObject* group = nullptr);
  void EndMarkedContent();

  // --- logical coordinates (the metafile renderer) ----------------------------------------------
  double ViewOffsetX(double x) const;
  double ViewOffsetY(double y) const;
  double GetWorldFactorX() const { return FWorldFactorX; }
  double GetWorldFactorY() const { return FWorldFactorY; }
  double I2X(double x) const;
  double I2Y(double y) const;
  void MoveToI(double x, double y);
  void LineToI(double x, double y);
  void CurveToCI(double x1, double y1, double x2, double y2, double x3, double y3);
  void RoundRectI(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy);
  void PointI(double x, double y);
  TPdfRect RectI(const TPdfRectI& r, bool normalize) const;
  TPdfBox BoxI(const TPdfRectI& r, bool normalize) const;
  // Draws an elliptical arc, chord or pie in logical units; an arc-to step stores its end point
  // in position.
  void ARCI(int32_t centerX, int32_t centerY, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t ex,
            int32_t ey, bool clockwise, TPdfCanvasArcType arcType, TPdfPointI& position);

  // The mapping state the metafile renderer sets.
  float FFactor = 1, FFactorX = 1, FFactorY = 1;
  float FOffsetXDef = 0, FOffsetYDef = 0;
  float FWorldFactorX = 1, FWorldFactorY = 1, FWorldOffsetX = 0, FWorldOffsetY = 0;
  float FAngle = 0, FWorldCos = 1, FWorldSin = 0;
  float FDevScaleX = 1, FDevScaleY = 1;
  TPdfPointI FWinSize{1, 1}, FViewSize{1, 1};
  TPdfPointI FWinOrg, FViewOrg;
  int32_t FMappingMode = 1;
  TPdfRectI FEmfBounds;
  TPdfPointI FPrinterPxPerInch;
  bool NewPathPending() const { return FNewPath; }
  // Renders enhanced metafile bytes onto the current page (pdf_metafile.cpp). Malformed records
  // are skipped; a save or restore past the 32 states raises Exception "Assertion failure" after
  // the rendering's own "Q" has been written.
  TPdfRenderMetaFileResult RenderMetaFile(std::string_view emf,
                                          const TPdfRenderMetaFileOptions& options = {});

  // --- fonts ----------------------------------------------------------------------------------
  // Selects a font object at a size (0..2000, else EPdfInvalidValue "SetFontSize" before anything
  // is written); nothing happens when it is the page's font at that size already.
  void SetPDFFont(TPdfFont* font, double size);
  // Selects by family name (UTF-8): the standard fonts when replacement is on, else the installed
  // family or its fallbacks. A non-negative forceTTF is the family index to use; the font is then
  // returned without being selected. Null when nothing fits.
  TPdfFont* SetFont(std::string_view name, double size, TPdfFontStyles style = {}, int32_t charSet = -1,
                    int32_t forceTTF = -1, bool isFixedWidth = false);
  // Selects by a platform font description.
  TPdfFont* SetFont(const TPdfLogFont& logFont, double size);

  // --- text -----------------------------------------------------------------------------------
  void ShowText(std::string_view text, bool nextLine = false);
  void ShowText(std::u16string_view text, bool nextLine = false);
  void TextOut(double x, double y, std::string_view text);
  void TextOutW(double x, double y, std::u16string_view text);
  // TextOutW in a face the family lacks, made up: slanted (oblique) and/or outlined with a stroke
  // of strokeWidth points in strokeColor (as SetRGBStrokeColor takes it) over its fill (bold); strokeWidth 0
  // strokes nothing. Characters printed in a fallback face slant as that face makes them: slanted
  // when it lacks the italic asked for, upright when it has it.
  void TextOutSynthetic(double x, double y, std::u16string_view text, bool oblique, double strokeWidth,
                        int32_t strokeColor);
  // Inside a text object: glyphs of a face that stands in for a bold it lacks are outlined in the
  // text's colour, as TextOutSynthetic outlines them; other glyphs are not. One text may take
  // several faces (a fallback face for the characters its font lacks), each with its own weight.
  void StrokeTextAsBold(bool on);
  // Width in PDF units at the page's font size; characters neither the font nor the fallback
  // family has count 600 units.
  double UnicodeTextWidth(std::u16string_view text);
  bool RightToLeftText() const { return FRightToLeftText; }
  void SetRightToLeftText(bool v) { FRightToLeftText = v; }
  // The family (UTF-8) that prints complex-script characters the current font lacks before the
  // catalog's fallback is asked (a run's complex-script font while its text takes another one);
  // empty for none.
  const std::string& ComplexFallback() const { return FComplexFallback; }
  void SetComplexFallback(std::string family) { FComplexFallback = std::move(family); }

  // Laying out selects fonts and colours only to measure text: between these calls nothing reaches
  // the page's content stream or its font resources, and the page's text state is given back as
  // it was, so the next drawn text writes the operators it needs. Calls may nest.
  void BeginMeasure();
  void EndMeasure();

 protected:
  void SetCMYK(int32_t c, int32_t m, int32_t y, int32_t k, const char* op);

  TPdfDocument* FDoc;
  TPdfPage* FPage = nullptr;
  TPdfStream* FContents = nullptr;
  TPdfDictionary* FPageFontList = nullptr;
  bool FRightToLeftText = false;
  std::string FComplexFallback;
  bool FNewPath = false;
  std::string FPreviousRasterFontName;
  int32_t FPreviousRasterFontIndex = -1;
  bool FPreviousRasterBold = false;  // the name stands for a heavy family
  bool FTextStroked = false;         // the open text object outlines its glyphs (2 Tr)

 private:
  // UnicodeTextWidth's text that is not left-to-right Latin in a TrueType font (ttf null when the
  // font is another kind), in font units: shaped or character by character.
  double OtherTextWidth(std::u16string_view text, TPdfFontTrueType* ttf);
  struct TMeasureSaved {
    TPdfPage* Page = nullptr;
    TPdfStream* Contents = nullptr;
    TPdfDictionary* FontList = nullptr;
    TPdfFont* Font = nullptr;
    double FontSize = 0, CharSpace = 0, WordSpace = 0, Leading = 0;
    float HorizontalScaling = 100;
  };
  int32_t FMeasuring = 0;
  TMeasureSaved FMeasureSaved;

  // The colours and line width in force in the stream FGraphicsOf names, so that an operator is written only
  // when it changes them: pages set the same colour before every run and every border. Saved and given back
  // with q/Q as a viewer does; anything not known (a new stream, a Q without its q) is unset.
  struct TGraphicsState {
    bool HasFill = false, HasStroke = false, HasWidth = false;
    int32_t Fill = 0, Stroke = 0;
    double Width = 0;
    // The page's text state, which q/Q save and give back as well.
    TPdfFont* Font = nullptr;
    double FontSize = 0, CharSpace = 0, WordSpace = 0, Leading = 0;
    float HorizontalScaling = 100;
  };
  // The state of the stream being written; reset when the canvas writes to another stream. The
  // stream is known by its serial: a written page's stream is freed, and the next page's may be
  // given its address.
  TGraphicsState& Graphics();
  uint64_t FGraphicsOf = 0;
  TGraphicsState FGraphics;
  std::vector<TGraphicsState> FGraphicsSaved;
};

}  // namespace quarn

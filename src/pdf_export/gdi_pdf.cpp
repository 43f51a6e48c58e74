#include "pdf_export/gdi_pdf.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "base/unit_bounds.h"
#include "layout/gdi_round.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_path.h"
#include "model/graphics/shape_types.h"
#include "model/text/root_data.h"
#include "os/fonts/font_face.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_text.h"
#include "pdf/pdf_ttf.h"
#include "os/fonts/shaper.h"
#include "platform/gdi_plus.h"

namespace quarn {

namespace {

// Strokes a dashed line until it goes out of scope, then goes back to solid lines; a solid style
// writes nothing. The pattern is in pen widths, the page's dash array in whole points, so no
// length falls below one point.
class TDashScope {
 public:
  TDashScope(TPdfCanvas* ACanvas, TQuarnGrLineDashStyle AStyle, double AWidth) {
    const std::vector<double> pattern = QuarnDashPattern(AStyle);
    if (!ACanvas || pattern.empty()) return;
    const double unit = std::isfinite(AWidth) && AWidth > 0 ? AWidth : 1;
    std::vector<int32_t> dash;
    for (double v : pattern)
      dash.push_back(static_cast<int32_t>(std::max(1.0, std::round(std::min(v * unit, 1000.0)))));
    FCanvas = ACanvas;
    FCanvas->SetDash(dash, 0);
  }
  ~TDashScope() {
    if (FCanvas) FCanvas->SetDash({}, 0);
  }
  TDashScope(const TDashScope&) = delete;
  TDashScope& operator=(const TDashScope&) = delete;

 private:
  TPdfCanvas* FCanvas = nullptr;
};

// A fill shown at its opacity (below 1: a shape laid over text or a picture lets them show
// through, as the document asks): the page's transparency while the scope lasts, or, where the
// page may have none (PDF/A-1), the fill colour laid on white. Strokes keep their own colour.
class TFillOpacityScope {
 public:
  TFillOpacityScope(TPdfCanvas* ACanvas, double AAlpha)
      : FAlpha(std::isfinite(AAlpha) ? std::clamp(AAlpha, 0.0, 1.0) : 1.0) {
    if (!ACanvas || FAlpha >= 1) return;
    ACanvas->GSave();
    if (ACanvas->SetFillOpacity(FAlpha)) FTransparent = true;
    FCanvas = ACanvas;
  }
  ~TFillOpacityScope() {
    if (FCanvas) FCanvas->GRestore();
  }
  TFillOpacityScope(const TFillOpacityScope&) = delete;
  TFillOpacityScope& operator=(const TFillOpacityScope&) = delete;

  // The colour (0x00RRGGBB) to fill with.
  uint32_t Color(uint32_t AColor) const {
    if (FTransparent || FAlpha >= 1) return AColor & 0xFFFFFF;
    uint32_t color = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const double c = (AColor >> shift) & 0xFF;
      color |= uint32_t(std::lround(c * FAlpha + 255 * (1 - FAlpha))) << shift;
    }
    return color;
  }

 private:
  TPdfCanvas* FCanvas = nullptr;
  double FAlpha;
  bool FTransparent = false;
};

// The canvas takes colours in platform order, blue in the high byte; the top byte is dropped.
int32_t PlatformColor(uint32_t AColor) {
  return int32_t(((AColor & 0xFF) << 16) | (AColor & 0xFF00) | ((AColor >> 16) & 0xFF));
}

std::string NameOf(const UString& AName) { return Utf16ToUtf8(AName); }

// Turns the page's coordinates by ARadians (counter-clockwise as seen, the model's sense) about
// the point (AX, AY) in page units, y up.
void ConcatTurn(TPdfCanvas* ACanvas, double AX, double AY, double ARadians) {
  const double c = std::cos(ARadians), s = std::sin(ARadians);
  ACanvas->ConcatToCTM(c, s, -s, c, AX - (c * AX - s * AY), AY - (s * AX + c * AY), 6);
}

// The angle a graphic is drawn turned by: none for one that does not turn or whose angle is not
// a number.
double TurnOf(const TQuarnGraphicObj* AGraphic) {
  auto* rotate = dynamic_cast<const TQuarnGraphicRotate*>(AGraphic);
  return rotate && std::isfinite(rotate->Angle()) ? rotate->Angle() : 0;
}

// How far a line of text's glyphs reach, in points from the pen's start: from the first drawn
// glyph's left edge to the last one's right edge, as AFace (and the faces it falls back to) draw
// them at ASize. The pen advances by the faces' widths, stretched to AWidth, the width the canvas
// measured (which may kern). False when no glyph draws anything.
bool TextInkSpan(const os::FontFace* AFace, double ASize, const UString& AText, double AWidth, double& ALeft,
                 double& ARight) {
  if (!AFace || !(ASize > 0) || !(AWidth > 0)) return false;
  struct TPiece {
    double X, Left, Right;
  };
  std::vector<TPiece> drawn;
  double pen = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    char32_t cp = AText[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 &&
        AText[i + 1] < 0xE000)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (AText[++i] - 0xDC00);
    const os::FontFace* face = AFace->FaceFor(cp);
    if (!face || face->UnitsPerEm() <= 0) continue;
    const uint32_t glyph = face->GlyphIndex(cp);
    const double scale = ASize / face->UnitsPerEm();
    if (os::FontFace::TInk ink; face->GlyphInk(glyph, ink))
      drawn.push_back({pen, ink.Left * scale, ink.Right * scale});
    pen += face->GlyphAdvance(glyph) * scale;
  }
  if (drawn.empty() || !(pen > 0)) return false;
  const double stretch = AWidth / pen;
  ALeft = drawn.front().X * stretch + drawn.front().Left;
  ARight = ALeft;
  for (const TPiece& p : drawn) {
    ALeft = std::min(ALeft, p.X * stretch + p.Left);
    ARight = std::max(ARight, p.X * stretch + p.Right);
  }
  return ARight > ALeft;
}

}  // namespace

TQuarnGDIPDF::TQuarnGDIPDF(TPdfCanvas* ACanvas) : FCanvas(ACanvas) {}

void TQuarnGDIPDF::FillColor(uint32_t AColor) { FCanvas->SetRGBFillColor(PlatformColor(AColor)); }

void TQuarnGDIPDF::SetBrushColor(uint32_t AColor) {
  FBrushColor = AColor & 0xFFFFFF;
  FillColor(AColor);
}

void TQuarnGDIPDF::SetFontColor(uint32_t AColor) {
  FFontColor = AColor & 0xFFFFFF;
  FillColor(AColor);
}

void TQuarnGDIPDF::SetPaintColor(uint32_t AColor) {
  SetPenColor(AColor);
  SetBrushColor(AColor);
}

void TQuarnGDIPDF::SetPenColor(uint32_t AColor) {
  FPenColor = AColor & 0xFFFFFF;
  FCanvas->SetRGBStrokeColor(PlatformColor(AColor));
}

void TQuarnGDIPDF::SetPenWidthF(double AWidth) {
  FPenWidth = QuarnFinite(AWidth);
  FCanvas->SetLineWidth(FPenWidth);
}

void TQuarnGDIPDF::SetSize(int32_t AWidth, int32_t AHeight) {
  FWidth = AWidth;
  FHeight = AHeight;
  FPageWidth = AWidth;
  FPageHeight = AHeight;
}

void TQuarnGDIPDF::BeginMeasure() {
  if (FMeasureDepth++ == 0) {
    FLeft = 0;
    FMarked = false;
  }
  FCanvas->BeginMeasure();
  FMeasurePen = {FPenColor, FPenWidth};
}

void TQuarnGDIPDF::EndMeasure() {
  if (FMeasureDepth > 0) --FMeasureDepth;
  if (FMeasureDepth == 0 && FLeft > 0) {
    // Pages were painted meanwhile: the rest are painted on from where the last one stopped.
    FLeft = 0;
    RestoreDrawState(FPaintState);
    FCanvas->EndMeasure();
    return;
  }
  // Measured on after the mark (the body broken as it was stacked): the page starts from the
  // mark all the same.
  if (FMeasureDepth == 0 && FMarked) {
    FMarked = false;
    RestoreDrawState(FEndState);
  }
  FinishMeasure();
}

void TQuarnGDIPDF::SaveDrawState(TDrawState& AState) const {
  AState.Font.reset();
  if (FFontData) {
    AState.Font = std::make_unique<TQuarnFontData>();
    AState.Font->Assign(FFontData.get());
  }
  AState.PenColor = FPenColor;
  AState.PenWidth = FPenWidth;
  AState.BrushColor = FBrushColor;
}

void TQuarnGDIPDF::RestoreDrawState(const TDrawState& AState) {
  // The page's own state (its font, colours and line width) is the canvas's, which the canvas puts
  // back itself when its measuring ends; only this surface's choices are taken back.
  if (AState.Font) SetFont(AState.Font.get());
  FPenColor = AState.PenColor;
  FPenWidth = AState.PenWidth;
  FBrushColor = AState.BrushColor;
}

void TQuarnGDIPDF::MarkMeasureEnd() {
  SaveDrawState(FEndState);
  FMarked = true;
}

bool TQuarnGDIPDF::MeasureMayAddFaces(UStringView AText) const {
  // The standard fonts measure by the code page and choose no other face.
  TPdfFontTrueType* ttf = FFont ? FFont->AsTrueType() : nullptr;
  if (!ttf || AText.empty()) return false;
  UString mapped;
  const UStringView text = os::MapSymbolText(FSymbolFamily, AText, mapped);
  if (FCanvas->RightToLeftText()) return true;
  // As the canvas measures: units with a width in the font's Latin-1 table are summed and add
  // nothing; any other goes character by character (PdfPlainTextWidth), or is shaped.
  const TPdfFontTrueType* w = ttf->WinAnsiFont();
  const uint16_t* table = w->Latin1Widths();
  if (const TUnitBounds bounds = UnitBounds(AText); bounds.Low >= 0x20 && bounds.High < PlainUnitsEnd())
    return false;
  const TPdfFontTrueType* unicode = w->UnicodeFont();
  bool shapingAsked = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (table && c < 0x100 && table[c] != 0) continue;
    if (!shapingAsked) {
      shapingAsked = true;
      if (FCanvas->GetDoc()->UseUniscribe() && os::Shaper::MayNeedShaping(text)) return true;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      // A pair is one character; a lone surrogate is measured as the replacement character.
      if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      else
        return true;
    }
    if (os::Shaper::IsDefaultIgnorable(c)) continue;
    if (const int32_t code = Cp1252Code(c); code > 0) {
      if ((code >= 32 ? w->WinAnsiWidth(uint8_t(code)) : w->DefaultWidth()) == 0) return true;
      continue;
    }
    // Beyond the code page: the Unicode form is made for the first such character, and a
    // character the font has no width for takes a fallback face.
    if (!unicode) return true;
    const TPdfTTFEntry* e = unicode->CharTable().Find(c);
    if (!e || e->Width == 0) return true;
  }
  return false;
}

char16_t TQuarnGDIPDF::PlainUnitsEnd() const {
  TPdfFontTrueType* ttf = FFont ? FFont->AsTrueType() : nullptr;
  if (!ttf) return 0xFFFF;
  // A symbol font's text is mapped into the font's own range first.
  if (FSymbolFamily != os::TSymbolFamily::None) return 0x20;
  const TPdfFontTrueType* w = ttf->WinAnsiFont();
  if (w != FPlainFont) {
    // The printable ASCII units the font has widths for, from the blank on: found once a font.
    const uint16_t* table = w->Latin1Widths();
    FPlainFont = w;
    FPlainEnd = 0x20;
    while (table && FPlainEnd < 0x7F && table[FPlainEnd] != 0) ++FPlainEnd;
  }
  return FPlainEnd;
}

void TQuarnGDIPDF::LeaveMeasure() {
  if (FLeft++ == 0) {
    if (FMarked) RestoreDrawState(FEndState);
    FMarked = false;
    FinishMeasure();
    return;
  }
  RestoreDrawState(FPaintState);
  FCanvas->EndMeasure();
}

void TQuarnGDIPDF::ReenterMeasure() {
  SaveDrawState(FPaintState);
  FCanvas->BeginMeasure();
}

void TQuarnGDIPDF::FinishMeasure() {
  FCanvas->EndMeasure();
  // The page has not seen what was selected while measuring: what this surface now holds is
  // written once, so the drawing that follows stands on the state it believes in.
  if (FFontData) {
    TQuarnFontData current;
    current.Assign(FFontData.get());
    SetFont(&current);
  }
  if (FMeasurePen.first != FPenColor) SetPenColor(FPenColor);
  if (FMeasurePen.second != FPenWidth) SetPenWidthF(FPenWidth);
}

// --- text -----------------------------------------------------------------------------------------

namespace {

// How far below the row's baseline text is drawn, in points: the sub- or superscript's shift in
// whole points, as it always was, and the raised or lowered text's as given (half-points are common).
double BaselineShift(const TQuarnFontData& AData) {
  const double position = QuarnFinite(AData.Position());
  const double scripted = QuarnFinite(AData.SubsSuperOffs()) + position;
  return (scripted == 0 ? 0 : QuarnRound(scripted)) - position;
}

}  // namespace

void TQuarnGDIPDF::SetFont(const TQuarnFontData* AData) {
  if (!AData) return;
  if (!FFontData) FFontData = std::make_unique<TQuarnFontData>();
  FFontData->Assign(AData);
  const double size = QuarnFinite(AData->Size());
  if (FChosen.Valid && FFont && FChosen.Size == size && FChosen.Bold == AData->Bold() &&
      FChosen.Italic == AData->Italic() && FChosen.StrikeOut == AData->StrikeOut() &&
      FChosen.Name == AData->Name() && FChosen.ComplexFallback == AData->ComplexFallback()) {
    // The same face as last time: the canvas would look it up and find FFont again.
    FSubSuperOffs = BaselineShift(*AData);
    FFontColor = AData->VisibleColor() & 0xFFFFFF;
    FCanvas->SetPDFFont(FFont, size);
    FillColor(FFontColor);
    return;
  }
  FChosen.Valid = false;
  TPdfLogFont lf;
  lf.Height = -QuarnRound(size);
  lf.Weight = AData->Bold() ? 700 : 400;
  lf.Italic = AData->Italic();
  lf.StrikeOut = AData->StrikeOut();
  lf.FaceName = AData->Name().substr(0, 31);
  FSymbolFamily = os::SymbolFamilyOf(AData->Name());
  FSubSuperOffs = BaselineShift(*AData);
  FFontColor = AData->VisibleColor() & 0xFFFFFF;
  // The canvas refuses sizes above 2000 points ("SetFontSize"); metrics stop at 512.
  FFont = FCanvas->SetFont(lf, size);
  FCanvas->SetComplexFallback(Utf16ToUtf8(AData->ComplexFallback()));
  FFontSize = std::min(size, MaxMetricFontSize);
  FillColor(FFontColor);
  GetTextMetric();
  FChosen = {AData->Name(),   AData->ComplexFallback(), size, AData->Bold(),
             AData->Italic(), AData->StrikeOut(),       true};
}

void TQuarnGDIPDF::GetTextMetric() {
  auto* ttf = FFont ? FFont->AsTrueType() : nullptr;
  const os::FontFace* face = ttf ? ttf->Face().get() : nullptr;
  if (face && face->UnitsPerEm() > 0) {
    const os::TFaceMetrics& m = face->Metrics();
    // Outline metrics at an em of 1000 units, then scaled to the font size.
    const double a = FFontSize / 1000.0 * 1000.0 / m.UnitsPerEm;
    FTM.Height = m.Height * a;
    FTM.LineHeight = (m.Height + m.ExternalLeading) * a;
    FTM.Ascent = m.WinAscent * a;
    FTM.Descent = m.WinDescent * a;
    FTM.BreakChar = m.BreakChar;
    FTM.UnderscoreSize = m.UnderlineThickness * a;
    // The top of the underline's stroke, negative below the baseline.
    FTM.UnderscorePosition = m.UnderlinePosition * a;
    // An upright font has no slope run: the angle is 0 rather than a division by zero.
    FTM.ItalicCursorAngle = m.CaretSlopeRun != 0 ? double(m.CaretSlopeRise) / m.CaretSlopeRun : 0;
  } else {
    FTM.Height = FFontSize;
    FTM.Ascent = FFont ? std::abs(FFont->Ascent()) * FFontSize / 1000 : 0;
    FTM.Descent = FFont ? std::abs(FFont->Descent()) * FFontSize / 1000 : 0;
    // A face without outline metrics: an underline a twentieth of the size thick, its top a tenth
    // of the size below the baseline.
    FTM.UnderscoreSize = 0.05 * FFontSize;
    FTM.UnderscorePosition = -0.1 * FFontSize;
    FTM.SubscriptSize = FTM.SubscriptOffset = FTM.SuperscriptSize = FTM.SuperscriptOffset = 0.5 * FFontSize;
    FTM.BreakChar = u' ';
  }
  FTM.Valid = true;
}

namespace {

// The characters of a text, as character spacing is added after each: a surrogate pair is one.
double CharacterCount(UStringView AText) {
  return double(
      std::count_if(AText.begin(), AText.end(), [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; }));
}

}  // namespace

double TQuarnGDIPDF::CharSpacing() const {
  // Within what a page's text state holds; measuring and drawing use the same value.
  const double v = FFontData ? FFontData->CharSpacing() : 0;
  return std::isfinite(v) ? std::clamp(v, -30.0, 300.0) : 0.0;
}

double TQuarnGDIPDF::TextWidthF(const UString& AText) {
  if (double w = 0; SmallCapsWidth(AText, w)) return w;
  UString mapped;
  const double spacing = CharSpacing();
  return FCanvas->UnicodeTextWidth(os::MapSymbolText(FSymbolFamily, AText, mapped)) +
         (spacing != 0 ? spacing * CharacterCount(AText) : 0.0);
}

double TQuarnGDIPDF::TextPieceWidthF(const char16_t* AText, int32_t ALength) {
  // Line breaking measures every word where it stands in its run: no copy of it is made.
  if (ALength <= 0) return 0;
  const UStringView text(AText, size_t(ALength));
  if (double w = 0; SmallCapsWidth(text, w)) return w;
  if (const double spacing = CharSpacing(); spacing != 0) return TextWidthF(UString(text));
  if (FSymbolFamily == os::TSymbolFamily::None) {
    // Nearly every word is left-to-right Latin in a TrueType font: summed here from the page
    // font's table, as the canvas would, without its per-call look-ups; anything else (a
    // character without a width there, right-to-left text, another font) goes the canvas's way.
    double size = 0;
    if (const uint16_t* table = TQuarnGDIPDF::SimpleWidths(size))
      if (int64_t sum = 0; PdfSumSimpleWidths(text, table, sum)) return double(sum) * size / 1000.0;
    return FCanvas->UnicodeTextWidth(text);
  }
  UString mapped;
  return FCanvas->UnicodeTextWidth(os::MapSymbolText(FSymbolFamily, text, mapped));
}

const uint16_t* TQuarnGDIPDF::SimpleWidths(double& AFontSize) {
  // Small capitals are measured span by span, each at its size; spaced characters with the room
  // after each.
  if (FSymbolFamily != os::TSymbolFamily::None || (FFontData && FFontData->SmallCaps()) || CharSpacing() != 0)
    return nullptr;
  TPdfPage* page = FCanvas->Page();
  if (!page || FCanvas->RightToLeftText()) return nullptr;
  if (TPdfFont* font = page->Font(); font != FWidthFont) {
    FWidthFont = font;
    FWidthTable = PdfSimpleWidths(font);
  }
  AFontSize = page->FontSize();
  return FWidthTable;
}

bool TQuarnGDIPDF::FallbackTextExtents(const char16_t* AText, int32_t ALength, double& AAscent,
                                       double& ADescent, double& ALineHeight) {
  // A symbol font's text is mapped into the font's own range: it never falls back.
  auto* ttf = FFont ? FFont->AsTrueType() : nullptr;
  if (ALength <= 0 || !ttf || FSymbolFamily != os::TSymbolFamily::None) return false;
  TPdfFontTrueType* own = ttf->WinAnsiFont();
  const os::FontFace* ownFace = own->Face().get();
  if (!ownFace) return false;
  bool any = false;
  const os::FontFace* last = nullptr;
  for (int32_t i = 0; i < ALength; ++i) {
    char32_t c = AText[i];
    if (c < 0x0370) continue;  // Latin letters: every text face has them
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < ALength && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (AText[++i] - 0xDC00);
    // A complex-script character is set in the run's complex-script font, a family that has the
    // script where the document was made (a stand-in face only draws its glyphs here): its lines
    // keep that font's height.
    if (os::Shaper::IsDefaultIgnorable(c) || os::Shaper::IsComplexScriptChar(c) ||
        ownFace->GlyphIndex(c) != 0)
      continue;
    // The face the text is drawn with (the same choice as the painter makes).
    TPdfFontTrueType* fb = PdfFallbackFont(*FCanvas, c, own);
    const os::FontFace* face = fb ? fb->Face().get() : nullptr;
    if (!face || face == last || face->UnitsPerEm() <= 0) continue;
    last = face;
    const os::TFaceMetrics& m = face->Metrics();
    const double a = FFontSize / m.UnitsPerEm;
    AAscent = std::max(AAscent, m.WinAscent * a);
    ADescent = std::max(ADescent, m.WinDescent * a);
    ALineHeight = std::max(ALineHeight, (m.Height + m.ExternalLeading) * a);
    any = true;
  }
  return any;
}

double TQuarnGDIPDF::SetTextJustificationF(double ABreakExtra, int32_t /*ABreakCount*/) {
  // Layout can compute a negative extra for an overfull row; PDF word spacing cannot be negative,
  // and refusing it would abort the whole export, so such a row is set without extra.
  const double extra = std::max(0.0, QuarnFinite(ABreakExtra));
  SetJustifyExtra(extra);
  FCanvas->SetWordSpace(extra);
  return 0;
}

void TQuarnGDIPDF::SetTextRightToLeft(bool AValue) {
  TQuarnGDI::SetTextRightToLeft(AValue);
  FCanvas->SetRightToLeftText(AValue);
}

void TQuarnGDIPDF::TextOutF(double AX, double AY, const UString& AText) {
  if (SmallCapsTextOut(AX, AY, AText)) return;
  if (NoBreakSpacesOut(AX, AY, AText)) return;
  PlainTextOut(AX, AY, AText);
}

void TQuarnGDIPDF::PlainTextOut(double AX, double AY, const UString& AText) {
  FillColor(FFontColor);
  // Word spacing widens every blank written, the last one of the text too: the next text of the
  // row starts after all of them.
  const double x = JustifyTextX(AX, AText);
  // A style the family lacks is made up here, as the raster output does: slanted for italic,
  // outlined in the text's colour for bold.
  auto* ttf = FFont ? FFont->AsTrueType() : nullptr;
  const uint8_t flags = ttf && ttf->Face() ? ttf->Face()->Flags() : 0;
  UString storage;
  const UStringView text = os::MapSymbolText(FSymbolFamily, AText, storage);
  // The canvas slants the characters of a fallback face that lacks the italic too. Spaced text
  // has its room added after every character as it is drawn, then the page's spacing is none again.
  const double spacing = CharSpacing();
  if (spacing != 0) FCanvas->SetCharSpace(spacing);
  FCanvas->TextOutSynthetic(x, Y(AY) - FSubSuperOffs, text, flags & os::ffSyntheticItalic,
                            flags & os::ffSyntheticBold ? FFontSize / 33.0 : 0,
                            int32_t(PlatformColor(FFontColor)));
  if (spacing != 0) FCanvas->SetCharSpace(0);
  if (FFontData && FFontData->StrikeOut() && !text.empty()) StrikeOut(x, AY, text);
}

bool TQuarnGDIPDF::NoBreakSpacesOut(double AX, double AY, const UString& AText) {
  // Justification widens the blanks the line breaker counted, and only those: a no-break space
  // keeps its width. The page writes a no-break space of a single-byte font as a blank, which
  // word spacing would widen too, so its runs are drawn without word spacing and the text
  // around them as usual, each piece where the ones before it end. Right-to-left text is
  // shaped, and the shaped text widens its blanks alone.
  constexpr char16_t kNoBreakSpace = u'\u00A0';
  const double extra = JustifyExtra();
  if (!(extra > 0) || TextRightToLeft() || AText.find(kNoBreakSpace) == UString::npos) return false;
  double x = AX;
  for (size_t i = 0; i < AText.size();) {
    const bool keep = AText[i] == kNoBreakSpace;
    size_t e = i + 1;
    while (e < AText.size() && (AText[e] == kNoBreakSpace) == keep) ++e;
    const UString piece = AText.substr(i, e - i);
    if (keep) FCanvas->SetWordSpace(0);
    PlainTextOut(x, AY, piece);
    if (keep) FCanvas->SetWordSpace(extra);
    x += QuarnFinite(TextWidthF(piece));
    i = e;
  }
  return true;
}

void TQuarnGDIPDF::StrikeOut(double AX, double AY, UStringView AText) {
  // A struck-out face draws its bar as the screen's fonts do: at the face's own strike-out
  // position and thickness (a third of the ascent and the underline's thickness when it names
  // none), across the text and the room justification added to its blanks.
  auto* ttf = FFont ? FFont->AsTrueType() : nullptr;
  const os::FontFace* face = ttf ? ttf->Face().get() : nullptr;
  double position = FTM.Ascent / 3, thickness = FTM.UnderscoreSize;
  if (face && face->UnitsPerEm() > 0) {
    const os::TFaceMetrics& m = face->Metrics();
    const double a = FFontSize / m.UnitsPerEm;
    position = (m.StrikeoutPosition ? m.StrikeoutPosition : m.WinAscent / 3.0) * a;
    thickness = (m.StrikeoutSize ? m.StrikeoutSize : m.UnderlineThickness) * a;
  }
  thickness = std::max(thickness, FFontSize / 40);
  const char16_t breakChar = FTM.BreakChar ? FTM.BreakChar : u' ';
  const double width = FCanvas->UnicodeTextWidth(AText) + CharSpacing() * CharacterCount(AText) +
                       JustifyExtra() * double(std::count(AText.begin(), AText.end(), breakChar));
  if (!(width > 0)) return;
  FCanvas->NewPath();
  // The position names the top of the bar.
  FCanvas->Rectangle(AX, Y(AY) - FSubSuperOffs + position - thickness, width, thickness);
  FCanvas->Fill();
}

// --- lines and figures ----------------------------------------------------------------------------

void TQuarnGDIPDF::MoveToF(double AX, double AY) {
  FCurrX = AX;
  FCurrY = AY;
}

void TQuarnGDIPDF::LineToF(double AX, double AY) {
  FCanvas->NewPath();
  FCanvas->MoveTo(FCurrX, Y(FCurrY));
  FCurrX = AX;
  FCurrY = AY;
  FCanvas->LineTo(AX, Y(AY));
  FCanvas->Stroke();
}

void TQuarnGDIPDF::LineF(double AX1, double AY1, double AX2, double AY2) {
  MoveToF(AX1, AY1);
  LineToF(AX2, AY2);
}

void TQuarnGDIPDF::RectangleF(double AX1, double AY1, double AX2, double AY2) {
  FCanvas->NewPath();
  FCanvas->Rectangle(AX1, Y(AY1), AX2 - AX1, -(AY2 - AY1));
  FCanvas->FillStroke();
}

// Filled only: a stroke would widen the band by the pen on every side.
void TQuarnGDIPDF::FillRectF(double AX1, double AY1, double AX2, double AY2) {
  if (!(AX2 > AX1) || !(AY2 > AY1)) return;
  FCanvas->NewPath();
  FCanvas->Rectangle(AX1, Y(AY1), AX2 - AX1, -(AY2 - AY1));
  FCanvas->Fill();
}

void TQuarnGDIPDF::RectOutlineF(double AX1, double AY1, double AX2, double AY2) {
  FCanvas->NewPath();
  FCanvas->MoveTo(AX1, Y(AY1));
  FCanvas->LineTo(AX2, Y(AY1));
  FCanvas->LineTo(AX2, Y(AY2));
  FCanvas->LineTo(AX1, Y(AY2));
  // Closed, so the corner it starts from is joined like the others: left open, a thick frame
  // showed a notch there.
  FCanvas->ClosePathStroke();
}

void TQuarnGDIPDF::CircleF(double AX, double AY, double ARadius) {
  FCanvas->NewPath();
  FCanvas->Ellipse(AX - ARadius, Y(AY) - ARadius, 2 * ARadius, 2 * ARadius);
  FCanvas->FillStroke();
}

void TQuarnGDIPDF::CircleAlpha(double AX, double AY, double ASize, double /*AAlpha*/, uint32_t AColor) {
  // PDF/A-1 forbids transparency, so the circle is opaque.
  const uint32_t before = FBrushColor;
  SetPaintColor(AColor);
  CircleF(AX + ASize / 2, AY + ASize / 2, ASize / 2);
  SetPaintColor(before);
}

void TQuarnGDIPDF::EllipseF(double AX1, double AY1, double AX2, double AY2) {
  FCanvas->NewPath();
  FCanvas->Ellipse(AX1, Y(AY1), AX2 - AX1, -(AY2 - AY1));
  FCanvas->FillStroke();
}

// --- matrices -------------------------------------------------------------------------------------

// What is drawn between BeginMatrix and EndMatrix stands in a saved graphics state, so the turn
// RotateMatrix adds ends with it (a text box's text turned with its box).
void TQuarnGDIPDF::BeginMatrix() {
  FCanvas->GSave();
  ++FMatrixDepth;
}

void TQuarnGDIPDF::RotateMatrix(const TQuarnGrEditCoords& AGrCoords, double AAngle) {
  if (FMatrixDepth == 0 || !std::isfinite(AAngle) || AAngle == 0) return;
  const double cx = AGrCoords.FX1 + AGrCoords.GetWidth() / 2.0,
               cy = AGrCoords.FY1 + AGrCoords.GetHeight() / 2.0;
  ConcatTurn(FCanvas, cx, Y(cy), AAngle);
}

void TQuarnGDIPDF::EndMatrix() {
  if (FMatrixDepth == 0) return;
  --FMatrixDepth;
  FCanvas->GRestore();
}

// --- pictures and graphics ------------------------------------------------------------------------

void TQuarnGDIPDF::RegisterForm(const std::string& AName, double AWidth, double AHeight) {
  FFormSizes[AName] = {AWidth, AHeight};
}

void TQuarnGDIPDF::DrawMissingPicture(double AX, double AY, double AWidth, double AHeight) {
  SetPenColor(0x808080);
  SetPenWidthF(1);
  RectOutlineF(AX, AY, AX + AWidth, AY + AHeight);
  LineF(AX, AY, AX + AWidth, AY + AHeight);
  LineF(AX, AY + AHeight, AX + AWidth, AY);
}

void TQuarnGDIPDF::PlaceXObject(const UString& AName, double AX, double ABottom, double AWidth,
                                double AHeight, const double (&AClip)[4]) {
  const std::string name = NameOf(AName);
  double w = AWidth, h = AHeight;
  auto form = FFormSizes.find(name);
  if (form != FFormSizes.end()) {
    // The canvas scales a form's own units; an empty form keeps its box empty.
    w = form->second.first > 0 ? AWidth / form->second.first : 0;
    h = form->second.second > 0 ? AHeight / form->second.second : 0;
  }
  FCanvas->DrawXObjectEx(AX, ABottom, w, h, AClip[0], AClip[1], AClip[2], AClip[3], name);
}

void TQuarnGDIPDF::DrawF(double AX, double AY, double AWidth, double AHeight, TQuarnBitmap* ABitmap) {
  if (!ABitmap) return;
  if (ABitmap->TempName().empty()) return DrawMissingPicture(AX, AY, AWidth, AHeight);
  const double bottom = Y(AY) - AHeight;
  PlaceXObject(ABitmap->TempName(), AX, bottom, AWidth, AHeight, {AX, bottom, AWidth, AHeight});
}

void TQuarnGDIPDF::DrawPicture(TQuarnGraphicObj* AGraphic, double AX, double AY) {
  auto* gp = dynamic_cast<TQuarnGraphicPicture*>(AGraphic);
  TQuarnPicture* pict = gp ? gp->Picture() : nullptr;
  const double w = AGraphic->Width(), h = AGraphic->Height();
  if (!pict || pict->TempName().empty()) return DrawMissingPicture(AX, AY, w, h);
  const double cl = gp->CropLeft(), cr = gp->CropRight(), ct = gp->CropTop(), cb = gp->CropBottom();
  // Crops that leave nothing (or are not numbers) show the picture uncropped.
  const bool cropped = std::isfinite(cl + cr + ct + cb) && cl + cr < 1 && ct + cb < 1;
  const double fw = cropped ? 1 - cl - cr : 1, fh = cropped ? 1 - ct - cb : 1;
  const double iw = w / fw, ih = h / fh;
  const double left = AX - (cropped ? iw * cl : 0), bottom = Y(AY) - h - (cropped ? ih * cb : 0);
  // A flipped picture is mirrored whole, about its own centre, and then cut to the box, as the
  // screen draws it: the crop keeps naming the sides of the box it shows. The clip is given where
  // the mirror puts it back on the box.
  const bool flipX = gp->FlipX(), flipY = gp->FlipY();
  const double mx = left + iw / 2, my = bottom + ih / 2;
  double clip[4] = {AX, Y(AY) - h, w, h};
  if (flipX || flipY) {
    FCanvas->GSave();
    FCanvas->ConcatToCTM(flipX ? -1 : 1, 0, 0, flipY ? -1 : 1, flipX ? 2 * mx : 0, flipY ? 2 * my : 0, 4);
    if (flipX) clip[0] = 2 * mx - AX - w;
    if (flipY) clip[1] = 2 * my - Y(AY);
  }
  // The graphic's box shows the cropped part.
  PlaceXObject(pict->TempName(), left, bottom, iw, ih, clip);
  if (flipX || flipY) FCanvas->GRestore();
  // The outline runs round the outside of the picture, as the screen draws it: it hides none of it.
  const double weight = std::clamp(QuarnFinite(gp->StrokeWeight()), 0.0, 1000.0);
  if (gp->Stroked() && weight > 0) {
    SetPenColor(gp->StrokeColor());
    SetPenWidthF(weight);
    TDashScope dash(FCanvas, gp->LineDashStyle(), weight);
    RectOutlineF(AX - weight / 2, AY - weight / 2, AX + w + weight / 2, AY + h + weight / 2);
    SetPenWidthF(1);
  }
}

void TQuarnGDIPDF::DrawF(double AX, double AY, TQuarnGraphicObj* AGraphic) {
  if (!AGraphic) return;
  const double x = AX + AGraphic->CalcPosLeft(), y = AY + AGraphic->CalcPosTop();
  const double w = AGraphic->Width(), h = AGraphic->Height();
  // Where the graphic was drawn, as every surface records it: the page renderer places an inline
  // text box's content there (at 72 ppi pixels are points).
  AGraphic->SetPixAbsX(x);
  AGraphic->SetPixAbsY(y);
  AGraphic->SetPixRotWidth(AGraphic->RotWidth());
  AGraphic->SetPixRotHeight(AGraphic->RotHeight());
  // Pictures and boxes are turned with the page's coordinates about the box's centre; outlines
  // and text paths turn their own points.
  const TQuarnGraphicType type = AGraphic->Type_();
  const double turn = type == agtPicture || type == agtBarcode || type == agtRectangle ||
                              (type == agtShape && static_cast<TQuarnGraphicShape*>(AGraphic)->Picture())
                          ? TurnOf(AGraphic)
                          : 0;
  if (turn != 0) {
    FCanvas->GSave();
    ConcatTurn(FCanvas, x + w / 2, Y(y + h / 2), turn);
  }
  switch (type) {
    case agtShape: {
      auto* shape = static_cast<TQuarnGraphicShape*>(AGraphic);
      TQuarnPicture* pict = shape->Picture();
      if (!pict && !shape->TextPath().empty()) {
        // A text-path shape shows its text only: its outline is the line the text follows.
        DrawTextPath(x, y, shape);
      } else if (!pict) {
        SetRotation(AGraphic, x, y);
        DrawShape(x, y, 1.0, 1.0, shape, false);
        FRotation = 0;
      } else if (pict->TempName().empty()) {
        DrawMissingPicture(x, y, w, h);
      } else {
        PlaceXObject(pict->TempName(), x, Y(y) - h, w, h, {x, Y(y) - h, w, h});
      }
      break;
    }
    case agtPicture:
    case agtBarcode:
      DrawPicture(AGraphic, x, y);
      break;
    case agtRectangle: {
      auto* r = static_cast<TQuarnGraphicRectangle*>(AGraphic);
      // An unfilled frame leaves the text under it visible.
      if (r->Filled()) {
        TFillOpacityScope opacity(FCanvas, r->FillAlpha());
        TQuarnPath box;
        box.MoveTo(x, y);
        box.LineTo(x + w, y);
        box.LineTo(x + w, y + h);
        box.LineTo(x, y + h);
        box.Close();
        if (!PaintGradient(box, r, x, y)) {
          SetPaintColor(opacity.Color(r->FillColor()));
          // The rim a solid fill is stroked with would stand opaque round a see-through one.
          if (r->FillAlpha() < 1)
            PaintPath(box, true, false);
          else
            RectangleF(x, y, x + w, y + h);
        }
      }
      if (r->Stroked()) {
        SetPaintColor(r->StrokeColor());
        SetPenWidthF(QuarnRound(r->StrokeWeight()));
        TDashScope dash(FCanvas, r->LineDashStyle(), QuarnRound(r->StrokeWeight()));
        RectOutlineF(x, y, x + w, y + h);
      }
      break;
    }
    case agtHorizLine:
      DrawHorizLine(x, y, static_cast<TQuarnGraphicHorizLine*>(AGraphic));
      break;
    case agtLine: {
      // The model keeps a line's start and its run, a positive height going up the page.
      auto* line = static_cast<TQuarnGraphicLine*>(AGraphic);
      if (!line->Stroked()) break;
      SetPenColor(line->StrokeColor());
      SetPenWidthF(std::max(0.0, QuarnFinite(line->StrokeWeight())));
      TDashScope dash(FCanvas, line->LineDashStyle(), QuarnFinite(line->StrokeWeight()));
      LineF(x, y, x + w, y - h);
      break;
    }
    case agtRoundRect:
    case agtEllipse: {
      auto* fig = static_cast<TQuarnGraphicRotate*>(AGraphic);
      TFillOpacityScope opacity(FCanvas, fig->Filled() ? fig->FillAlpha() : 1.0);
      SetBrushColor(opacity.Color(fig->FillColor()));
      SetPenColor(fig->StrokeColor());
      SetPenWidthF(fig->Stroked() ? QuarnRound(fig->StrokeWeight()) : 0);
      TQuarnPath outline;
      QuarnFigurePath(*AGraphic, x, y, w, h, outline);
      SetRotation(AGraphic, x, y);
      TDashScope dash(FCanvas, fig->Stroked() ? fig->LineDashStyle() : agldsSolid,
                      QuarnRound(fig->StrokeWeight()));
      const bool blended = fig->Filled() && PaintGradient(outline, fig, x, y);
      PaintPath(outline, fig->Filled() && !blended, fig->Stroked());
      FRotation = 0;
      break;
    }
    default:
      break;
  }
  if (turn != 0) FCanvas->GRestore();
}

// The text is stretched over the whole box, as a text path that fits its shape is: its glyphs out
// to the box's left and right edges (whatever room the font keeps beside its letters), its band
// from descent to ascent from top to bottom; turned with the shape about the box's centre. It takes the
// shape's fill colour laid on white at the fill's opacity, since the page has no transparency (PDF/A-1
// forbids it); an unfilled shape's text is light grey, as the screen draws a watermark's. The face is the one
// the text path names, else the screen's.
void TQuarnGDIPDF::DrawTextPath(double AX, double AY, TQuarnGraphicShape* AShape) {
  const double w = QuarnFinite(AShape->Width()), h = QuarnFinite(AShape->Height());
  const UString text = Trim(AShape->TextPath());
  if (w <= 0 || h <= 0 || text.empty()) return;
  uint32_t color = 0xC0C0C0;
  if (AShape->Filled()) {
    const double alpha = std::isfinite(AShape->FillAlpha()) ? std::clamp(AShape->FillAlpha(), 0.0, 1.0) : 1.0;
    color = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const double c = (AShape->FillColor() >> shift) & 0xFF;
      color |= uint32_t(std::lround(c * alpha + 255 * (1 - alpha))) << shift;
    }
  }
  std::unique_ptr<TQuarnFontData> previous;
  if (FFontData) {
    previous = std::make_unique<TQuarnFontData>();
    previous->Assign(FFontData.get());
  }
  TQuarnFontData font;
  font.SetName(AShape->TextPathFont().empty() ? UString(u"Calibri") : AShape->TextPathFont());
  font.SetBold(AShape->TextPathBold());
  font.SetItalic(AShape->TextPathItalic());
  font.SetSize(std::clamp(h, 1.0, MaxMetricFontSize));
  font.SetColor(color);
  SetFont(&font);
  const double width = TextWidthF(text);
  if (width > 0) {
    // The text reaches from its first glyph's left edge to its last one's right edge (without
    // outlines to measure, its width); above and below it keeps the font's band from descent to
    // ascent, since only a trimmed text path drops the room over and under its letters.
    double left = 0, right = width;
    auto* ttf = FFont ? FFont->AsTrueType() : nullptr;
    if (double l = 0, r = 0; TextInkSpan(ttf ? ttf->Face().get() : nullptr, FFontSize, text, width, l, r)) {
      left = l;
      right = r;
    }
    const double band = FTM.Ascent + FTM.Descent;
    const double scaleX = w / (right - left), scaleY = band > 0 ? h / band : 1;
    auto* rotate = dynamic_cast<TQuarnGraphicRotate*>(AShape);
    const double angle = rotate && std::isfinite(rotate->Angle()) ? rotate->Angle() : 0;
    const double c = std::cos(angle), s = std::sin(angle);
    FCanvas->GSave();
    // Scaled, then turned, then moved to the box's centre on the page.
    FCanvas->ConcatToCTM(c * scaleX, s * scaleX, -s * scaleY, c * scaleY, AX + w / 2, Y(AY + h / 2), 4);
    FillColor(FFontColor);
    // The glyphs' span and the band from descent to ascent are centred on the box.
    FCanvas->TextOutW(-(left + right) / 2, -(FTM.Ascent - FTM.Descent) / 2, text);
    FCanvas->GRestore();
  }
  if (previous) SetFont(previous.get());
}

void TQuarnGDIPDF::PaintPath(TQuarnPath APath, bool AFill, bool AStroke) {
  if (APath.Empty() || (!AFill && !AStroke)) return;
  // Turned as on the screen (clockwise there, y down), then flipped onto the page.
  if (FRotation != 0) APath.RotateAbout(FRotationX, FRotationY, FRotation);
  APath.Transform(1, 0, 0, -1, 0, FPageHeight);
  FCanvas->NewPath();
  FCanvas->AppendPath(APath);
  // Even-odd, as the screen fills: a figure inside another is a hole on both.
  if (AFill && AStroke)
    FCanvas->EofillStroke();
  else if (AFill)
    FCanvas->EoFill();
  else
    FCanvas->Stroke();
}

bool TQuarnGDIPDF::PaintGradient(TQuarnPath APath, const TQuarnGraphicRotate* AGraphic, double AX,
                                 double AY) {
  TQuarnGrGradientPlace place;
  if (!AGraphic || APath.Empty() ||
      !QuarnGradientPlace(AGraphic->Gradient(), AX, AY, AGraphic->Width(), AGraphic->Height(), place))
    return false;
  // The blend's ends go where the path's points go: turned with the graphic, flipped onto the page.
  TQuarnPath ends;
  ends.MoveTo(place.X0, place.Y0);
  ends.LineTo(place.X1, place.Y1);
  for (TQuarnPath* p : {&APath, &ends}) {
    if (FRotation != 0) p->RotateAbout(FRotationX, FRotationY, FRotation);
    p->Transform(1, 0, 0, -1, 0, FPageHeight);
  }
  const TQuarnPathPoint from = ends.Elements()[0].P[0], to = ends.Elements()[1].P[0];
  std::vector<TPdfShadingStop> stops;
  for (const TQuarnGrGradientStop& s : QuarnGradientStops(AGraphic->Gradient().Stops))
    stops.push_back({s.Position, PlatformColor(s.Color)});
  FCanvas->GSave();
  FCanvas->NewPath();
  FCanvas->AppendPath(APath);
  // Even-odd, as the one-colour fill: a figure inside another stays a hole.
  FCanvas->EoClip();
  FCanvas->NewPath();
  const bool painted = FCanvas->PaintShading(from.X, from.Y, to.X, to.Y, place.Radius, stops);
  FCanvas->GRestore();
  return painted;
}

void TQuarnGDIPDF::SetRotation(TQuarnGraphicObj* AGraphic, double AX, double AY) {
  FRotation = 0;
  auto* rotate = dynamic_cast<TQuarnGraphicRotate*>(AGraphic);
  if (!rotate || rotate->Angle() == 0 || !std::isfinite(rotate->Angle())) return;
  FRotation = -rotate->Angle() * 180 / std::numbers::pi;
  FRotationX = AX + AGraphic->Width() / 2;
  FRotationY = AY + AGraphic->Height() / 2;
}

void TQuarnGDIPDF::DrawShape(double AX, double AY, double XScale, double YScale, TQuarnGraphicShape* AShape,
                             bool AOutline) {
  if (!AShape || !AShape->ShapeType()) return;
  TQuarnShapeType* type = AShape->ShapeType();
  const bool filled = !AOutline && AShape->Filled() && type->Filled();
  std::optional<TFillOpacityScope> opacity;
  if (!AOutline) {
    opacity.emplace(FCanvas, filled ? AShape->FillAlpha() : 1.0);
    SetPenColor(AShape->StrokeColor());
    SetPenWidthF(AShape->StrokeWeight());
    SetBrushColor(opacity->Color(AShape->FillColor()));
  }
  std::vector<TQuarnShapeFigure> figures;
  QuarnShapeFigures(*type, AShape->Adjust(), AX, AY, AShape->Width(), AShape->Height(), XScale, YScale,
                    figures);
  const bool stroked = AOutline || AShape->Stroked();
  std::vector<TQuarnArrowHead> heads;
  if (!AOutline && stroked)
    QuarnArrowHeads(AShape->StartArrow(), AShape->EndArrow(), QuarnFinite(AShape->StrokeWeight()),
                    kQuarnArrowMinLineWidth, figures, heads);
  {
    TDashScope dash(FCanvas, stroked ? (AOutline ? agldsDash : AShape->LineDashStyle()) : agldsSolid,
                    AOutline ? 1 : AShape->StrokeWeight());
    for (const TQuarnShapeFigure& f : figures) {
      const bool blended = filled && f.Fill && PaintGradient(f.Path, AShape, AX, AY);
      PaintPath(f.Path, filled && f.Fill && !blended, stroked && f.Stroke);
    }
  }
  // The heads are solid in the line's colour, whatever its dashes and the fill's opacity.
  opacity.reset();
  if (!heads.empty()) SetBrushColor(AShape->StrokeColor());
  for (const TQuarnArrowHead& h : heads) PaintPath(h.Path, h.Filled, !h.Filled);
  SetPenWidthF(1);
}

void TQuarnGDIPDF::Test() {}

void TQuarnGDIPDF::SaveHyperlink(double AX1, double AY1, double AX2, double AY2, const UString& AAddress,
                                 bool AIsURL) {
  TPdfDocument* doc = FCanvas->GetDoc();
  const TPdfRect rect{float(AX1), float(Y(AY1)), float(AX2), float(Y(AY2))};
  // Border width 0: the link is not framed. A URL goes through the document's URI action, which
  // escapes, percent-encodes and (in an encrypted file) encrypts the address.
  if (AIsURL)
    doc->CreateHyperLink(rect, Utf16ToUtf8(AAddress), abSolid, 0);
  else
    doc->CreateLink(rect, Utf16ToUtf8(AAddress), abSolid, 0);
}

}  // namespace quarn

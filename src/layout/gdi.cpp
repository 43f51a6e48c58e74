#include "layout/gdi.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "layout/gdi_round.h"
#include "model/core/sys_options.h"
#include "model/graphics/barcode.h"
#include "model/graphics/graphics.h"
#include "model/graphics/shape_types.h"
#include "model/text/root_data.h"

namespace quarn {

namespace {

constexpr std::array<double, 25> kBarcodeTextWidthAdjust = {1.0, 0.9, 0.5, 0.75, 0.5, 0.5, 0.5, 0.5, 0.75,
                                                            0.6, 0.6, 0.6, 0.5,  0.7, 1.0, 1.0, 1.0, 1.0,
                                                            1.0, 0.8, 0.8, 0.4,  0.4, 0.6, 1.0};

// A walk along a dashed or zig-zag line visits only the stretch that can show on the surface: whole
// periods before and after it are skipped arithmetically (a period brings the pattern back to the
// same phase), so a line a billion pixels long costs no more than one across the surface.
int64_t SkipPeriods(int64_t APos, int64_t ALimit, int64_t APeriod) {
  if (APeriod <= 0 || ALimit - APos <= APeriod) return APos;
  return APos + (ALimit - APos) / APeriod * APeriod - APeriod;
}

// The QR encoder, from its library loaded on the first QR code: a linked library is mapped and
// its symbols bound when any command starts, and only documents with QR codes need this one.
// The encoder's one out-of-line function is a const member; called through a pointer of this
// type, it receives its arguments as the member would (the result's address, then the writer).
using TQrEncode = ZXing::BitMatrix (*)(const ZXing::MultiFormatWriter*, const std::wstring&, int, int);

constexpr const char* kQrLibrary = "libZXing.so.2";
constexpr const char* kQrEncodeSymbol =
    "_ZNK5ZXing17MultiFormatWriter6encodeERKNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEEii";

// Null when the library or its function cannot be found: the symbol then draws as invalid.
TQrEncode QrEncoder() {
  static const TQrEncode encode = []() -> TQrEncode {
    void* library = dlopen(kQrLibrary, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<TQrEncode>(dlsym(library, kQrEncodeSymbol)) : nullptr;
  }();
  return encode;
}

}  // namespace

double QuarnBarcodeTextWidthAdjust(TQuarnBarcodeType AType) {
  return AType < kBarcodeTextWidthAdjust.size() ? kBarcodeTextWidthAdjust[AType] : 1.0;
}

TQuarnGDI::TQuarnGDI() : FFontData(std::make_unique<TQuarnFontData>()) {}

TQuarnGDI::~TQuarnGDI() = default;

// --- unit conversion and integer wrappers ----------------------------------------------------------

int32_t TQuarnGDI::PtToPixX(double APoints) { return QuarnRound(PtToPixXF(APoints)); }
int32_t TQuarnGDI::PtToPixY(double APoints) { return QuarnRound(PtToPixYF(APoints)); }

double TQuarnGDI::PixToPtX(double APixels) {
  int32_t ppi = PixelsPerInchX();
  return ppi == 0 ? 0.0 : APixels / ppi * 72.0;
}

double TQuarnGDI::PixToPtY(double APixels) {
  int32_t ppi = PixelsPerInchY();
  return ppi == 0 ? 0.0 : APixels / ppi * 72.0;
}

int32_t TQuarnGDI::TextWidth(const UString& AText) { return QuarnRound(TextWidthF(AText)); }

int32_t TQuarnGDI::SetTextJustification(int32_t ABreakExtra, int32_t ABreakCount) {
  return QuarnRound(SetTextJustificationF(ABreakExtra, ABreakCount));
}

int32_t TQuarnGDI::GetPenWidth() { return QuarnRound(GetPenWidthF()); }

// --- justification ---------------------------------------------------------------------------------

double TQuarnGDI::SetJustifyExtra(double ABreakExtra) {
  FJustifyExtra = QuarnFinite(ABreakExtra);
  return FJustifyExtra;
}

double TQuarnGDI::JustifyTextX(double AX, const UString& AText) {
  double x = AX + FJustifyAccum;
  if (FJustifyExtra != 0) {
    const char16_t breakChar = FTM.BreakChar ? FTM.BreakChar : u' ';
    FJustifyAccum += FJustifyExtra * static_cast<double>(std::count(AText.begin(), AText.end(), breakChar));
  }
  return x;
}

namespace {

// A unit that upper-cases to another: it shows as a reduced capital.
bool ShowsReduced(char16_t AUnit) { return UpCase(AUnit) != AUnit; }

// Calls AEach(span, reduced) for the runs of AText that show at the same size, in order.
template <class F>
void ForSmallCapsSpans(UStringView AText, F AEach) {
  for (size_t i = 0; i < AText.size();) {
    const bool reduced = ShowsReduced(AText[i]);
    size_t e = i + 1;
    while (e < AText.size() && ShowsReduced(AText[e]) == reduced) ++e;
    AEach(AText.substr(i, e - i), reduced);
    i = e;
  }
}

// The font of the full-size spans (AFull) and of the reduced ones (ASmall), neither in small
// capitals, so the surface measures and draws them as plain text.
void SmallCapsFonts(const TQuarnFontData& AFont, TQuarnFontData& AFull, TQuarnFontData& ASmall) {
  AFull.Assign(&AFont);
  AFull.SetSmallCaps(false);
  ASmall.Assign(&AFull);
  ASmall.SetSize(AFont.Size() * kQuarnSmallCapsScale);
}

}  // namespace

bool TQuarnGDI::SmallCapsWidth(UStringView AText, double& AWidth) {
  if (!FFontData || !FFontData->SmallCaps()) return false;
  TQuarnFontData saved, full, small;
  saved.Assign(FFontData.get());
  SmallCapsFonts(saved, full, small);
  AWidth = 0;
  ForSmallCapsSpans(AText, [&](UStringView ASpan, bool AReduced) {
    SetFont(AReduced ? &small : &full);
    AWidth += QuarnFinite(TextWidthF(AReduced ? UpperCase(ASpan) : UString(ASpan)));
  });
  SetFont(&saved);
  return true;
}

bool TQuarnGDI::SmallCapsTextOut(double AX, double AY, UStringView AText) {
  if (!FFontData || !FFontData->SmallCaps()) return false;
  TQuarnFontData saved, full, small;
  saved.Assign(FFontData.get());
  SmallCapsFonts(saved, full, small);
  // Each span starts where the one before ends as measured; the surface adds the justification of
  // the blanks drawn before it, as it does for the next run of a row.
  double x = AX;
  ForSmallCapsSpans(AText, [&](UStringView ASpan, bool AReduced) {
    SetFont(AReduced ? &small : &full);
    const UString text = AReduced ? UpperCase(ASpan) : UString(ASpan);
    TextOutF(x, AY, text);
    x += QuarnFinite(TextWidthF(text));
  });
  SetFont(&saved);
  return true;
}

double TQuarnGDI::FitFontSize(const UString& AText, int32_t AWidth) {
  constexpr double kNoFit = 8;
  if (AWidth <= 0) return kNoFit;
  TQuarnFontData saved, trial;
  saved.Assign(FFontData.get());
  trial.Assign(FFontData.get());
  double result = kNoFit;
  double lo = 4, hi = 72;
  while (lo <= hi) {
    const double size = (lo + hi) / 2;
    trial.SetSize(size);
    SetFont(&trial);
    const double w = TextWidthF(AText);
    if (w > AWidth) {
      hi = size - 0.5;
    } else if (w < 0.85 * AWidth) {
      lo = size + 0.5;
    } else {
      result = size;
      break;
    }
  }
  SetFont(&saved);
  return result;
}

// --- lines -----------------------------------------------------------------------------------------

void TQuarnGDI::Dot(double AX, double AY, uint32_t AColor) {
  SetPaintColor(AColor);
  CircleF(AX, AY, 4);
}

// A pixel surface's rectangle covers both corner pixels, so the band stops one pixel short on the
// right and at the bottom; it keeps at least one pixel either way, so a hairline still shows.
void TQuarnGDI::FillRectF(double AX1, double AY1, double AX2, double AY2) {
  RectangleF(AX1, AY1, std::max(AX1, AX2 - 1), std::max(AY1, AY2 - 1));
}

void TQuarnGDI::LineHoriz(int32_t AX1, int32_t AX2, int32_t AY, int32_t AWidth) {
  if (AWidth > 1) {
    RectangleF(AX1, AY, AX2, double(AY) + AWidth);
  } else {
    MoveToF(AX1, AY);
    LineToF(double(AX2) + 1, AY);
  }
}

void TQuarnGDI::LineHorizCenter(int32_t AX1, int32_t AX2, int32_t AY, int32_t AWidth) {
  if (AWidth > 1) {
    const int32_t half = AWidth / 2;
    RectangleF(AX1, double(AY) - half, AX2, double(AY) + half);
  } else {
    LineHoriz(AX1, AX2, AY, AWidth);
  }
}

void TQuarnGDI::LineHorizF(double AX1, double AX2, double AY, double AWidth, bool ABottomLine) {
  // A band wider than a pixel is filled, not outlined too: a pen round it would widen the line
  // by its own width (a 1.5 pt border printed 3 pt wide).
  if (AWidth > 1) {
    if (ABottomLine)
      FillRectF(QuarnRound(AX1), QuarnRound(AY), QuarnRound(AX2), QuarnRound(AY + AWidth));
    else
      FillRectF(QuarnRound(AX1), QuarnRound(AY - AWidth), QuarnRound(AX2), QuarnRound(AY));
  } else {
    MoveToF(QuarnRound(AX1), QuarnRound(AY));
    LineToF(double(QuarnRound(AX2)) + 1, QuarnRound(AY));
  }
}

void TQuarnGDI::LineVert(int32_t AY1, int32_t AY2, int32_t AX, int32_t AWidth) {
  if (AWidth > 1)
    RectangleF(double(AX) - AWidth, AY1, AX, AY2);
  else
    LineF(AX, AY1, AX, AY2);
}

void TQuarnGDI::LineVertCenter(int32_t AY1, int32_t AY2, int32_t AX, int32_t AWidth) {
  if (AWidth > 1) {
    const int32_t half = AWidth / 2;
    RectangleF(double(AX) - half, AY1, double(AX) + half, AY2);
  } else {
    MoveToF(AX, AY1);
    LineToF(AX, AY2);
  }
}

void TQuarnGDI::LineVertF(double AY1, double AY2, double AX, double AWidth, bool ARightLine) {
  if (AWidth > 1) {
    if (ARightLine)
      FillRectF(QuarnRound(AX), QuarnRound(AY1), QuarnRound(AX + AWidth), QuarnRound(AY2));
    else
      FillRectF(QuarnRound(AX - AWidth), QuarnRound(AY1), QuarnRound(AX), QuarnRound(AY2));
  } else {
    LineF(QuarnRound(AX), QuarnRound(AY1), QuarnRound(AX), QuarnRound(AY2));
  }
}

// An empty pattern would read an entry that is not there and an entry of 0 or less would never
// move the walk forward, so both are refused like an odd count.
void TQuarnGDI::CheckLineStyle(TQuarnLineStyle AStyle) const {
  bool bad = AStyle.empty() || AStyle.size() % 2 != 0;
  for (int32_t e : AStyle) bad = bad || e <= 0;
  if (bad) throw Exception("Invalid line style");
}

// Walks the dash pattern from AFrom to ATo, calling ADash(p, entry, end) for every drawn entry.
template <class Dash>
void TQuarnGDI::WalkDashes(int64_t AFrom, int64_t ATo, TQuarnLineStyle AStyle, Dash ADash) {
  CheckLineStyle(AStyle);
  const int32_t n = static_cast<int32_t>(AStyle.size());
  if (FLSCounter < 0 || FLSCounter >= n) FLSCounter = 0;
  int64_t period = 0;
  for (int32_t e : AStyle) period += e;
  const int64_t visibleEnd = std::max(FWidth, FHeight);
  int64_t p = SkipPeriods(AFrom, -1, period);
  while (p < ATo) {
    if (p > visibleEnd) p = SkipPeriods(p, ATo, period);
    const int32_t e = AStyle[static_cast<size_t>(FLSCounter)];
    if (FLSCounter % 2 == 0) ADash(double(p), e, double(std::min<int64_t>(p + e, ATo)));
    p += e;
    if (++FLSCounter >= n) FLSCounter = 0;
  }
}

void TQuarnGDI::LineHorizStyled(int32_t AX1, int32_t AX2, int32_t AY, int32_t AWidth,
                                TQuarnLineStyle AStyle) {
  const double y2 = double(AY) + AWidth;
  WalkDashes(AX1, AX2, AStyle, [&](double p, int32_t e, double end) {
    if (e == 1)
      LineF(p, AY, p, y2);
    else
      RectangleF(p, AY, end, y2);
  });
}

void TQuarnGDI::LineHorizStyledF(int32_t AX1, int32_t AX2, double AY, double AWidth, TQuarnLineStyle AStyle) {
  WalkDashes(AX1, AX2, AStyle, [&](double p, int32_t, double end) { FillRectF(p, AY, end, AY + AWidth); });
}

void TQuarnGDI::LineVertStyled(int32_t AY1, int32_t AY2, int32_t AX, int32_t AWidth, TQuarnLineStyle AStyle) {
  const double x2 = double(AX) + AWidth;
  WalkDashes(AY1, AY2, AStyle, [&](double p, int32_t e, double end) {
    if (e == 1)
      LineF(AX, p, x2, p);
    else
      RectangleF(AX, p, x2, end);
  });
}

void TQuarnGDI::LineVertStyledF(int32_t AY1, int32_t AY2, double AX, double AWidth, TQuarnLineStyle AStyle) {
  WalkDashes(AY1, AY2, AStyle, [&](double p, int32_t, double end) { FillRectF(AX, p, AX + AWidth, end); });
}

// A zig-zag whose step would be 0 (a width under 2) or negative would never end; the step is at
// least one pixel.
void TQuarnGDI::Zigzag(int32_t AX1, int32_t AX2, int32_t AY, int64_t ARise, int64_t ADrop) {
  const int64_t rise = std::max<int64_t>(1, ARise), step = 2 * rise;
  const int64_t visibleEnd = std::max(FWidth, FHeight);
  MoveToF(AX1, AY);
  int64_t x = SkipPeriods(AX1, -1, step);
  if (x != AX1) MoveToF(double(x), AY);
  for (; x <= AX2 && x <= visibleEnd + step; x += step) {
    LineToF(double(x), AY);
    LineToF(double(x + rise), double(AY) + double(ADrop));
  }
}

void TQuarnGDI::LineHorizWave(int32_t AX1, int32_t AX2, int32_t AY, int32_t AWidth) {
  Zigzag(AX1, AX2, AY, AWidth / 2, AWidth);
}

void TQuarnGDI::LineHorizWaveSmall(int32_t AX1, int32_t AX2, int32_t AY, int32_t AWidth) {
  Zigzag(AX1, AX2, AY, AWidth, std::max(1, AWidth));
}

// --- graphics --------------------------------------------------------------------------------------

void TQuarnGDI::DrawHandle(int32_t AX, int32_t AY, const TQuarnGraphicHandle* AHandle) {
  if (!AHandle) return;
  SetPenColor(0x7F7F7F);
  SetPenWidth(2);
  SetBrushColor(0xFF00FF);
  const double x = double(AX) + AHandle->FOrigX - 4, y = double(AY) + AHandle->FOrigY - 4;
  RectangleF(x, y, x + 8, y + 8);
  SetPenWidth(1);
}

void TQuarnGDI::DrawHorizLine(double AX, double AY, TQuarnGraphicHorizLine* AHorizLine) {
  if (!AHorizLine) return;
  const bool stroked = AHorizLine->Stroked();
  SetPaintColor(stroked ? AHorizLine->StrokeColor() : AHorizLine->FillColor());
  // The rule is a band as thick as it says (1.5 points for the standard rule), not rounded to whole
  // pixels and widened by an outline: at least a pixel, so a hairline still shows.
  const double thickness =
      std::max(1.0, PtToPixYF(stroked ? AHorizLine->StrokeWeight() : AHorizLine->Height()));
  const double full = AHorizLine->FullWidth();
  double w;
  if (AHorizLine->IsFullWidth())
    w = full;
  else if (AHorizLine->Percent() > 0)
    w = AHorizLine->Percent() * full;
  else
    w = PtToPixY(AHorizLine->Width());
  if (AHorizLine->Align() == agohatCentered)
    AX = AX + full / 2 - w / 2;
  else if (AHorizLine->Align() == agohatRight)
    AX = AX + full - w;
  FillRectF(AX, AY, AX + w, AY + thickness);
}

void TQuarnGDI::DrawRotateBox(const TQuarnGrEditCoords& AGrCoords) {
  const double W = AGrCoords.GetWidth(), H = AGrCoords.GetHeight();
  const double a = AGrCoords.FAngle;
  const double r = std::hypot(W / 2, H / 2);
  const double b = std::atan2(H / 2, W / 2);
  const double ex = std::max(r * std::fabs(std::cos(b + a)), r * std::fabs(std::cos(a - b)));
  const double ey = std::max(r * std::fabs(std::sin(b + a)), r * std::fabs(std::sin(a - b)));
  const double left = QuarnRound(AGrCoords.FX1 + W / 2 - ex);
  const double top = QuarnRound(AGrCoords.FY1 + H / 2 - ey);
  const double right = left + QuarnRound(2 * ex), bottom = top + QuarnRound(2 * ey);
  LineF(left, top, right, top);
  LineF(right, top, right, bottom);
  LineF(right, bottom, left, bottom);
  LineF(left, bottom, left, top);
}

void TQuarnGDI::DrawSelected(TQuarnGraphicObj* AGraphic, const TQuarnGrEditCoords& AGrCoords,
                             std::span<const TQuarnGraphicGrip> AGrips,
                             std::span<TQuarnGraphicHandle* const> AHandles) {
  if (!AGraphic) return;
  const int32_t ox = QuarnRound(AGraphic->PixAbsX()), oy = QuarnRound(AGraphic->PixAbsY());
  BeginMatrix();
  const TQuarnGraphicType type = AGraphic->Type_();
  const TQuarnGrObjWrap wrap = AGraphic->Wrap();
  if (type == agtPicture && (wrap == agowInLine || wrap == agow_ParaLeft || wrap == agow_ParaRight) &&
      FSysOptions && FSysOptions->GraphicShowRotateBox())
    DrawRotateBox(AGrCoords);
  if (AGrCoords.FAngle != 0) RotateMatrix(AGrCoords, AGrCoords.FAngle);
  if (type == agtPicture) {
    DrawSelectedBitmap(static_cast<TQuarnGraphicPicture*>(AGraphic), AGrCoords);
  } else if (type == agtShape && (AGraphic->State() == agosGripHit || AGraphic->State() == agosDrag)) {
    DrawShape(AGrCoords.FX1, AGrCoords.FY1, AGrCoords.XScale(), AGrCoords.YScale(),
              static_cast<TQuarnGraphicShape*>(AGraphic), true);
  }
  if (AGraphic->State() != agosDrag && FSysOptions && FSysOptions->GraphicShowSizeLabels()) {
    const int32_t W = AGrCoords.GetWidth(), H = AGrCoords.GetHeight();
    TextLabel(FSysOptions->ValToUnitStr(PixToPtX(W), true), AGrCoords.FX1 + W / 2, AGrCoords.FY1 + H,
              atlsHorizBottom);
    TextLabel(FSysOptions->ValToUnitStr(PixToPtY(H), true), AGrCoords.FX1 + W, AGrCoords.FY1 + H / 2,
              atlsVertLeft);
    TextLabel(Format(u"%.0f \u00B0", -AGrCoords.FAngle * 180 / std::numbers::pi), AGrCoords.FX1 + W / 2,
              AGrCoords.FY1, atlsRotate);
  }
  for (const TQuarnGraphicGrip& grip : AGrips) DrawGrip(ox, oy, grip);
  for (TQuarnGraphicHandle* handle : AHandles) DrawHandle(ox, oy, handle);
  EndMatrix();
}

// --- barcodes --------------------------------------------------------------------------------------

void TQuarnGDI::DrawInvalidBarcode(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight,
                                   TQuarnFontData* AFont) {
  AFont->SetBold(true);
  SetBrushColor(0xFFFFFF);
  SetPenColor(0);
  SetFont(AFont);
  GetTextMetric();
  SetTextAlign(xhtaCenter, xvtaBaseline);
  RectangleF(AX, AY, double(AX) + AWidth, double(AY) + AHeight);
  const double x = double(AX) + AWidth / 2, y = double(AY) + AHeight / 2;
  TextOutF(x, y, u"Invalid ");
  TextOutF(x, y + QuarnRound(FTM.Height), u"Barcode");
  SetTextAlign(xhtaDefault, xvtaBaseline);
}

void TQuarnGDI::DrawBarcode(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight,
                            TQuarnGraphicBarcode* AGrBarcode) {
  if (!AGrBarcode) return;
  if (AGrBarcode->BarcodeType() == abctQR)
    DrawQRCode(AX, AY, AWidth, AHeight, AGrBarcode);
  else
    DrawLinearBarcode(AX, AY, AWidth, AHeight, AGrBarcode);
}

void TQuarnGDI::DrawQRCode(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight,
                           TQuarnGraphicBarcode* AGrBarcode) {
  ZXing::BitMatrix matrix;
  bool ok = true;
  try {
    const UString& text = AGrBarcode->Text();
    std::wstring wide;
    wide.reserve(text.size());
    // The encoder takes wide characters: surrogate pairs become one code point.
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      }
      wide.push_back(static_cast<wchar_t>(c));
    }
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setEccLevel(1);  // level L
    writer.setMargin(4);
    const TQrEncode encode = QrEncoder();
    if (!encode) throw Exception("no QR encoder");
    matrix = encode(&writer, wide, 0, 0);
  } catch (const std::exception&) {
    ok = false;
  }
  const int32_t rows = ok ? matrix.height() : 0, cols = ok ? matrix.width() : 0;
  if (!ok || rows <= 0 || cols <= 0) {
    TQuarnFontData font;
    font.SetName(u"Arial");
    DrawInvalidBarcode(AX, AY, AWidth, AHeight, &font);
    return;
  }
  // A box smaller than the matrix still gets modules of one pixel rather than empty rectangles.
  const int32_t S = std::min(AWidth, AHeight);
  const int32_t m = std::max(1, S / std::min(rows, cols));
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < cols; ++j)
      if (matrix.get(j, i)) {
        const double x = double(AX) + double(j) * m, y = double(AY) + double(i) * m;
        RectangleF(x, y, x + m - 1, y + m - 1);
      }
}

void TQuarnGDI::DrawLinearBarcode(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight,
                                  TQuarnGraphicBarcode* AGrBarcode) {
  TQuarnBarcode encoder;
  TQuarnFontData font;
  font.SetName(u"Arial");
  const TQuarnBarcodeType type = AGrBarcode->BarcodeType();
  encoder.SetType_(type);
  encoder.SetText(AGrBarcode->Text());
  const UString data = encoder.MakeData();
  if (!encoder.Valid()) {
    DrawInvalidBarcode(AX, AY, AWidth, AHeight, &font);
    return;
  }
  SetPaintColor(0);
  std::vector<int32_t> lines;
  encoder.DoLines(data, lines);
  const int64_t n = static_cast<int64_t>(lines.size());
  if (n == 0) return;
  const int32_t m = std::max(1, QuarnTrunc(double(AWidth) / double(n)));
  const UString text = encoder.TextCS();
  const int64_t half = n / 2;
  // Offsets of the text and of the white boxes that interrupt the bars, from X = AX + m.
  double ts = 0, te = double(m) * n, g = -1, ge = -1;
  UString fitted = text;
  bool centred = true;
  switch (type) {
    case abctEAN8:
      ts = 2.0 * m + 1, te = double(m) * (half - 4), g = double(m) * half + 1, ge = double(m) * (n - 5) - 1;
      fitted = Copy(text, 1, 4), centred = false;
      break;
    case abctEAN13:
      ts = 2.0 * m + 1, te = double(m) * (half - 4) - 1, g = double(m) * half, ge = double(m) * (n - 5) - 1;
      fitted = Copy(text, 2, 6), centred = false;
      break;
    case abctUPC_A:
      ts = 8.0 * m + 1, te = double(m) * (half - 4) - 1, g = double(m) * half, ge = double(m) * (n - 12) - 1;
      fitted = Copy(text, 2, 5), centred = false;
      break;
    case abctUPC_E0:
    case abctUPC_E1:
      ts = 2.0 * m + 1, te = double(m) * (n - 6) - 1;
      fitted = Copy(text, 1, 6), centred = false;
      break;
    default:
      break;
  }
  if (!(AGrBarcode->Fontsize() > 0) || FPrinting) {
    // Fitted in the barcode's own face, not in whatever the surface happened to hold.
    SetFont(&font);
    AGrBarcode->SetFontsize(FitFontSize(fitted, QuarnRound((te - ts) * QuarnBarcodeTextWidthAdjust(type))));
  }
  font.SetSize(AGrBarcode->Fontsize());
  SetFont(&font);
  GetTextMetric();
  const int32_t th = QuarnRound(FTM.Height);
  const double H = double(AHeight) - th;
  const double X = double(AX) + m;
  // Module k covers AX + k m up to, not including, AX + (k + 1) m: on a surface whose rectangles
  // include both corners a band from x - m to x would widen every bar by one pixel and close the
  // one-module gaps of a symbol drawn with one-pixel modules.
  // Bars past the surface (a symbol of a huge text in a small box) cannot show: the walk stops there.
  const double visibleEnd = std::max(double(FWidth), double(AX) + AWidth);
  double x = X;
  for (int32_t v : lines) {
    if (x - m > visibleEnd) break;
    if (v == 255)
      RectangleF(x - m, AY, x - 1, AY + H);
    else if (v == 127)
      RectangleF(x - m, AY + QuarnRound(0.6 * H), x - 1, AY + H);
    x += m;
  }
  const int32_t h2 = th / 2;
  SetPaintColor(0xFFFFFF);
  SetTextAlign(xhtaDefault, xvtaTop);
  const double textTop = AY + H - h2;
  auto box = [&](double AFrom, double ATo) { RectangleF(X + AFrom, textTop, X + ATo, AY + H + h2); };
  auto digits = [&](double AXPos, int32_t AFrom, int32_t ACount) {
    TextOutF(AXPos, textTop, Copy(text, AFrom, ACount));
  };
  switch (type) {
    case abctEAN8:
      box(ts, te), box(g, ge);
      digits(X + ts + 1, 1, 4), digits(X + g + 1, 5, 4);
      break;
    case abctEAN13:
      box(ts, te), box(g, ge);
      digits(X - TextWidth(u"8"), 1, 1), digits(X + ts + 1, 2, 6), digits(X + g + 1, 8, 6);
      break;
    case abctUPC_A:
      box(ts, te), box(g, ge);
      digits(X - TextWidth(u"8"), 1, 1), digits(X + ts + 1, 2, 5), digits(X + g + 1, 7, 5);
      digits(X + double(m) * n, 12, 1);
      break;
    case abctUPC_E0:
    case abctUPC_E1:
      box(ts, te);
      digits(X + ts + 1, 1, 6), digits(X + double(m) * n, 7, 1);
      break;
    default:
      if (centred) {
        SetTextAlign(xhtaCenter, xvtaTop);
        TextOutF(X + QuarnTrunc(te - ts) / 2, AY + H, text);
      }
      break;
  }
  SetTextAlign(xhtaDefault, xvtaBaseline);
}

}  // namespace quarn

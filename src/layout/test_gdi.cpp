/*
 * Keeps a drawing surface in memory: an array of 24-bit pixels and a list of the drawing calls
 * made. State setters change FState, and Record copies that state into each entry, so an entry
 * shows the font, colours and clip in force at that moment. Shapes are recorded and then painted
 * through FillRect, PenLine, Outline or FillEllipse, which test each pixel against the surface and
 * the clip. Text, bitmaps and matrices leave no pixels, only entries; for text the entry also
 * holds the computed position. SetSize allocates the pixels and so comes before any painting that
 * is to be seen.
 */
#include "layout/test_gdi.h"

#include <algorithm>
#include <cmath>

#include "base/exception.h"
#include "layout/gdi_round.h"
#include "model/graphics/graphics.h"
#include "model/text/root_data.h"

namespace quarn {

namespace {

// 64 Mi pixels: far beyond any page a test paints, small enough never to exhaust memory.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

// Mixes each of the three colour bytes on its own and leaves the top byte 0. A byte of 255 under a
// source byte of 0 at alpha 0.25 gives 0 * 0.25 + 255 * 0.75 = 191.25, stored as 191.
uint32_t Blend(uint32_t ADst, uint32_t ASrc, double AAlpha) {
  auto ch = [&](int shift) {
    const double d = (ADst >> shift) & 0xFF, s = (ASrc >> shift) & 0xFF;
    return static_cast<uint32_t>(QuarnRound(s * AAlpha + d * (1 - AAlpha))) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

}  // namespace

// The font is held twice: FState feeds the recorded snapshots and TextWidthF, FFontData gives
// TextOutF its sub- and superscript offset. Both start out equal here, and SetFont updates them
// together.
TQuarnGDITest::TQuarnGDITest(int32_t APixelsPerInch) : FPPI(APixelsPerInch) {
  FState.FontName = u"Arial";
  FState.FontSize = 12;
  FFontData->SetName(FState.FontName);
  FFontData->SetSize(FState.FontSize);
}

// --- the record ------------------------------------------------------------------------------------

TQuarnGDITestOp& TQuarnGDITest::Record(const char* AName, std::vector<double> AArgs, const UString& AText) {
  // With recording off, callers still get an entry they can write X and Y into; what ends up in
  // this shared one means nothing.
  static TQuarnGDITestOp sink;
  if (!FRecording) return sink;
  // The justification extra lives outside FState, so it is copied in just before the snapshot is
  // taken.
  FState.JustifyExtra = FJustifyExtra;
  FOps.push_back(TQuarnGDITestOp{AName, std::move(AArgs), AText, 0, 0, FState});
  return FOps.back();
}

// The answers point into FOps, in the order of recording, and are not copies: use them before the
// record changes.
std::vector<const TQuarnGDITestOp*> TQuarnGDITest::OpsNamed(const std::string& AName) const {
  std::vector<const TQuarnGDITestOp*> r;
  for (const TQuarnGDITestOp& op : FOps)
    if (op.Name == AName) r.push_back(&op);
  return r;
}

int32_t TQuarnGDITest::CountOps(const std::string& AName) const {
  return static_cast<int32_t>(
      std::count_if(FOps.begin(), FOps.end(), [&](auto& op) { return op.Name == AName; }));
}

// Returns the whole stored word, including a top byte set by SetOpacity. Off the surface it
// answers 0xFFFFFFFF, which differs from every colour Plot stores, as those have a top byte of 0.
uint32_t TQuarnGDITest::Pixel(int32_t AX, int32_t AY) const {
  if (AX < 0 || AY < 0 || AX >= FWidth || AY >= FHeight) return 0xFFFFFFFFu;
  return FPixels[static_cast<size_t>(AY) * static_cast<size_t>(FWidth) + static_cast<size_t>(AX)];
}

// Both corners are included, so x from 2 to 4 gives three characters and a line break per row.
// Only an exact match with AInk counts as ink: a blended pixel of a slightly different colour
// shows as a dot.
std::string TQuarnGDITest::Render(uint32_t AInk, int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) const {
  std::string s;
  for (int32_t y = AY1; y <= AY2; ++y) {
    for (int32_t x = AX1; x <= AX2; ++x) s += Pixel(x, y) == AInk ? '#' : '.';
    s += '\n';
  }
  return s;
}

// --- state -----------------------------------------------------------------------------------------

uint32_t* TQuarnGDITest::GetBitmap() { return FPixels.empty() ? nullptr : FPixels.data(); }

// Adds no entry of its own; the new colours show up in the state of the next recorded call.
void TQuarnGDITest::SetPaintColor(uint32_t AColor) {
  FState.PenColor = AColor & 0xFFFFFF;
  FState.BrushColor = AColor & 0xFFFFFF;
}

void TQuarnGDITest::SetPenWidthF(double AWidth) { FState.PenWidth = QuarnFinite(AWidth); }

void TQuarnGDITest::SetSize(int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  // The product is taken in 64 bits, since 100000 by 100000 would overflow 32. A surface of 8192
  // by 8192 is exactly the limit and still passes. The check precedes the assignments, so a
  // refused size leaves the old surface as it was.
  if (int64_t(AWidth) * AHeight > kMaxPixels) throw Exception("Surface size too large");
  FWidth = AWidth;
  FHeight = AHeight;
  // Every pixel turns white even when the size stays the same; the recorded calls are kept.
  FPixels.assign(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight), 0xFFFFFF);
}

void TQuarnGDITest::Reset() {
  TQuarnGDI::Reset();
  Record("Reset", {});
}

void TQuarnGDITest::SetFont(const TQuarnFontData* AData) {
  // Without font data the current font stays and nothing is recorded.
  if (!AData) return;
  FFontData->Assign(AData);
  FState.FontName = AData->Name();
  FState.FontSize = QuarnFinite(AData->Size());
  FState.Bold = AData->Bold();
  FState.Italic = AData->Italic();
  FState.StrikeOut = AData->StrikeOut();
  FState.FontColor = AData->GetVisibleColor() & 0xFFFFFF;
  Record("SetFont", {FState.FontSize}, FState.FontName);
}

// The metrics are fixed fractions of the em, so layouts do not depend on installed fonts. An em of
// 16 gives an ascent of 12, a descent of 4 and a line height of 20. TextOutF places baselines with
// the same 3/4 and 1/4, so change them together.
void TQuarnGDITest::GetTextMetric() {
  const double em = Em();
  FTM.UnderscoreSize = em / 16;
  FTM.UnderscorePosition = -em / 8;
  FTM.SubscriptSize = em * 5 / 8;
  FTM.SubscriptOffset = em / 8;
  FTM.SuperscriptSize = em * 5 / 8;
  FTM.SuperscriptOffset = em * 3 / 8;
  FTM.Height = em;
  FTM.LineHeight = em * 1.25;
  FTM.Ascent = em * 0.75;
  FTM.Descent = em * 0.25;
  FTM.BreakChar = u' ';
  FTM.ItalicCursorAngle = 0;
  FTM.Valid = true;
}

void TQuarnGDITest::SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) {
  FState.HAlign = HPos;
  FState.VAlign = VPos;
}

int32_t TQuarnGDITest::PixelsPerInchX() { return QuarnRound(FPPI * FZoom); }

// ABreakCount is only recorded; the answer is whatever extra SetJustifyExtra returns for
// ABreakExtra.
double TQuarnGDITest::SetTextJustificationF(double ABreakExtra, int32_t ABreakCount) {
  const double extra = SetJustifyExtra(ABreakExtra);
  Record("SetTextJustificationF", {ABreakExtra, double(ABreakCount)});
  return extra;
}

void TQuarnGDITest::BeginRow() {
  TQuarnGDI::BeginRow();
  Record("BeginRow", {});
}

// --- text ------------------------------------------------------------------------------------------

double TQuarnGDITest::TextWidthF(const UString& AText) {
  if (double w = 0; SmallCapsWidth(AText, w)) return w;
  int64_t halves = 0;  // in quarter ems: a character 2, a space 1
  // Counts UTF-16 code units, so a surrogate pair is as wide as two characters, and a vertical tab
  // has no width.
  for (char16_t c : AText) halves += c == u' ' ? 1 : c == u'\x0B' ? 0 : 2;
  // At 12 points and 96 pixels per inch, "ab c" has 2 + 2 + 1 + 2 = 7 quarters, which is 7 * 12 *
  // 96 / 72 / 4 = 28 pixels.
  return double(halves) * FState.FontSize * PixelsPerInchX() / 72.0 / 4.0;
}

void TQuarnGDITest::TextOutF(double AX, double AY, const UString& AText) {
  if (SmallCapsTextOut(AX, AY, AText)) return;
  const double spaces = double(std::count(AText.begin(), AText.end(), u' '));
  // Runs before the recording test because it also adds this text's spaces to the row's running
  // extra; skipped, it would leave later pieces of the row too far left.
  double x = JustifyTextX(AX, AText);
  if (!FRecording) return;
  // The alignment shift needs the width as justified: 28 pixels with one space widened by 4 make
  // 32, so centred text moves left by 16.
  const double width = TextWidthF(AText) + FJustifyExtra * spaces;
  if (FState.HAlign == xhtaCenter) x -= width / 2;
  if (FState.HAlign == xhtaRight) x -= width;
  double y = AY;
  const double em = Em();
  // Turns AY into the baseline. With an em of 16 and AY 100, top-aligned text gets 112 and
  // bottom-aligned text 96; the remaining alignments take AY as it is.
  if (FState.VAlign == xvtaDefault || FState.VAlign == xvtaNone || FState.VAlign == xvtaTop) y += em * 0.75;
  if (FState.VAlign == xvtaBottom) y -= em * 0.25;
  y += PtToPixYF(FFontData->SubsSuperOffs());
  // The arguments keep the position as the caller gave it, while X and Y of the entry hold the
  // worked-out left edge and baseline.
  TQuarnGDITestOp& op = Record("TextOutF", {AX, AY}, AText);
  op.X = x;
  op.Y = y;
}

void TQuarnGDITest::TextLabel(const UString& AText, int32_t AX, int32_t AY, TQuarnTextLableStyle AStyle) {
  Record("TextLabel", {double(AX), double(AY), double(AStyle)}, AText);
}

double TQuarnGDITest::FitFontSize(const UString& AText, int32_t AWidth) {
  const bool recording = FRecording;
  // Keeps whatever the base class calls while searching for a size out of the record, so a single
  // entry with the result appears. The previous setting is put back, not simply true, so a caller
  // that had recording off keeps it off.
  FRecording = false;
  const double size = TQuarnGDI::FitFontSize(AText, AWidth);
  FRecording = recording;
  Record("FitFontSize", {double(AWidth), size}, AText);
  return size;
}

// --- pixels ----------------------------------------------------------------------------------------

bool TQuarnGDITest::Visible(int64_t AX, int64_t AY) const {
  if (AX < 0 || AY < 0 || AX >= FWidth || AY >= FHeight) return false;
  if (FState.Clipped) {
    // Both clip edges are visible: a clip from 10 to 20 lets 11 columns through.
    if (AX < QuarnRound(FState.ClipX1) || AX > QuarnRound(FState.ClipX2)) return false;
    if (AY < QuarnRound(FState.ClipY1) || AY > QuarnRound(FState.ClipY2)) return false;
  }
  return true;
}

void TQuarnGDITest::Plot(int64_t AX, int64_t AY, uint32_t AColor) {
  if (!Visible(AX, AY)) return;
  uint32_t& p = FPixels[static_cast<size_t>(AY) * static_cast<size_t>(FWidth) + static_cast<size_t>(AX)];
  // In xor mode the colour is ignored and the pixel inverted, so plotting it a second time
  // restores it.
  p = FState.XorMode ? (p ^ 0xFFFFFF) & 0xFFFFFF : AColor & 0xFFFFFF;
}

void TQuarnGDITest::FillSpan(int64_t AX1, int64_t AX2, int64_t AY, uint32_t AColor) {
  if (AY < 0 || AY >= FHeight) return;
  // The range is cut to the surface before the loop, so a very long span costs no more than the
  // surface's width.
  for (int64_t x = std::max<int64_t>(AX1, 0); x <= std::min<int64_t>(AX2, FWidth - 1); ++x)
    Plot(x, AY, AColor);
}

void TQuarnGDITest::FillRect(double AX1, double AY1, double AX2, double AY2, uint32_t AColor) {
  // Both corners are painted once rounded and sorted: 2 to 5 fills four columns.
  int64_t x1 = QuarnRound(AX1), x2 = QuarnRound(AX2), y1 = QuarnRound(AY1), y2 = QuarnRound(AY2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (int64_t y = std::max<int64_t>(y1, 0); y <= std::min<int64_t>(y2, FHeight - 1); ++y)
    FillSpan(x1, x2, y, AColor);
}

// A line from the first point towards the second, the end pixel excluded; only the steps that can
// land on the surface are walked, so a line to a far-away point costs no more than a short one.
void TQuarnGDITest::PenLine(double AX1, double AY1, double AX2, double AY2) {
  const int64_t x0 = QuarnRound(AX1), y0 = QuarnRound(AY1), x1 = QuarnRound(AX2), y1 = QuarnRound(AY2);
  const int64_t dx = x1 - x0, dy = y1 - y0;
  // One step per pixel along the longer axis, so the line has no gaps. A line of no length paints
  // nothing.
  const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return;
  double lo = 0, hi = double(n) - 1;
  // Narrows the steps lo to hi to those where one axis is between -1 and size. From -100 with d =
  // n = 200 on a surface 50 wide, a is 99 and b is 150, so steps 99 to 150 remain of 0 to 199.
  // Rounding outwards may let in a step just off the surface, which Plot drops.
  auto clip = [&](int64_t p0, int64_t d, int64_t size) {
    if (d == 0) {
      // This coordinate never changes, so if it is off the surface no step can be seen; hi = -1
      // keeps the loop from running.
      if (p0 < 0 || p0 >= size) hi = -1;
      return;
    }
    double a = (-1.0 - double(p0)) * double(n) / double(d),
           b = (double(size) - double(p0)) * double(n) / double(d);
    if (a > b) std::swap(a, b);
    lo = std::max(lo, std::floor(a));
    hi = std::min(hi, std::ceil(b));
  };
  clip(x0, dx, FWidth);
  clip(y0, dy, FHeight);
  for (int64_t i = static_cast<int64_t>(lo); double(i) <= hi; ++i) {
    // Steps are counted from the line's own start, so the dots stay in place however much of the
    // line is cut off.
    if (FState.PenDotted && i % 2 != 0) continue;
    const int64_t x = x0 + static_cast<int64_t>(std::nearbyint(double(dx) * double(i) / double(n)));
    const int64_t y = y0 + static_cast<int64_t>(std::nearbyint(double(dy) * double(i) / double(n)));
    Plot(x, y, FState.PenColor);
  }
}

// Fills row by row: each row's half width comes from the ellipse equation. Centre (10, 10) and
// radius 5 give row 13 a dy of 0.6 and a half width of 4, so x runs from 6 to 14.
void TQuarnGDITest::FillEllipse(double AX1, double AY1, double AX2, double AY2, uint32_t AFill, bool AOutline,
                                double AAlpha) {
  double x1 = QuarnFinite(AX1), x2 = QuarnFinite(AX2), y1 = QuarnFinite(AY1), y2 = QuarnFinite(AY2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  constexpr double eps = 1e-9;
  // Limits the value while it is still a double, as converting one too large for int64_t is
  // undefined; the other bounds below do likewise.
  const int64_t top = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(std::max(y1, -1.0))));
  const int64_t bottom = std::min<int64_t>(FHeight - 1, static_cast<int64_t>(std::floor(std::min(y2, 1e12))));
  for (int64_t y = top; y <= bottom; ++y) {
    const double dy = ry > 0 ? (double(y) - cy) / ry : 0;
    if (std::fabs(dy) > 1 + eps) continue;
    const double hw = rx * std::sqrt(std::max(0.0, 1 - dy * dy));
    const int64_t xa = static_cast<int64_t>(std::ceil(std::max(cx - hw - eps, -1.0)));
    const int64_t xb = static_cast<int64_t>(std::floor(std::min(cx + hw + eps, double(FWidth))));
    for (int64_t x = std::max<int64_t>(xa, 0); x <= std::min<int64_t>(xb, FWidth - 1); ++x) {
      // Needed although Plot tests too, because the blending branch writes to the pixel directly.
      if (!Visible(x, y)) continue;
      uint32_t& p = FPixels[static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)];
      const bool edge = AOutline && (x == xa || x == xb || y == top || y == bottom);
      if (edge)
        Plot(x, y, FState.PenColor);
      else if (AAlpha >= 1)
        Plot(x, y, AFill);
      else
        p = Blend(p, AFill, AAlpha);
    }
  }
}

void TQuarnGDITest::MoveToF(double AX, double AY) {
  FCurrX = AX;
  FCurrY = AY;
  Record("MoveToF", {AX, AY});
}

// PenLine leaves out the end pixel, so in a chain of calls each joint is painted once, by the
// segment that starts there.
void TQuarnGDITest::LineToF(double AX, double AY) {
  Record("LineToF", {FCurrX, FCurrY, AX, AY});
  PenLine(FCurrX, FCurrY, AX, AY);
  FCurrX = AX;
  FCurrY = AY;
}

void TQuarnGDITest::LineF(double AX1, double AY1, double AX2, double AY2) {
  Record("LineF", {AX1, AY1, AX2, AY2});
  PenLine(AX1, AY1, AX2, AY2);
}

void TQuarnGDITest::RectangleF(double AX1, double AY1, double AX2, double AY2) {
  Record("RectangleF", {AX1, AY1, AX2, AY2});
  FillRect(AX1, AY1, AX2, AY2, FState.BrushColor);
  // Drawn after the fill so that the pen covers the border pixels; a pen width that rounds to 0
  // leaves the fill without a border.
  if (QuarnRound(FState.PenWidth) >= 1) Outline(AX1, AY1, AX2, AY2);
}

void TQuarnGDITest::FillRectF(double AX1, double AY1, double AX2, double AY2) {
  Record("FillRectF", {AX1, AY1, AX2, AY2});
  // Unlike RectangleF, the right and bottom edges are left out: 10 to 20 paints 10 to 19. The max
  // keeps a rectangle narrower than a pixel from turning inside out, so it still paints one.
  FillRect(AX1, AY1, std::max(AX1, AX2 - 1), std::max(AY1, AY2 - 1), FState.BrushColor);
}

void TQuarnGDITest::RectOutlineF(double AX1, double AY1, double AX2, double AY2) {
  Record("RectOutlineF", {AX1, AY1, AX2, AY2});
  Outline(AX1, AY1, AX2, AY2);
}

void TQuarnGDITest::Outline(double AX1, double AY1, double AX2, double AY2) {
  int64_t x1 = QuarnRound(AX1), x2 = QuarnRound(AX2), y1 = QuarnRound(AY1), y2 = QuarnRound(AY2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Thickness grows inwards as nested rings: with a width of 3, edges at 10 and 20 cover 10 to 12
  // and 18 to 20. The loop ends early when opposite sides would cross. Even a width of 0 draws one
  // ring.
  const int64_t k = std::max<int64_t>(1, QuarnRound(FState.PenWidth));
  const uint32_t c = FState.PenColor;
  for (int64_t i = 0; i < k && x1 + i <= x2 - i && y1 + i <= y2 - i; ++i) {
    FillSpan(x1 + i, x2 - i, y1 + i, c);
    FillSpan(x1 + i, x2 - i, y2 - i, c);
    for (int64_t y = std::max<int64_t>(y1 + i, 0); y <= std::min<int64_t>(y2 - i, FHeight - 1); ++y) {
      Plot(x1 + i, y, c);
      Plot(x2 - i, y, c);
    }
  }
}

void TQuarnGDITest::CircleF(double AX, double AY, double ARadius) {
  Record("CircleF", {AX, AY, ARadius});
  FillEllipse(AX - ARadius, AY - ARadius, AX + ARadius, AY + ARadius, FState.BrushColor, true, 1);
}

void TQuarnGDITest::CircleAlpha(double AX, double AY, double ARadius, double AAlpha, uint32_t AColor) {
  // NaN is tested on its own because clamp would let it through.
  const double alpha = std::isnan(AAlpha) ? 0 : std::clamp(AAlpha, 0.0, 1.0);
  Record("CircleAlpha", {AX, AY, ARadius, alpha, double(AColor)});
  FillEllipse(AX, AY, AX + ARadius, AY + ARadius, AColor & 0xFFFFFF, false, alpha);
}

void TQuarnGDITest::EllipseF(double AX1, double AY1, double AX2, double AY2) {
  Record("EllipseF", {AX1, AY1, AX2, AY2});
  FillEllipse(AX1, AY1, AX2, AY2, FState.BrushColor, true, 1);
}

// --- pictures, graphics, feedback -------------------------------------------------------------------

void TQuarnGDITest::DrawGrip(int32_t AX, int32_t AY, const TQuarnGraphicGrip& AGrip) {
  Record("DrawGrip", {double(AX), double(AY), double(AGrip.OrigX), double(AGrip.OrigY), double(AGrip.Style)});
}

void TQuarnGDITest::DrawSelectedBitmap(TQuarnGraphicPicture*, const TQuarnGrEditCoords& AGrCoords) {
  Record("DrawSelectedBitmap",
         {double(AGrCoords.FX1), double(AGrCoords.FY1), double(AGrCoords.FX2), double(AGrCoords.FY2)});
}

// The depth is counted and the calls recorded, but the painting routines here apply no matrix, so
// shapes are painted unrotated.
void TQuarnGDITest::BeginMatrix() {
  ++FMatrixDepth;
  Record("BeginMatrix", {});
}

void TQuarnGDITest::RotateMatrix(const TQuarnGrEditCoords& AGrCoords, double AAngle) {
  Record("RotateMatrix", {double(AGrCoords.GetCentreX()), double(AGrCoords.GetCentreY()), AAngle});
}

void TQuarnGDITest::EndMatrix() {
  // A surplus EndMatrix is recorded but cannot take the depth below zero.
  if (FMatrixDepth > 0) --FMatrixDepth;
  Record("EndMatrix", {});
}

void TQuarnGDITest::DrawF(double AX, double AY, double AWidth, double AHeight, TQuarnBitmap*) {
  // Recorded under a name other than the method's, which tells the two DrawF overloads apart in
  // OpsNamed and CountOps.
  Record("DrawBitmap", {AX, AY, AWidth, AHeight});
}

void TQuarnGDITest::DrawF(double AX, double AY, TQuarnGraphicObj* AGraphic) {
  if (!AGraphic) return;
  // Comes before the positions and sizes are read below.
  AGraphic->Precalc();
  const double x = AX + PtToPixXF(AGraphic->CalcPosLeft()), y = AY + PtToPixYF(AGraphic->CalcPosTop());
  const double w = PtToPixXF(AGraphic->Width()), h = PtToPixYF(AGraphic->Height());
  // The pixel position and rotated size are stored back into the graphic, so drawing changes the
  // object.
  AGraphic->SetPixAbsX(x);
  AGraphic->SetPixAbsY(y);
  AGraphic->SetPixRotWidth(PtToPixXF(AGraphic->RotWidth()));
  AGraphic->SetPixRotHeight(PtToPixYF(AGraphic->RotHeight()));
  // Precedes the entries of the parts: a line graphic leaves DrawGraphic and then LineF. Types
  // without a case below leave this entry alone.
  Record("DrawGraphic", {x, y, w, h, double(AGraphic->Type_())});
  switch (AGraphic->Type_()) {
    case agtBarcode:
      DrawBarcode(QuarnRound(x), QuarnRound(y), QuarnRound(w), QuarnRound(h),
                  static_cast<TQuarnGraphicBarcode*>(AGraphic));
      break;
    case agtHorizLine:
      DrawHorizLine(x, y, static_cast<TQuarnGraphicHorizLine*>(AGraphic));
      break;
    case agtLine:
      SetPenColor(static_cast<TQuarnGraphicLine*>(AGraphic)->StrokeColor());
      LineF(x, y, x + w, y + h);
      break;
    case agtRectangle:
    case agtRoundRect:
    case agtEllipse:
    case agtShape: {
      auto* g = static_cast<TQuarnGraphicRotate*>(AGraphic);
      SetPenColor(g->StrokeColor());
      SetBrushColor(g->FillColor());
      if (AGraphic->Type_() == agtEllipse)
        EllipseF(x, y, x + w, y + h);
      else
        RectangleF(x, y, x + w, y + h);
      break;
    }
    default:
      break;
  }
}

void TQuarnGDITest::DrawShape(double AX, double AY, double XScale, double YScale, TQuarnGraphicShape*,
                              bool AOutline) {
  Record("DrawShape", {AX, AY, XScale, YScale, AOutline ? 1.0 : 0.0});
}

void TQuarnGDITest::BitBlt(double AX, double AY, void*, double AX1, double AY1, double AX2, double AY2) {
  Record("BitBlt", {AX, AY, AX1, AY1, AX2, AY2});
}

// Holds one clip, not a stack: a second BeginClip replaces the first, and EndClip lifts clipping
// altogether. Visible needs the corners sorted; the entry keeps them as given.
void TQuarnGDITest::BeginClip(double AX1, double AY1, double AX2, double AY2) {
  FState.Clipped = true;
  FState.ClipX1 = std::min(AX1, AX2), FState.ClipX2 = std::max(AX1, AX2);
  FState.ClipY1 = std::min(AY1, AY2), FState.ClipY2 = std::max(AY1, AY2);
  Record("BeginClip", {AX1, AY1, AX2, AY2});
}

void TQuarnGDITest::EndClip() {
  FState.Clipped = false;
  Record("EndClip", {});
}

void TQuarnGDITest::Test() { Record("Test", {}); }

void TQuarnGDITest::SaveHyperlink(double AX1, double AY1, double AX2, double AY2, const UString& AAddress,
                                  bool AIsURL) {
  Record("SaveHyperlink", {AX1, AY1, AX2, AY2, AIsURL ? 1.0 : 0.0}, AAddress);
}

void TQuarnGDITest::SetOpacity(uint8_t AValue) {
  // Marks only the pixels as they stand, turning 0xFF0000 with 128 into 0x80FF0000. Later painting
  // clears the top byte again, so this belongs after it.
  for (uint32_t& p : FPixels) p = (p & 0xFFFFFF) | (uint32_t(AValue) << 24);
}

}  // namespace quarn

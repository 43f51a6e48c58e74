// The screen and printer surface: exact pixel rules of the raster figures (checked against the test
// surface's pixels for the same calls), text placement with the width cache, zoom and size rules,
// graphic objects, shapes from their paths, pictures with crop, stroke and rotation, and printing
// to a file target.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <memory>

#include "base/exception.h"
#include "base/streams.h"
#include "layout/test_gdi.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/platform/platform_classes.h"
#include "model/text/root_data.h"
#include "os/draw/aa_canvas.h"
#include "os/draw/page_file.h"
#include "os/image/codecs.h"
#include "platform/gdi_win.h"
#include "platform/hooks.h"
#include "platform/logo.h"
#include "platform/printer.h"
#include "temp_dir.h"

using namespace quarn;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

bool Ink(const os::Image32& AImg, int32_t AX, int32_t AY) { return AImg.Rgb(AX, AY) != kWhite; }

// Any pixel in the square of radius 1 around (x, y) carries ink.
bool InkNear(const os::Image32& AImg, int32_t AX, int32_t AY) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (AX + dx >= 0 && AY + dy >= 0 && AX + dx < AImg.Width() && AY + dy < AImg.Height() &&
          Ink(AImg, AX + dx, AY + dy))
        return true;
  return false;
}

int32_t LeftmostInk(const os::Image32& AImg, int32_t AFromX, int32_t AToX) {
  for (int32_t x = AFromX; x < AToX; ++x)
    for (int32_t y = 0; y < AImg.Height(); ++y)
      if (Ink(AImg, x, y)) return x;
  return -1;
}

std::unique_ptr<TQuarnGDIWin> Surface(int32_t AW = 200, int32_t AH = 120) {
  auto g = std::make_unique<TQuarnGDIWin>();
  g->SetSize(AW, AH);
  return g;
}

// A shape of the given pixel size at 96 ppi over a shape type with a VML path.
struct ShapeFixture {
  TQuarnShapeType Type{nullptr};
  std::unique_ptr<TQuarnGraphicShape> Shape;
  ShapeFixture(const char16_t* APath, double AWidthPx, double AHeightPx, int32_t ACoords = 21600) {
    Type.Path().SetAsString(APath);
    Type.SetCoordsWidth(ACoords);
    Type.SetCoordsHeight(ACoords);
    Shape = std::make_unique<TQuarnGraphicShape>(&Type);
    Shape->SetWidth(AWidthPx * 0.75);
    Shape->SetHeight(AHeightPx * 0.75);
    Shape->SetStrokeColor(kRed);
    Shape->SetStrokeWeight(1.5);  // 2 pixels
    Shape->SetFillColor(kBlue);
  }
};

std::string Png(const os::TPixelBuffer& APixels) {
  std::string bytes, error;
  EXPECT_TRUE(os::EncodeImage(os::ifPNG, APixels, bytes, error)) << error;
  return bytes;
}

TQuarnPicture* AddPicture(TQuarnPictures& AStore, const os::TPixelBuffer& APixels) {
  TBytesStream in(Png(APixels));
  return AStore.AddPicture(in);
}

}  // namespace

TEST(GDIWin, FactoryServesTheSurface) {
  std::unique_ptr<TQuarnGDI> g = G_QuarnClassFactory.Create<TQuarnGDI>();
  ASSERT_NE(dynamic_cast<TQuarnGDIWin*>(g.get()), nullptr);
  EXPECT_FALSE(g->Ready());  // nothing to draw on before the first SetSize
  g->SetSize(10, 10);
  EXPECT_TRUE(g->Ready());
}

TEST(GDIWin, SetSizeRules) {
  TQuarnGDIWin g;
  // Sizes of 0 or below become one pixel.
  for (auto [w, h] : {std::pair{0, 0}, {-5, 7}, {7, -1}}) {
    g.SetSize(w, h);
    EXPECT_EQ(g.Width(), std::max(w, 1));
    EXPECT_EQ(g.Height(), std::max(h, 1));
  }
  g.SetSize(20, 10);
  g.SetPaintColor(kRed);
  g.RectangleF(0, 0, 4, 4);
  os::Image32* before = g.Image();
  g.SetSize(20, 10);  // same size: same picture, same content
  EXPECT_EQ(g.Image(), before);
  EXPECT_EQ(g.Image()->Rgb(2, 2), kRed);
  os::Image32 page(50, 50);
  os::Dc dc(page);
  g.BeginPrint(&dc);
  g.SetSize(300, 300);  // ignored while printing
  EXPECT_EQ(g.Width(), 20);
  g.EndPrint();
  EXPECT_EQ(g.Image()->Rgb(2, 2), kRed);
}

TEST(GDIWin, ZoomIsClamped) {
  TQuarnGDIWin g;
  const struct {
    double Zoom;
    int32_t PPI;
  } cases[] = {{0.05, 10}, {20, 768}, {1, 96}, {2, 192}, {NAN, 96}, {INFINITY, 768}, {-INFINITY, 10}};
  for (const auto& c : cases) {
    g.SetZoom(c.Zoom);
    EXPECT_EQ(g.PixelsPerInchX(), c.PPI) << c.Zoom;
    EXPECT_EQ(g.PixelsPerInchY(), c.PPI) << c.Zoom;
  }
  g.TQuarnGDI::SetZoom(1000);  // stored past the surface's own setter: still clamped where used
  EXPECT_EQ(g.PixelsPerInchX(), 768);
}

// Rectangles, outlines and one-pixel lines follow the same pixel rules as the test surface.
TEST(GDIWin, RasterFiguresMatchTheTestSurface) {
  auto g = Surface(60, 40);
  TQuarnGDITest t(96);
  t.SetSize(60, 40);
  for (TQuarnGDI* s : {static_cast<TQuarnGDI*>(g.get()), static_cast<TQuarnGDI*>(&t)}) {
    s->SetPenWidthF(1);
    s->SetPaintColor(kRed);
    s->RectangleF(3, 4, 10, 12);  // covers 3..10 and 4..12
    s->SetPenColor(kBlue);
    s->RectOutlineF(20, 5, 30, 15);
    s->SetPenColor(0x00AA00);
    s->MoveToF(40, 2);
    s->LineToF(55, 2);
    s->MoveToF(40, 30);
    s->LineToF(40, 38);
    s->SetBrushColor(0x123456);
    s->SetPenColor(0x123456);
    s->RectangleF(35.4, 20.6, 44.5, 24.5);  // rounded corners, halves to even
  }
  int32_t differ = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 60; ++x)
      if (g->Image()->Rgb(x, y) != t.Pixel(x, y)) ++differ;
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(g->Image()->Rgb(10, 12), kRed);
  EXPECT_EQ(g->Image()->Rgb(11, 12), kWhite);
  EXPECT_EQ(g->Image()->Rgb(3, 4), kRed);
}

TEST(GDIWin, FontSizesAndSymbolCharset) {
  auto g = Surface();
  TQuarnFontData f;
  f.SetName(u"Arial");
  f.SetSize(10.5);
  g->SetFont(&f);
  EXPECT_DOUBLE_EQ(g->CurrPixSize(), 14.0);    // widths at 10.5 points
  EXPECT_DOUBLE_EQ(g->GdiFontPixels(), 13.0);  // the raster font at 10 points (half to even)
  const double w = g->TextWidthF(u"Hello world");
  f.SetSize(21);
  g->SetFont(&f);
  EXPECT_NEAR(g->TextWidthF(u"Hello world"), 2 * w, 1e-9);
  EXPECT_EQ(g->FontCache().Count(), 1);  // one entry serves every size
  for (auto [name, symbol] : {std::pair{u"Wingdings", true}, {u"wingdings", false}, {u"Arial", false}}) {
    f.SetName(name);
    g->SetFont(&f);
    EXPECT_EQ(g->SymbolCharset(), symbol) << Utf16ToUtf8(name);
  }
}

// Large text at a high zoom keeps pixel metrics (left em-relative they gave 1-pixel rows).
TEST(GDIWin, TextMetricsAlwaysScale) {
  auto g = Surface();
  TQuarnFontData f;
  f.SetName(u"Liberation Sans");
  for (auto [size, zoom] : {std::pair{12.0, 1.0}, {72.0, 8.0}}) {
    g->SetZoom(zoom);
    f.SetSize(size);
    g->SetFont(&f);
    g->GetTextMetric();
    const double px = size * 96 * zoom / 72;
    const TQuarnTextmetrics& em = g->CurrFont()->GetTM();
    EXPECT_NEAR(g->TM().Height, em.Height * px, 1e-6) << size;
    EXPECT_GT(g->TM().Height, px * 0.9);
    EXPECT_NEAR(g->TM().Ascent, em.Ascent * px, 1e-6);
    EXPECT_GE(g->TM().UnderscoreSize, 1.0);
  }
}

TEST(GDIWin, JustificationShiftsTheNextTextOfTheRow) {
  auto run = [](double AExtra) {
    auto g = Surface(400, 60);
    TQuarnFontData f;
    f.SetName(u"Liberation Sans");
    f.SetSize(12);
    g->SetFont(&f);
    g->BeginRow();
    g->SetTextJustificationF(AExtra, 3);
    g->TextOutF(10, 30, u"a b c d");  // three spaces
    g->TextOutF(200, 30, u"X");
    return std::pair{LeftmostInk(*g->Image(), 190, 400), g->JustifyAccum()};
  };
  auto [plain, plainAccum] = run(0);
  auto [wide, wideAccum] = run(3);
  EXPECT_EQ(plainAccum, 0);
  EXPECT_EQ(wideAccum, 9);
  EXPECT_EQ(wide - plain, 9);
}

// Text that is shaped (right to left here) widens its blanks by the justification too, so a
// justified line of it spans the width it was laid out to.
TEST(GDIWin, JustificationWidensTheBlanksOfShapedText) {
  auto span = [](double AExtra) {
    auto g = Surface(400, 60);
    TQuarnFontData f;
    f.SetName(u"DejaVu Sans");
    f.SetSize(12);
    g->SetFont(&f);
    g->SetTextRightToLeft(true);
    g->BeginRow();
    g->SetTextJustificationF(AExtra, 2);
    g->TextOutF(10, 30, u"\u05D0\u05D1 \u05D2\u05D3 \u05D4\u05D5");  // two blanks
    int32_t left = -1, right = -1;
    for (int32_t x = 0; x < 400; ++x)
      for (int32_t y = 0; y < 60; ++y)
        if (Ink(*g->Image(), x, y)) {
          if (left < 0) left = x;
          right = x;
        }
    return right - left;
  };
  EXPECT_NEAR(span(12) - span(0), 24, 2);
}

TEST(GDIWin, FitFontSizeAnswers8WhenNothingFits) {
  auto g = Surface();
  TQuarnFontData f;
  f.SetName(u"Liberation Sans");
  f.SetSize(12);
  g->SetFont(&f);
  EXPECT_EQ(g->FitFontSize(u"a long text that can never fit in two pixels", 2), 8);
  const double fit = g->FitFontSize(u"Fit", 100);
  g->GetTextMetric();
  EXPECT_GE(fit, 4);
  EXPECT_LE(fit, 72);
}

TEST(GDIWin, CircleAlphaAndGrips) {
  auto g = Surface(100, 60);
  g->CircleAlpha(10, 10, 20, 1.7, kRed);  // alpha clamped: opaque
  EXPECT_EQ(g->Image()->Rgb(20, 20), kRed);
  g->CircleAlpha(40, 10, 20, 0.5, 0x000000);
  EXPECT_NEAR(int(g->Image()->Rgb(50, 20) & 0xFF), 128, 2);
  const uint32_t before = g->Image()->Rgb(70, 30);
  TQuarnGraphicGrip grip;
  grip.OrigX = 10, grip.OrigY = 10, grip.Style = aggsAdjust;
  g->DrawGrip(60, 20, grip);
  EXPECT_EQ(g->Image()->Rgb(70, 30), before);  // an adjust grip draws nothing
  grip.Style = aggsSquare;
  g->DrawGrip(60, 20, grip);
  EXPECT_EQ(g->Image()->Rgb(70, 30), 0xA6CAF0u);
}

// Small square grips sit inside the object's edge on their handle's side; a rotate grip is green
// with a line up to the object; labels are black boxes below, beside or above their point.
TEST(GDIWin, GripPlacementAndLabels) {
  const struct {
    TQuarnGrGripHit Hit;
    int InX, InY;    // a pixel inside the 6 x 6 square, relative to the grip point
    int OutX, OutY;  // a pixel the square must leave alone
  } cases[] = {{aghNW, 4, 4, -2, -2}, {aghSE, -4, -4, 2, 2}, {aghN, 0, 4, 0, -2}, {aghE, -4, 0, 2, 0}};
  for (const auto& c : cases) {
    auto g = Surface(60, 60);
    TQuarnGraphicGrip grip;
    grip.OrigX = 30, grip.OrigY = 30, grip.Style = aggsSmallSquare, grip.Hit = c.Hit;
    g->DrawGrip(0, 0, grip);
    EXPECT_EQ(g->Image()->Rgb(30 + c.InX, 30 + c.InY), 0x668AB0u) << int(c.Hit);
    EXPECT_EQ(g->Image()->Rgb(30 + c.OutX, 30 + c.OutY), kWhite) << int(c.Hit);
  }
  auto g = Surface(100, 100);
  TQuarnGraphicGrip rotate;
  rotate.OrigX = 50, rotate.OrigY = 80, rotate.Style = aggsRound, rotate.Hit = aghRotate;
  g->DrawGrip(0, 10, rotate);
  EXPECT_EQ(g->Image()->Rgb(50, 90), 0x00FF00u);
  EXPECT_TRUE(InkNear(*g->Image(), 50, 40));  // the line up to the object's top
  auto l = Surface(200, 100);
  l->TextLabel(u"12.5 cm", 100, 50, atlsHorizBottom);
  EXPECT_EQ(l->Image()->Rgb(100, 49), kWhite);
  int black = 0;
  for (int x = 70; x < 130; ++x) black += l->Image()->Rgb(x, 56) == 0;
  EXPECT_GT(black, 5);
}

TEST(GDIWin, HostileFontSizes) {
  auto g = Surface();
  TQuarnFontData f;
  f.SetName(u"Arial");
  for (double size : {double(NAN), -12.0, 0.0, 1e308, double(INFINITY)}) {
    f.SetSize(size);
    g->SetFont(&f);
    g->GetTextMetric();
    g->TextOutF(10, 50, u"text");
    EXPECT_TRUE(std::isfinite(g->TextWidthF(u"text"))) << size;
    EXPECT_TRUE(std::isfinite(g->TM().Height)) << size;
  }
}

// --- shapes --------------------------------------------------------------------------------------

TEST(GDIWin, ShapeDiagonal) {
  ShapeFixture s(u"m0,0l21600,21600e", 100, 50);
  auto g = Surface();
  g->DrawShape(20, 30, 1, 1, s.Shape.get(), false);
  const os::Image32& img = *g->Image();
  for (int i = 1; i < 10; ++i) EXPECT_TRUE(InkNear(img, 20 + i * 10, 30 + i * 5)) << i;
  EXPECT_FALSE(InkNear(img, 70, 70));
  EXPECT_FALSE(InkNear(img, 121, 81));  // nothing past the end
}

// Path commands and what they draw: probes that must carry ink and probes that must not, on a shape
// of 100 x 100 pixels at (0, 0).
TEST(GDIWin, PathCommands) {
  const struct {
    const char16_t* Path;
    std::vector<std::pair<int, int>> InkAt;
    std::vector<std::pair<int, int>> BlankAt;
  } cases[] = {
      // "t" is a relative move: the line after it is drawn, nothing joins the two pieces.
      {u"m0,10800l10800,10800t0,5400l21600,16200nfe", {{25, 50}, {75, 75}}, {{50, 62}}},
      // "qb": control point then end point, a quadratic curve through (75, 25).
      {u"m0,0qb21600,0,21600,21600nfe", {{75, 25}}, {{20, 80}}},
      // "at" from east to north of the whole box: the counter-clockwise quarter, upper right.
      {u"at0,0,21600,21600,21600,10800,10800,0nfe", {{85, 15}}, {{15, 85}, {15, 15}}},
      // "wa": the same ends clockwise: three quarters through south and west.
      {u"wa0,0,21600,21600,21600,10800,10800,0nfe", {{15, 85}, {15, 15}, {85, 85}}, {{85, 15}}},
      // "al" angles in 16.16 degrees: a full circle, and a quarter from east clockwise to south.
      {u"al10800,10800,10800,10800,0,23592960nfe", {{0, 50}, {99, 50}, {50, 0}, {50, 99}}, {{50, 50}}},
      {u"al10800,10800,10800,10800,0,5898240nfe", {{85, 85}}, {{15, 15}, {15, 85}}},
      // "qx": a quarter ellipse leaving horizontally.
      {u"m0,0qx21600,21600nfe", {{71, 29}}, {{29, 71}}},
      {u"m0,0qy21600,21600nfe", {{29, 71}}, {{71, 29}}},
      // "r": relative lines.
      {u"m0,0r10800,0,0,10800nfe", {{25, 0}, {50, 25}}, {{25, 25}}},
      // Nothing is stroked before an "e".
      {u"m0,0l21600,21600", {}, {{50, 50}}},
  };
  for (const auto& c : cases) {
    ShapeFixture s(c.Path, 100, 100);
    auto g = Surface(110, 110);
    g->DrawShape(0, 0, 1, 1, s.Shape.get(), false);
    for (auto [x, y] : c.InkAt)
      EXPECT_TRUE(InkNear(*g->Image(), x, y)) << Utf16ToUtf8(c.Path) << " " << x << "," << y;
    for (auto [x, y] : c.BlankAt)
      EXPECT_FALSE(InkNear(*g->Image(), x, y)) << Utf16ToUtf8(c.Path) << " " << x << "," << y;
  }
}

TEST(GDIWin, ShapeFillEvenOddAndOutlineMode) {
  // Two nested squares filled even-odd: the inner one is a hole.
  ShapeFixture s(u"m0,0l21600,0,21600,21600,0,21600xm5400,5400l16200,5400,16200,16200,5400,16200xe", 100,
                 100);
  auto g = Surface(110, 110);
  g->DrawShape(0, 0, 1, 1, s.Shape.get(), false);
  EXPECT_EQ(g->Image()->Rgb(10, 50), kBlue);
  EXPECT_EQ(g->Image()->Rgb(50, 50), kWhite);
  // The rubber band while dragging is never filled.
  auto o = Surface(110, 110);
  o->DrawShape(0, 0, 1, 1, s.Shape.get(), true);
  EXPECT_EQ(o->Image()->Rgb(10, 50), kWhite);
  EXPECT_TRUE(InkNear(*o->Image(), 0, 50));
}

// "nf" and "ns" hold for the piece of the path they stand in: the standard arc strokes its curve
// and fills its wedge (taken for the rest of the path, the wedge was neither filled nor stroked).
TEST(GDIWin, NoFillAndNoStrokeHoldForTheirPieceOnly) {
  ShapeFixture s(u"wr-21600,,21600,43200,,,21600,21600nfewr-21600,,21600,43200,,,21600,21600l,21600nsxe", 100,
                 100);
  auto g = Surface(110, 110);
  g->DrawShape(0, 0, 1, 1, s.Shape.get(), false);
  EXPECT_EQ(g->Image()->Rgb(20, 60), kBlue);   // inside the wedge
  EXPECT_EQ(g->Image()->Rgb(90, 20), kWhite);  // outside the quarter ellipse
  EXPECT_EQ(g->Image()->Rgb(1, 50), kBlue);    // the wedge's straight edges are not stroked
  // The curve is stroked in red: at 45 degrees from its centre (0, 100) it passes (70.7, 29.3).
  bool red = false;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const uint32_t c = g->Image()->Rgb(71 + dx, 29 + dy);
      red = red || (c >> 16 > 0xD0 && (c >> 8 & 0xFF) < 0x30 && (c & 0xFF) < 0x40);
    }
  EXPECT_TRUE(red);
}

// Ellipse and rounded-rectangle graphics are the same outlines as on the page, and turn with their
// graphic as shapes do (the raster figures stood upright).
TEST(GDIWin, EllipsesTurnWithTheirGraphic) {
  TQuarnGraphicEllipse e;
  e.SetWidth(75), e.SetHeight(30);  // 100 x 40 pixels, centre (50, 50) once placed at (0, 30)
  e.SetFillColor(kBlue), e.SetStrokeColor(kBlue);
  auto upright = Surface(110, 110);
  upright->DrawF(0, 30, &e);
  EXPECT_EQ(upright->Image()->Rgb(10, 50), kBlue);
  EXPECT_EQ(upright->Image()->Rgb(50, 20), kWhite);
  e.SetAngle(std::numbers::pi / 2);
  auto turned = Surface(110, 110);
  turned->DrawF(0, 30, &e);
  EXPECT_EQ(turned->Image()->Rgb(10, 50), kWhite);
  EXPECT_EQ(turned->Image()->Rgb(50, 10), kBlue);
}

TEST(GDIWin, HostileShapesDrawWithoutHarm) {
  // A coordinate size of 0, a reference to a formula that does not exist, huge coordinates.
  for (auto [path, coords] : {std::pair{u"m0,0l21600,21600e", 0},
                              {u"m@7,@9l21600,21600e", 21600},
                              {u"m-2147483647,0l2147483647,2147483647e", 21600}}) {
    ShapeFixture s(path, 100, 100, coords);
    auto g = Surface(110, 110);
    g->DrawShape(0, 0, 1, 1, s.Shape.get(), false);
  }
  // Many commands.
  std::u16string big = u"m0,0";
  for (int i = 0; i < 20000; ++i) big += i % 2 ? u"l21600,21600" : u"l0,0";
  big += u"e";
  ShapeFixture s(big.c_str(), 100, 100);
  auto g = Surface(110, 110);
  g->DrawShape(0, 0, 1, 1, s.Shape.get(), false);
  EXPECT_TRUE(InkNear(*g->Image(), 50, 50));
}

// --- graphic objects -------------------------------------------------------------------------------

TEST(GDIWin, RectanglesRoundRectsAndRotation) {
  auto g = Surface(200, 120);
  g->SetPaintColor(kRed);
  g->RectangleF(0, 0, 199, 119);
  TQuarnGraphicRectangle frame;
  frame.SetWidth(75);  // 100 pixels
  frame.SetHeight(30);
  frame.SetFilled(false);
  frame.SetStrokeColor(kBlue);
  frame.SetStrokeWeight(0.75);
  g->DrawF(10, 10, &frame);
  // An unfilled frame leaves what is under it: only the outline is drawn.
  EXPECT_EQ(g->Image()->Rgb(50, 25), kRed);
  EXPECT_EQ(g->Image()->Rgb(10, 25), kBlue);
  EXPECT_EQ(g->Image()->Rgb(110, 25), kBlue);
  EXPECT_EQ(g->Image()->Rgb(60, 10), kBlue);
  EXPECT_EQ(frame.PixAbsX(), 10);
  EXPECT_EQ(frame.PixAbsY(), 10);

  // Turned a quarter turn, a filled frame stands about its centre (60, 30): 40 wide, 100 tall.
  auto t = Surface(200, 120);
  frame.SetFilled(true);
  frame.SetFillColor(kBlue);
  frame.SetAngle(std::numbers::pi / 2);
  t->DrawF(10, 10, &frame);
  EXPECT_EQ(t->Image()->Rgb(60, 70), kBlue);   // below where it stood
  EXPECT_EQ(t->Image()->Rgb(15, 30), kWhite);  // where it stood, beside the turned frame

  // A rounded rectangle of 100 x 40 pixels with arc size 0.25 has a 20 x 20 corner ellipse.
  auto r = Surface(200, 120);
  TQuarnGraphicRoundRect rr;
  rr.SetWidth(75);
  rr.SetHeight(30);
  rr.SetArcSize(0.25);
  rr.SetFillColor(kBlue);
  rr.SetStrokeColor(kBlue);
  r->DrawF(0, 0, &rr);
  // Outside a corner of radius 10, inside one of 5 (clear of the smooth edge's blended pixels).
  EXPECT_EQ(r->Image()->Rgb(2, 1), kWhite);
  EXPECT_EQ(r->Image()->Rgb(50, 1), kBlue);
  EXPECT_EQ(r->Image()->Rgb(50, 20), kBlue);
}

// A fill below full opacity (a plain colour or a blend) is laid over what is already drawn, on
// the figure alone: a rectangle gets no rim of its fill colour round it, and an outline stays solid.
TEST(GDIWin, SeeThroughFillsShowWhatLiesUnder) {
  TQuarnGraphicRectangle rect, blended;
  blended.SetGradient({aggrLinear, {{0, kBlue}, {1, kBlue}}});
  TQuarnGraphicEllipse ellipse;
  TQuarnGraphicRoundRect round;
  const struct {
    const char* What;
    TQuarnGraphicRotate* Figure;
  } cases[] = {
      {"rectangle", &rect}, {"blended rectangle", &blended}, {"ellipse", &ellipse}, {"round", &round}};
  for (const auto& c : cases) {
    for (bool stroked : {false, true}) {
      SCOPED_TRACE(std::string(c.What) + (stroked ? ", outlined" : ""));
      auto g = Surface(200, 120);
      g->SetPaintColor(kRed);
      g->RectangleF(0, 0, 199, 119);
      TQuarnGraphicRotate& fig = *c.Figure;
      fig.SetWidth(75), fig.SetHeight(60);  // 100 x 80 pixels, from (50, 20) to (150, 100)
      fig.SetFillColor(kBlue), fig.SetFillAlpha(0.5);
      fig.SetStroked(stroked), fig.SetStrokeColor(0x00FF00), fig.SetStrokeWeight(1.5);
      g->DrawF(50, 20, &fig);
      const uint32_t centre = g->Image()->Rgb(100, 60);
      EXPECT_LE(std::abs(int(centre >> 16) - 0x7F), 2) << std::hex << centre;
      EXPECT_EQ(centre >> 8 & 0xFF, 0u) << std::hex << centre;
      EXPECT_LE(std::abs(int(centre & 0xFF) - 0x80), 2) << std::hex << centre;
      EXPECT_EQ(g->Image()->Rgb(20, 60), kRed) << "beside the figure";
      if (stroked) {
        EXPECT_EQ(g->Image()->Rgb(50, 60), 0x00FF00u) << "the outline is solid";
      }
      if (c.Figure == &rect && !stroked) {
        EXPECT_EQ(g->Image()->Rgb(50, 60), centre) << "its left edge";
        EXPECT_EQ(g->Image()->Rgb(150, 60), kRed) << "no rim past its right edge";
      }
    }
  }
}

// Between BeginMatrix and EndMatrix figures and text turn about the box RotateMatrix names, and a
// clip set meanwhile is the turned box; EndMatrix gives back the upright drawing and the clip that
// was in force before (a turned text box's rows, shading and clip on a clipped page).
TEST(GDIWin, DrawingBetweenBeginAndEndMatrixTurnsAboutTheBox) {
  auto g = Surface(200, 200);
  g->BeginClip(0, 0, 200, 180);  // the page
  TQuarnGrEditCoords box;
  box.FX1 = 50, box.FY1 = 90, box.FX2 = 150, box.FY2 = 110;  // turned: x 90 to 110, y 50 to 150
  g->BeginMatrix();
  g->RotateMatrix(box, -std::numbers::pi / 2);
  g->BeginClip(50, 90, 150, 110);
  g->SetPaintColor(kBlue);
  g->RectangleF(40, 80, 160, 120);  // larger than the box: the turned box clips it
  TQuarnFontData f;
  f.SetName(u"Liberation Sans");
  f.SetSize(12);
  f.SetColor(kRed);
  g->SetFont(&f);
  g->SetTextAlign(xhtaLeft, xvtaBaseline);
  g->TextOutF(55, 106, u"HHHHHH");
  g->SetPenWidthF(1);
  g->SetPenColor(0);
  g->MoveToF(120, 92);
  g->LineToF(140, 92);  // a thin rule: turned, it runs down x 108
  g->EndClip();
  g->EndMatrix();
  g->SetPaintColor(0x00AA00);
  g->RectangleF(170, 170, 190, 195);  // upright, cut by the page again
  const os::Image32& img = *g->Image();
  EXPECT_EQ(img.Rgb(100, 145), kBlue) << "the fill, low in the turned box";
  EXPECT_EQ(img.Rgb(100, 45), kWhite) << "the fill, beyond the turned box";
  EXPECT_EQ(img.Rgb(60, 100), kWhite) << "the fill, where the box stood";
  EXPECT_TRUE(img.Rgb(107, 130) == 0 || img.Rgb(108, 130) == 0) << "the rule, turned";
  EXPECT_EQ(img.Rgb(130, 92), kWhite) << "the rule, where it stood";
  int turned = 0, upright = 0;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      const uint32_t c = img.Rgb(x, y);
      const bool red = ((c >> 16) & 0xFF) > 0xC0 && (c & 0xFF) < 0x80;
      if (!red) continue;
      (x >= 90 && x < 110 && y >= 50 && y < 150 ? turned : upright) += 1;
    }
  EXPECT_GT(turned, 20) << "the text, down the turned box";
  EXPECT_EQ(upright, 0) << "the text, outside the turned box";
  EXPECT_EQ(img.Rgb(180, 175), 0x00AA00u);
  EXPECT_EQ(img.Rgb(180, 185), kWhite) << "the page's clip is back";
  EXPECT_EQ(g->GDIP().Transform(), os::TAaMatrix());
}

struct PictureFixture {
  TQuarnPictures Store;
  std::unique_ptr<TQuarnGraphicPicture> Graphic;
  // A picture of 20 x 10 pixels: columns 0-1 green, 2-17 blue, 18-19 black.
  PictureFixture() {
    os::TPixelBuffer p(20, 10, 0xFF0000FF);
    for (int y = 0; y < 10; ++y) {
      p.SetPixel(0, y, 0xFF00FF00), p.SetPixel(1, y, 0xFF00FF00);
      p.SetPixel(18, y, 0xFF000000), p.SetPixel(19, y, 0xFF000000);
    }
    Graphic = std::make_unique<TQuarnGraphicPicture>(AddPicture(Store, p));
    Graphic->SetWidth(60);  // 80 x 40 pixels
    Graphic->SetHeight(30);
    Graphic->SetStroked(false);
    Graphic->SetFilled(false);
  }
};

TEST(GDIWin, PictureCropStrokeAndRotation) {
  {
    // Crop 0.1 on both sides: only the blue middle shows, stretched over the whole box.
    PictureFixture f;
    f.Graphic->SetCropLeft(0.1);
    f.Graphic->SetCropRight(0.1);
    auto g = Surface(120, 80);
    g->DrawF(10, 10, f.Graphic.get());
    for (int x : {10, 11, 50, 88, 89}) EXPECT_EQ(g->Image()->Rgb(x, 30), kBlue) << x;
    EXPECT_EQ(g->Image()->Rgb(9, 30), kWhite);
    EXPECT_EQ(g->Image()->Rgb(90, 30), kWhite);
  }
  {
    // Uncropped, the green columns show at the left edge.
    PictureFixture f;
    auto g = Surface(120, 80);
    g->DrawF(10, 10, f.Graphic.get());
    EXPECT_EQ(g->Image()->Rgb(10, 30), 0x00FF00u);
    EXPECT_EQ(g->Image()->Rgb(89, 30), 0x000000u);
  }
  {
    // A 3-point stroke at 96 ppi (P = 4) lies 2 pixels outside each edge: the pen covers the 4
    // pixels just outside the picture.
    PictureFixture f;
    f.Graphic->SetStroked(true);
    f.Graphic->SetStrokeWeight(3);
    f.Graphic->SetStrokeColor(kRed);
    auto g = Surface(120, 80);
    g->DrawF(10, 10, f.Graphic.get());
    for (int x : {6, 7, 8, 9}) EXPECT_EQ(g->Image()->Rgb(x, 30), kRed) << x;
    EXPECT_EQ(g->Image()->Rgb(5, 30), kWhite);
    EXPECT_EQ(g->Image()->Rgb(10, 30), 0x00FF00u);
    for (int y : {6, 9}) EXPECT_EQ(g->Image()->Rgb(50, y), kRed) << y;
    EXPECT_EQ(g->Image()->Rgb(50, 10), kBlue);
  }
  {
    // Rotated a quarter turn about the centre of its box (50, 30): 40 wide and 80 tall.
    PictureFixture f;
    f.Graphic->SetAngle(std::numbers::pi / 2);
    auto g = Surface(120, 100);
    g->DrawF(10, 10, f.Graphic.get());
    EXPECT_NE(g->Image()->Rgb(50, 0), kWhite);   // above the unrotated box
    EXPECT_EQ(g->Image()->Rgb(15, 30), kWhite);  // inside the unrotated box, outside the turned one
  }
}

TEST(GDIWin, BadPictureValuesAreSafe) {
  for (auto [l, r] : {std::pair{0.6, 0.6}, {-0.5, -0.5}, {NAN, 0.0}, {1.0, 0.0}}) {
    PictureFixture f;
    f.Graphic->SetCropLeft(l);
    f.Graphic->SetCropRight(r);
    f.Graphic->SetStroked(true);
    f.Graphic->SetStrokeWeight(1e9);  // clamped
    auto g = Surface(120, 80);
    g->DrawF(10, 10, f.Graphic.get());
  }
}

TEST(GDIWin, MetafilePicturesShowACrossedBox) {
  // Metafiles (and pictures marked unsupported) show the crossed box; other stored types draw nothing.
  const struct {
    TQuarnPictureType Type;
    bool Unsupported;
    bool Crossed;
  } cases[] = {{aptEMF, false, true}, {aptWMF, false, true}, {aptEMF, true, true}, {aptPIC, false, false}};
  for (const auto& c : cases) {
    TQuarnPictures store;
    auto* meta = new TQuarnGraphicMetafile(&store);
    store.Add(meta);
    meta->SetOrigType(c.Type);
    meta->SetUnsupported(c.Unsupported);
    TQuarnGraphicPicture pic(meta);
    pic.SetWidth(60);
    pic.SetHeight(60);  // 80 x 80 pixels
    pic.SetStroked(false);
    pic.SetFilled(false);
    auto g = Surface(120, 120);
    g->DrawF(10, 10, &pic);
    const os::Image32& img = *g->Image();
    const uint32_t ink = c.Crossed ? kBlue : kWhite;
    EXPECT_EQ(img.Rgb(10, 50), ink) << int(c.Type);  // outline
    EXPECT_EQ(img.Rgb(30, 30), ink) << int(c.Type);  // diagonal
    EXPECT_EQ(img.Rgb(70, 30), ink) << int(c.Type);  // the other diagonal
    EXPECT_EQ(img.Rgb(60, 30), kWhite);              // white box between
  }
}

// The alternative picture path draws upright and leaves no rotation behind for what follows.
TEST(GDIWin, AlternativePictureDrawingResetsTheTransform) {
  PictureFixture f;
  f.Graphic->SetAngle(0.7);
  auto g = Surface(120, 80);
  g->SetAltPictDraw(true);
  g->DrawF(10, 10, f.Graphic.get());
  EXPECT_EQ(g->GDIP().Transform(), os::TAaMatrix());
  EXPECT_EQ(g->Image()->Rgb(50, 30), kBlue);  // upright, with the blue middle at the centre
  EXPECT_EQ(g->Image()->Rgb(11, 12), 0x00FF00u);
  g->CircleAlpha(100, 60, 10, 1, kRed);  // drawn where asked, not turned about the picture
  EXPECT_EQ(g->Image()->Rgb(105, 65), kRed);
}

TEST(GDIWin, BitmapFillsDrawTheWholeImageOnScreenAndPaper) {
  PictureFixture f;
  auto* bitmap = static_cast<TQuarnPictureBMP*>(f.Graphic->Picture())->Bitmap();
  auto g = Surface(120, 80);
  g->DrawF(10, 50, 80, 40, bitmap);  // bottom left at (10, 50)
  EXPECT_EQ(g->Image()->Rgb(10, 30), 0x00FF00u);
  EXPECT_EQ(g->Image()->Rgb(89, 30), 0x000000u);
  os::Image32 page(120, 80);
  os::Dc dc(page);
  g->BeginPrint(&dc);
  g->DrawF(10, 50, 80, 40, bitmap);
  g->EndPrint();
  EXPECT_EQ(page.Rgb(10, 30), 0x00FF00u);
  EXPECT_EQ(page.Rgb(89, 30), 0x000000u);
}

// --- printing to a file ------------------------------------------------------------------------------

TEST(PrinterFile, PdfAndPngPagesAndAbort) {
  TempDir dir;
  TQuarnPrinterVcl printer;
  QuarnSetDefaultPrinterPaper(std::pair{50.8, 25.4});  // 2 x 1 inches: 600 x 300 pixels
  TQuarnGDIWin g;
  for (const std::string name : {"job.pdf", "job.png"}) {
    printer.SetFileName(dir.File(name));
    printer.BeginDoc();
    ASSERT_NE(printer.Handle(), nullptr);
    g.BeginPrint(printer.Handle());
    EXPECT_EQ(g.PixelsPerInchX(), 300);
    g.SetPaintColor(kRed);
    g.RectangleF(10, 10, 100, 100);
    printer.NewPage(nullptr);
    g.EndPrint();
    g.BeginPrint(printer.Handle());
    g.RectangleF(200, 10, 300, 100);
    g.EndPrint();
    printer.EndDoc();
  }
  QuarnSetDefaultPrinterPaper(std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(dir.File("job.pdf")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("job-0001.png")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("job-0002.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("job-0003.png")));
  if (std::system("command -v qpdf >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("qpdf --check " + dir.File("job.pdf") + " >/dev/null").c_str()), 0);
    std::string out = dir.File("pages.txt");
    ASSERT_EQ(std::system(("qpdf --show-npages " + dir.File("job.pdf") + " >" + out).c_str()), 0);
    std::ifstream in(out);
    int pages = 0;
    in >> pages;
    EXPECT_EQ(pages, 2);
  }
  // The second PNG page holds the second rectangle only.
  os::TPixelBuffer second;
  std::string error;
  {
    std::ifstream in(dir.File("job-0002.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(os::DecodeImage(os::ifPNG, bytes, second, error)) << error;
  }
  EXPECT_EQ(second.Width(), 600);
  EXPECT_EQ(second.Pixel(50, 50) & 0xFFFFFF, kWhite);
  EXPECT_EQ(second.Pixel(250, 50) & 0xFFFFFF, kRed);

  // An aborted job leaves nothing behind.
  TempDir clean;
  for (const std::string name : {"gone.pdf", "gone.png"}) {
    printer.SetFileName(clean.File(name));
    printer.BeginDoc();
    printer.NewPage(nullptr);
    printer.NewPage(nullptr);
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
  }
  EXPECT_TRUE(std::filesystem::is_empty(clean.Path()));
}

TEST(PrinterFile, PageNamesAndUnwritableTargets) {
  const struct {
    const char* Target;
    int Page;
    const char* Name;
  } names[] = {{"out/job.png", 1, "out/job-0001.png"},
               {"out/job.PNG", 12, "out/job-0012.png"},
               {"out.d/job", 3, "out.d/job-0003.png"}};
  for (const auto& n : names) EXPECT_EQ(os::PngPageName(n.Target, n.Page), n.Name);
  EXPECT_EQ(os::PageFileKindOf("a/b.PDF"), os::pfkPdf);
  EXPECT_EQ(os::PageFileKindOf("a/b.pdf.png"), os::pfkPng);
  // A folder that does not exist: the job fails with the target's name and leaves nothing.
  for (const char* target : {"/nonexistent-quarn-dir/job.pdf", "/nonexistent-quarn-dir/job.png"}) {
    TQuarnPrinterVcl printer;
    printer.SetFileName(target);
    printer.BeginDoc();
    try {
      printer.EndDoc();
      ADD_FAILURE() << target;
    } catch (const EFCreateError& e) {
      EXPECT_NE(std::string(e.what()).find("nonexistent-quarn-dir"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.Handle(), nullptr);
  }
}

TEST(PrinterFile, NewPageHandlerReplacesThePageBreak) {
  TQuarnPrinterVcl printer;
  int calls = 0;
  printer.SetOnNewPage([&](TQuarnPrinter*) { ++calls; });
  printer.BeginDoc();
  printer.NewPage(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(printer.DevicePages(), 1);
  printer.EndDoc();
}

TEST(Logo, PaintsWordBarAndCaption) {
  os::Image32 img(400, 80);
  os::Dc dc(img);
  PaintLogoVCL(dc, u"Writer", u"design time");
  int red = 0, orange = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 400; ++x) {
      uint32_t c = img.Rgb(x, y);
      if (c == kRed) ++red;
      if ((c >> 16) > 0xC0 && ((c >> 8) & 0xFF) > 0x60 && (c & 0xFF) < 0x60) ++orange;
    }
  EXPECT_GT(red, 10);     // the bar
  EXPECT_GT(orange, 20);  // the caption
  EXPECT_NE(LeftmostInk(img, 0, 400), -1);
  EXPECT_TRUE(InkNear(img, 20, 55) || LeftmostInk(img, 0, 20) != -1);
}

// The operations offered to hosts beside the engine's own.
TEST(GDIWin, HostUtilities) {
  const struct {
    int X, Y, Quadrant;
  } quadrants[] = {{10, -1, 0}, {10, 0, 1}, {0, 5, 1}, {-1, -1, 3}, {-1, 0, 2}};
  for (const auto& q : quadrants)
    EXPECT_EQ(TQuarnGDIWin::GetQuadrant(0, 0, q.X, q.Y), q.Quadrant) << q.X << "," << q.Y;

  auto g = Surface(100, 40);
  g->SetPaintColor(0x808080);
  g->RectangleF(0, 0, 99, 39);
  // Brightening: 0.5 leaves the grey, 1 makes white, 0 black, 0.75 halfway to white.
  const struct {
    double Level;
    uint32_t Expect;
  } levels[] = {{0.5, 0x808080}, {1.0, 0xFFFFFF}, {0.0, 0x000000}, {0.75, 0xC0C0C0}, {7.0, 0xFFFFFF}};
  for (size_t i = 0; i < std::size(levels); ++i) {
    g->GDIP().BrightenRect(double(i) * 20, 0, 20, 20, levels[i].Level);
    EXPECT_NEAR(double(g->Image()->Rgb(int(i) * 20 + 10, 10) & 0xFF), double(levels[i].Expect & 0xFF), 1.5)
        << levels[i].Level;
  }

  PictureFixture f;
  std::unique_ptr<TQuarnBitmap> copy = g->MakeBitmap(f.Graphic->Picture());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->PixWidth(), 20);
  EXPECT_EQ(g->MakeBitmap(nullptr), nullptr);
  g->DrawAlpha(0, 20, 40, 20, f.Graphic.get(), 1.0);
  EXPECT_EQ(g->Image()->Rgb(20, 30), kBlue);
  g->DrawAlpha(60, 20, 40, 20, f.Graphic.get(), 0.5);
  const uint32_t half = g->Image()->Rgb(80, 30);
  EXPECT_NEAR(double(half & 0xFF), (0xFF + 0x80) / 2.0, 2);
  EXPECT_NEAR(double(half >> 16), 0x80 / 2.0, 2);

  auto h = Surface(40, 40);
  TQuarnGraphicHandle handle(nullptr);
  handle.FOrigX = 20, handle.FOrigY = 20;
  h->GDIP().DrawHandle(0, 0, &handle);
  EXPECT_EQ(h->Image()->Rgb(20, 20), 0xFF00FFu);
  h->GDIP().TextRect(u"Aa", 2, 2, 36, 14);
  EXPECT_EQ(h->Image()->Rgb(3, 8), kWhite);
  EXPECT_NE(h->Image()->Rgb(2, 8), kWhite);  // the outline
  EXPECT_GT(h->GDIP().TextWidth(u"Hello"), 10);
}

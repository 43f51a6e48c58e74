// What the ruler paints: the scale (checked on the recording canvas and, independently of the
// placement code, by scanning a raster image), the glyph tables and the item selector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "os/draw/image32.h"
#include "os/toolkit/canvas_raster.h"
#include "os/toolkit/canvas_record.h"
#include "ui/ruler/item_selector.h"

using namespace quarn::ui;
using quarn::os::Image32;

namespace {

std::vector<TPoint> Pts(std::initializer_list<TPoint> A) { return A; }

struct Label {
  std::u16string Text;
  int32_t Centre;
};

std::vector<Label> Labels(const RecordingCanvas& C) {
  std::vector<Label> out;
  for (const auto& item : C.Items())
    if (item.Op == TDrawOp::Text) out.push_back({item.Text, (item.Rect.Left + item.Rect.Right) / 2});
  return out;
}

// Vertical black strokes inside the scale band: x and length.
std::vector<std::pair<int32_t, int32_t>> Ticks(const RecordingCanvas& C, int32_t ABandBottom) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const auto& item : C.Items())
    if (item.Op == TDrawOp::Line && item.Rgb == 0 && item.Points.size() == 2 &&
        item.Points[0].X == item.Points[1].X && item.Points[1].Y < ABandBottom && item.Points[0].Y > 2)
      out.push_back({item.Points[0].X, item.Points[1].Y - item.Points[0].Y});
  return out;
}

TRuler& Prepare(TRuler& R) {
  R.SetScreenRes(96);
  R.SetBounds(0, 0, 600, 25);
  return R;
}

TEST(RulerPaintTest, LabelsFollowZoomAndUnit) {
  struct Case {
    TRulerUnits Units;
    int32_t Zoom;
    std::u16string First, Second;
    double PixelsPerLabel;
  };
  const Case cases[] = {{ruCentimeters, 100, u"1", u"2", 96 / 2.54},
                        {ruCentimeters, 50, u"2", u"4", 96 / 2.54},
                        {ruCentimeters, 200, u"1", u"2", 2 * 96 / 2.54},
                        {ruMillimeters, 100, u"20", u"40", 20 * 96 / 25.4},
                        {ruPoints, 100, u"36", u"72", 48},
                        {ruInches, 100, u"1", u"2", 96}};
  for (const Case& c : cases) {
    TRuler r(nullptr);
    Prepare(r).SetUnitsDisplay(c.Units);
    r.SetZoom(c.Zoom);
    RecordingCanvas canvas({600, 25});
    r.PaintCanvas(canvas);
    const auto labels = Labels(canvas);
    ASSERT_GE(labels.size(), 2u) << int(c.Units);
    EXPECT_EQ(labels[0].Text, c.First);
    EXPECT_EQ(labels[1].Text, c.Second);
    EXPECT_NEAR(labels[0].Centre, 10 + c.PixelsPerLabel, 1.0) << int(c.Units) << " at " << c.Zoom;
    EXPECT_NEAR(labels[1].Centre - labels[0].Centre, c.PixelsPerLabel, 1.0);
  }
}

TEST(RulerPaintTest, TickPatternsPerUnit) {
  // Ticks between labels 0 and 1: their offsets from the page start, in pixels, and which are long.
  struct Case {
    TRulerUnits Units;
    std::vector<double> Short, Long;
  };
  const double mm = 96 / 25.4, pt = 96 / 72.0, cm = 96 / 2.54;
  const Case cases[] = {
      {ruCentimeters, {0.25 * cm, 0.75 * cm}, {0.5 * cm}},
      {ruMillimeters, {2.5 * mm, 5 * mm, 7.5 * mm, 12.5 * mm, 15 * mm, 17.5 * mm}, {10 * mm}},
      {ruPoints, {6 * pt, 12 * pt, 18 * pt, 24 * pt, 30 * pt}, {}}};
  for (const Case& c : cases) {
    TRuler r(nullptr);
    Prepare(r).SetUnitsDisplay(c.Units);
    RecordingCanvas canvas({600, 25});
    r.PaintCanvas(canvas);
    const auto ticks = Ticks(canvas, 18);
    const int32_t longest = std::max_element(ticks.begin(), ticks.end(), [](auto a, auto b) {
                              return a.second < b.second;
                            })->second;
    std::set<int32_t> shortAt, longAt;
    for (auto [x, len] : ticks) (len == longest && !c.Long.empty() ? longAt : shortAt).insert(x);
    // Half marks and ticks are rounded separately, so a tick may sit one pixel off the exact place.
    auto near = [](const std::set<int32_t>& AAt, double AX) {
      return AAt.count(int32_t(std::floor(AX))) || AAt.count(int32_t(std::ceil(AX)));
    };
    for (double d : c.Short) EXPECT_TRUE(near(shortAt, 10 + d)) << int(c.Units) << " " << d;
    for (double d : c.Long) EXPECT_TRUE(near(longAt, 10 + d)) << int(c.Units) << " " << d;
  }
}

TEST(RulerPaintTest, ScaleRelativeToMarginCountsFromTheGrip) {
  TRuler r(nullptr);
  Prepare(r).SetOptions({roScaleRelativeToMargin});
  RecordingCanvas canvas({600, 25});
  r.PaintCanvas(canvas);
  const auto labels = Labels(canvas);
  auto at = [&](const std::u16string& AText, int32_t AX) {
    return std::any_of(labels.begin(), labels.end(),
                       [&](const Label& L) { return L.Text == AText && std::abs(L.Centre - AX) <= 1; });
  };
  EXPECT_TRUE(at(u"0", 106));
  EXPECT_TRUE(at(u"1", 106 - 38));
  EXPECT_TRUE(at(u"2", 106 - 76));
  EXPECT_TRUE(at(u"1", 106 + 38));
}

TEST(RulerPaintTest, MarginFillsGripBandAndFlat) {
  auto marginFills = [](TRuler& R) {
    RecordingCanvas canvas({600, 25});
    R.PaintCanvas(canvas);
    std::vector<TRect> fills;
    for (const auto& item : canvas.Items())
      if (item.Op == TDrawOp::FillRect && item.Rgb == ColorToRgb(R.MarginColor())) fills.push_back(item.Rect);
    return std::make_pair(fills, canvas.Items().size());
  };
  TRuler r(nullptr);
  Prepare(r);
  auto [fills, count] = marginFills(r);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0], (TRect{11, 4, 106, 15}));
  r.SetFlat(true);
  auto [flatFills, flatCount] = marginFills(r);
  EXPECT_EQ(flatFills[0], (TRect{10, 2, 106, 17}));
  EXPECT_LT(flatCount, count) << "no 3-D edges";
  // The grip band in the grip colour covers grip - 2 .. grip + 2, unless it equals the margin colour.
  auto gripFills = [](TRuler& R) {
    RecordingCanvas canvas({600, 25});
    R.PaintCanvas(canvas);
    std::vector<TRect> out;
    for (const auto& item : canvas.Items())
      if (item.Op == TDrawOp::FillRect && item.Rgb == ColorToRgb(R.MarginSettings().GripColor) &&
          item.Rect.Top == 4 && item.Rect.Bottom == 15)
        out.push_back(item.Rect);
    return out;
  };
  r.SetFlat(false);
  ASSERT_FALSE(gripFills(r).empty());
  EXPECT_EQ(gripFills(r)[0].Left, 104);
  EXPECT_EQ(gripFills(r)[0].Right, 109);
  auto m = r.MarginSettings();
  m.GripColor = r.MarginColor();
  r.SetMarginSettings(m);
  // Only the margin fill itself has that colour now: no band is drawn over it.
  ASSERT_EQ(gripFills(r).size(), 1u);
  EXPECT_EQ(gripFills(r)[0], (TRect{11, 4, 106, 15}));
}

// The vertical ruler paints its top and bottom margins as the horizontal one paints left and right,
// along its own axis: the fills and grip bands run down the ruler, flat or raised.
TEST(RulerPaintTest, VerticalMarginFillsAndGrips) {
  TRuler r(nullptr);
  r.SetScreenRes(96);
  r.SetRulerType(rtVertical);
  r.SetBounds(0, 0, 25, 600);
  r.SetPageHeight(10);
  // Fills in a colour spanning the margin band's width (other parts of the ruler may share the colour).
  auto fills = [&r](TColor AColor, int32_t ALeft, int32_t ARight) {
    RecordingCanvas canvas({25, 600});
    r.PaintCanvas(canvas);
    std::vector<TRect> out;
    for (const auto& item : canvas.Items())
      if (item.Op == TDrawOp::FillRect && item.Rgb == ColorToRgb(AColor) && item.Rect.Left == ALeft &&
          item.Rect.Right == ARight)
        out.push_back(item.Rect);
    return out;
  };
  struct Case {
    bool Flat;
    int32_t Left, Right;
    std::vector<TRect> Margins, Grips;
  };
  const Case cases[] = {
      {false,
       4,
       21,
       {TRect{4, 11, 21, 106}, TRect{4, 293, 21, 388}},
       {TRect{4, 104, 21, 109}, TRect{4, 290, 21, 295}}},
      {true,
       2,
       23,
       {TRect{2, 10, 23, 106}, TRect{2, 293, 23, 389}},
       {TRect{2, 104, 23, 109}, TRect{2, 290, 23, 295}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Flat ? "flat" : "raised");
    r.SetFlat(c.Flat);
    EXPECT_EQ(fills(r.MarginColor(), c.Left, c.Right), c.Margins);
    EXPECT_EQ(fills(r.MarginSettings().GripColor, c.Left, c.Right), c.Grips);
  }
}

TEST(RulerPaintTest, GlyphTables) {
  TRuler r(nullptr);
  const int32_t x = 20, y = 10;
  struct TabCase {
    TTabAlign Align;
    std::vector<std::vector<TPoint>> Strokes;
  };
  const std::vector<std::vector<TPoint>> centre = {
      Pts({{x, y + 5}, {x + 8, y + 5}}), Pts({{x, y + 4}, {x + 8, y + 4}}), Pts({{x + 3, y}, {x + 3, y + 4}}),
      Pts({{x + 4, y}, {x + 4, y + 4}})};
  auto decimal = centre;
  decimal.push_back(Pts({{x + 6, y + 1}, {x + 8, y + 1}}));
  decimal.push_back(Pts({{x + 6, y + 2}, {x + 8, y + 2}}));
  const TabCase tabs[] = {
      {taLeftAlign,
       {Pts({{x, y}, {x, y + 5}, {x + 6, y + 5}}), Pts({{x + 1, y}, {x + 1, y + 4}, {x + 6, y + 4}})}},
      {taCenterAlign, centre},
      {taRightAlign,
       {Pts({{x + 5, y}, {x + 5, y + 5}, {x - 1, y + 5}}),
        Pts({{x + 4, y}, {x + 4, y + 4}, {x - 1, y + 4}})}},
      {taDecimalAlign, decimal},
      {taWordBarAlign, {Pts({{x + 3, y}, {x + 3, y + 6}}), Pts({{x + 4, y}, {x + 4, y + 6}})}}};
  for (const TabCase& c : tabs) {
    RecordingCanvas canvas;
    r.PaintHTab(canvas, c.Align, x, y);
    std::vector<std::vector<TPoint>> got;
    for (const auto& item : canvas.Items()) got.push_back(item.Points);
    EXPECT_EQ(got, c.Strokes) << int(c.Align);
  }
  const int32_t L = 30, T = 5;
  struct IndentCase {
    TIndentGraphic Graphic;
    std::vector<TPoint> Polygon;
  };
  const IndentCase indents[] = {
      {igUp, Pts({{L + 4, T}, {L + 8, T + 4}, {L + 8, T + 7}, {L, T + 7}, {L, T + 4}})},
      {igDown, Pts({{L, T}, {L + 8, T}, {L + 8, T + 3}, {L + 4, T + 7}, {L, T + 3}})},
      {igRectangle, Pts({{L, T}, {L + 8, T}, {L + 8, T + 6}, {L, T + 6}, {L, T}})},
      {igLevelDec1, Pts({{L + 8, T}, {L + 5, T}, {L + 2, T + 3}, {L + 5, T + 6}, {L + 8, T + 6}})},
      {igLevelInc1, Pts({{L, T}, {L + 3, T}, {L + 6, T + 3}, {L + 3, T + 6}, {L, T + 6}})}};
  for (const IndentCase& c : indents) {
    RecordingCanvas canvas;
    r.PaintHIndent(canvas, c.Graphic, L, T, false, false, false);
    ASSERT_FALSE(canvas.Items().empty());
    EXPECT_EQ(canvas.Items()[0].Op, TDrawOp::Polygon);
    EXPECT_EQ(canvas.Items()[0].Points, c.Polygon) << int(c.Graphic);
  }
  RecordingCanvas none;
  r.PaintHIndent(none, igNone, L, T, true, true, false);
  EXPECT_TRUE(none.Items().empty());
  // Table column glyph: two brackets in the foreground colour.
  RecordingCanvas table;
  r.PaintHTableGraphic(table, tgColumn, {40, 0, 49, 19});
  std::vector<std::vector<TPoint>> brackets;
  for (const auto& item : table.Items())
    if (item.Op == TDrawOp::Line && item.Pen.Color == r.TableEditor().ForeGroundColor)
      brackets.push_back(item.Points);
  EXPECT_EQ(brackets, (std::vector<std::vector<TPoint>>{Pts({{42, 5}, {43, 5}, {43, 13}, {41, 13}}),
                                                        Pts({{46, 5}, {45, 5}, {45, 13}, {47, 13}})}));
}

// Finds the tick columns in a raster picture of the scale and compares them with quarter
// centimetres measured from the margin grip, without the ruler's placement code.
TEST(RulerPaintTest, RasterTicksSitOnQuarterCentimetres) {
  for (int32_t zoom : {100, 200}) {
    TRuler r(nullptr);
    Prepare(r).SetOptions({roScaleRelativeToMargin});
    r.SetZoom(zoom);
    r.SetLeftMargin(2.54L);
    Image32 image(600, 25, 0xFFFFFF);
    RasterCanvas canvas(image);
    r.PaintCanvas(canvas);
    const double perCm = 96 / 2.54 * zoom / 100;
    const double grip = 10 + std::nearbyint(2.54 * perCm);
    auto dark = [&](int32_t X, int32_t Y) {
      const uint32_t p = image.Rgb(X, Y);
      return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    };
    // Short ticks run through the middle of the band; labels sit on whole centimetres.
    const int32_t row = 9;
    std::vector<int32_t> found;
    for (int32_t x = int32_t(grip) + 6; x < 590; ++x) {
      const double cm = (x - grip) / perCm;
      if (std::fabs(cm - std::nearbyint(cm)) * perCm < 8) continue;
      if (dark(x, row) && !dark(x, 3)) found.push_back(x);
    }
    std::vector<int32_t> expected;
    for (int k = 1; grip + k * perCm / 4 < 590; ++k) {
      if (k % 4 == 0) continue;
      const double x = grip + k * perCm / 4;
      const double cm = (x - grip) / perCm;
      if (std::fabs(cm - std::nearbyint(cm)) * perCm < 8) continue;
      expected.push_back(int32_t(std::lround(x)));
    }
    ASSERT_FALSE(expected.empty());
    for (int32_t e : expected)
      EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](int32_t f) { return std::abs(f - e) <= 1; }))
          << "zoom " << zoom << " no tick near " << e;
    for (int32_t f : found)
      EXPECT_TRUE(
          std::any_of(expected.begin(), expected.end(), [&](int32_t e) { return std::abs(f - e) <= 1; }))
          << "zoom " << zoom << " stray dark column " << f;
  }
}

TEST(RulerItemSelectorTest, PressesCycleThroughTheAvailableItems) {
  TRuler ruler(nullptr);
  TRulerItemSelector selector(nullptr);
  selector.SetRuler(&ruler);
  EXPECT_EQ(selector.ActiveItem(), riTabLeftAlign);
  const TTabAlign expected[] = {taCenterAlign, taRightAlign, taLeftAlign, taCenterAlign};
  for (TTabAlign a : expected) {
    selector.MouseDown(TMouseButton::Left, 0, 5, 5);
    EXPECT_EQ(ruler.TabSettings().DefaultTabAlign, a);
  }
  EXPECT_EQ(selector.Hint(), u"Center aligned tab");
  ruler.RulerTexts().SetText(rtiHintTabCenter, u"Centred");
  EXPECT_EQ(selector.Hint(), u"Centred");
  ruler.Tabs().Add();
  EXPECT_EQ(ruler.Tabs().Items(0)->Align(), taCenterAlign);

  selector.SetAvailableItems({riTabDecimalAlign});
  for (int i = 0; i < 3; ++i) {
    selector.MouseDown(TMouseButton::Left, 0, 5, 5);
    EXPECT_EQ(selector.ActiveItem(), riTabDecimalAlign);
  }
  selector.SetAvailableItems({riNone, riTabLeftAlign});
  selector.MouseDown(TMouseButton::Left, 0, 5, 5);
  EXPECT_EQ(selector.ActiveItem(), riNone);
}

TEST(RulerItemSelectorTest, WithoutRulerNothingIsDrawnInside) {
  TRulerItemSelector alone(nullptr);
  alone.MouseDown(TMouseButton::Left, 0, 5, 5);
  EXPECT_EQ(alone.ActiveItem(), riTabLeftAlign);
  TPanel panel(nullptr);
  panel.SetBevelInner(bvRaised);
  panel.SetBevelOuter(bvLowered);
  panel.SetBounds(0, 0, 17, 17);
  RecordingCanvas a, b;
  alone.PaintCanvas(a);
  panel.PaintCanvas(b);
  EXPECT_EQ(a.Items().size(), b.Items().size());
  TRuler ruler(nullptr);
  alone.SetRuler(&ruler);
  RecordingCanvas c;
  alone.PaintCanvas(c);
  EXPECT_GT(c.Items().size(), b.Items().size());
}

}  // namespace

// The ruler's values and setters, unit conversions, snapping and the printer page.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/hooks.h"
#include "ui/ruler/ruler.h"

using namespace quarn::ui;

namespace {

// Comparisons with NaN are false, so a setter that only tests its limits would let it through.
constexpr TExtended kNaN = std::numeric_limits<TExtended>::quiet_NaN();

// Fixes the resolution at 96 ppi, so that pixel expectations do not depend on the screen, and
// counts each kind of event apart. Tests that prepare values first either reset a counter or
// remember its count.
struct RulerModelTest : ::testing::Test {
  TRuler ruler{nullptr};
  int marginEvents = 0, tabEvents = 0, indentEvents = 0;
  void SetUp() override {
    ruler.SetScreenRes(96);
    ruler.OnMarginChanged = [this](TCustomRuler*) { ++marginEvents; };
    ruler.OnTabChanged = [this](TCustomRuler*) { ++tabEvents; };
    ruler.OnIndentChanged = [this](TCustomRuler*) { ++indentEvents; };
  }
  // Reads in index order, so one comparison checks both the values and the sorting.
  std::vector<TExtended> TabPositions() {
    std::vector<TExtended> out;
    for (int32_t i = 0; i < ruler.Tabs().Count(); ++i) out.push_back(ruler.Tabs().Items(i)->Position());
    return out;
  }
  // Adding and positioning tabs raises events too, which is why callers zero tabEvents afterwards.
  void AddTabs(std::initializer_list<TExtended> APositions) {
    for (TExtended p : APositions) ruler.Tabs().Add()->SetPosition(p);
  }
};

TEST_F(RulerModelTest, MarginsClampAndAlwaysReport) {
  struct Case {
    TMarginType Type;
    TExtended Value, Expected;
  };
  // A ruler without owner starts with 2.54 cm margins on a 21.59 x 27.94 cm page.
  const Case cases[] = {{mtLeft, -1, 0},
                        {mtLeft, 20, 21.59L - 2.54L},
                        {mtRight, 30, 21.59L - 2.54L},
                        {mtTop, 27, 27.94L - 2.54L},
                        {mtBottom, -0.5L, 0},
                        {mtLeft, kNaN, 2.54L}};
  for (const Case& c : cases) {
    // Each case starts from the default margins. With 2.54 on the opposite side, a left margin of
    // 20 is cut to 21.59 - 2.54 = 19.05, and NaN leaves 2.54 in place.
    TRuler r(nullptr);
    r.SetMargin(c.Type, c.Value);
    EXPECT_NEAR(double(r.Margin(c.Type).Position), double(c.Expected), 1e-12)
        << int(c.Type) << " " << double(c.Value);
  }
  ruler.SetLeftMargin(ruler.LeftMargin());
  EXPECT_EQ(marginEvents, 1) << "an unchanged value still reports";
  // A page narrower than the opposite margin leaves nothing negative.
  ruler.SetPageWidth(1);
  // The upper limit would be 1 - 2.54 = -1.54 here, so the lower limit of 0 has to win.
  ruler.SetLeftMargin(1.5L);
  EXPECT_EQ(ruler.LeftMargin(), 0);
}

TEST_F(RulerModelTest, IndentClampsHandOverToTheLeftIndent) {
  ruler.SetLeftIndent(0.5L);
  // The left indent counts from the first-line position, and the clamp keeps their sum: -1 + 0.5
  // becomes 0 + -0.5. The hanging lines therefore stay where they were asked to be.
  ruler.SetFirstIndent(-1);
  EXPECT_EQ(ruler.FirstIndent(), 0);
  EXPECT_NEAR(double(ruler.LeftIndent()), -0.5, 1e-12);
  // Beyond the text width W the rest goes to the left indent as well.
  const TExtended w = 21.59L - 2 * 2.54L;
  // W is 16.51, so 18.51 is asked for. The first indent stops at 16.51 and the excess of 2 moves
  // the left indent from -0.5 to 1.5.
  ruler.SetFirstIndent(w + 2);
  EXPECT_NEAR(double(ruler.FirstIndent()), double(w), 1e-12);
  EXPECT_NEAR(double(ruler.LeftIndent()), 1.5, 1e-12);
  // The right indent cannot pass the first-line position.
  ruler.SetFirstIndent(5);
  // The room left is 16.51 - 5 = 11.51; only the first indent is subtracted, not the left one.
  ruler.SetRightIndent(100);
  EXPECT_NEAR(double(ruler.RightIndent()), double(21.59L - 2 * 2.54L - 5), 1e-12);
  const int before = indentEvents;
  ruler.SetFirstIndent(kNaN);
  // Repeats the value that must have survived the NaN, so neither call may raise an event.
  ruler.SetFirstIndent(5);
  EXPECT_EQ(indentEvents, before) << "NaN and unchanged values change nothing";
}

TEST_F(RulerModelTest, TabsStaySortedAndReportOncePerChange) {
  AddTabs({1, 2, 3});
  tabEvents = 0;
  TTab* last = ruler.Tabs().Items(2);
  // The tab at 3 moves to the front. The pointer stays usable while its index goes from 2 to 0,
  // and the move with its re-sort counts as one event.
  last->SetPosition(0.5L);
  EXPECT_EQ(tabEvents, 1);
  EXPECT_EQ(last->Index(), 0);
  EXPECT_EQ(TabPositions(), (std::vector<TExtended>{0.5L, 1, 2}));

  AddTabs({5, 4});
  // The list is 0.5, 1, 2, 4, 5 at this point. The cut keeps the lowest positions and not the tabs
  // added first: 0.5 was the third one added.
  ruler.SetMaxTabs(2);
  EXPECT_EQ(TabPositions(), (std::vector<TExtended>{0.5L, 1}));
  ruler.SetMaxTabs(-3);
  EXPECT_EQ(ruler.MaxTabs(), 0);
  EXPECT_EQ(ruler.Tabs().Count(), 0);
}

TEST_F(RulerModelTest, AdvancedTabsOffTurnsEveryTabLeft) {
  ruler.SetTabOptions({toAdvancedTabs});
  for (TTabAlign a : {taCenterAlign, taRightAlign, taDecimalAlign, taWordBarAlign})
    ruler.Tabs().Add()->SetAlign(a);
  // Clearing the option has to reach tabs that already exist, not just ones added later.
  ruler.SetTabOptions({});
  for (int32_t i = 0; i < ruler.Tabs().Count(); ++i) EXPECT_EQ(ruler.Tabs().Items(i)->Align(), taLeftAlign);
}

TEST_F(RulerModelTest, AlignmentChangeKeepsTheHotSpot) {
  TTab* tab = ruler.Tabs().Add();
  // Written directly and without UpdatePlacements, so that later changes of FLeft come from
  // SetAlign alone. The hot spot lies 4 pixels into a right tab and 3 into a centred one, so FLeft
  // goes from 100 to 96 and then to 97.
  tab->FLeft = 100;  // hot spot 100 for a left tab
  tab->SetAlign(taRightAlign);
  EXPECT_EQ(tab->FLeft + 4, 100);
  tab->SetAlign(taCenterAlign);
  EXPECT_EQ(tab->FLeft + 3, 100);
}

TEST_F(RulerModelTest, DefaultTabWidthIsHalfAnInchUntilSetPositive) {
  EXPECT_NEAR(double(ruler.DefaultTabWidth()), 1.27, 1e-15);
  // Zero, negative and NaN widths are refused and leave 2.54 / 2 = 1.27 standing.
  for (TExtended bad : {TExtended(0), TExtended(-2), kNaN}) {
    ruler.SetDefaultTabWidth(bad);
    EXPECT_NEAR(double(ruler.DefaultTabWidth()), 1.27, 1e-15);
  }
  ruler.SetDefaultTabWidth(2);
  EXPECT_EQ(ruler.DefaultTabWidth(), 2);
}

TEST_F(RulerModelTest, ConversionsAndZoom) {
  // One centimetre at 96 ppi is 96 / 2.54 = 37.795 pixels; zoom 200 doubles it.
  EXPECT_NEAR(double(ruler.ZUnitsToPixs(1)), 37.795, 1e-3);
  ruler.SetZoom(200);
  EXPECT_NEAR(double(ruler.ZUnitsToPixs(1)), 75.59, 1e-2);
  ruler.SetZoom(150);
  EXPECT_EQ(ruler.ZoomAndRound(10), 15);
  // Halves go to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
  ruler.SetZoom(100);
  EXPECT_EQ(ruler.ZoomAndRound(2.5L), 2);
  EXPECT_EQ(ruler.ZoomAndRound(3.5L), 4);
  EXPECT_EQ(ruler.ZoomAndRound(-2.5L), -2);
  // Refused values keep the old one and never divide by zero.
  for (int32_t bad : {0, -5, 10001}) ruler.SetZoom(bad);
  EXPECT_EQ(ruler.Zoom(), 100);
  ruler.SetScreenRes(0);
  ruler.SetScreenRes(-96);
  EXPECT_EQ(ruler.ScreenRes(), 96);
  EXPECT_TRUE(std::isfinite(double(ruler.ZPixsToUnits(100))));
}

TEST_F(RulerModelTest, UnitChangeScalesEveryLengthAndKeepsThePicture) {
  ruler.SetFirstIndent(1);
  ruler.SetLeftIndent(0.5L);
  AddTabs({3, 6});
  ruler.TableEditor().SetCells({2, 2, -1});
  ruler.UpdatePlacements();
  // Pixel places are kept from before the change. The lengths get new numbers, but the same
  // picture has to come out of them.
  const int32_t firstLeft = ruler.Indents()[itFirst].Left, gripLeft = ruler.Margin(mtLeft).Grip;
  const int32_t tabLeft = ruler.Tabs().Items(1)->FLeft;
  ruler.SetUnitsProgram(ruCentimeters);
  EXPECT_EQ(ruler.LeftMargin(), 2.54L) << "the same unit changes nothing";
  ruler.SetUnitsProgram(ruInches);
  // 21.59 / 2.54 = 8.5; the other lengths are divided by 2.54 in the same way.
  EXPECT_NEAR(double(ruler.PageWidth()), 8.5, 1e-12);
  EXPECT_NEAR(double(ruler.LeftMargin()), 1, 1e-12);
  EXPECT_NEAR(double(ruler.FirstIndent()), 1 / 2.54, 1e-12);
  EXPECT_NEAR(double(ruler.Tabs().Items(1)->Position()), 6 / 2.54, 1e-12);
  EXPECT_NEAR(double(ruler.TableEditor().CellWidth(0)), 2 / 2.54, 1e-12);
  EXPECT_EQ(ruler.TableEditor().CellWidth(2), -1) << "a skipped column keeps its mark";
  EXPECT_NEAR(double(ruler.DefaultTabWidth()), 0.5, 1e-12);
  // Placements are renewed from the converted lengths, since the comparisons below would otherwise
  // read the old pixels.
  ruler.UpdatePlacements();
  EXPECT_EQ(ruler.Indents()[itFirst].Left, firstLeft);
  EXPECT_EQ(ruler.Margin(mtLeft).Grip, gripLeft);
  EXPECT_EQ(ruler.Tabs().Items(1)->FLeft, tabLeft);
}

TEST_F(RulerModelTest, UnitChangeToALargerNumberScalesEachTabOnce) {
  // Scaling tab by tab with a re-sort after each would scale 2 cm twice and 1 cm never.
  AddTabs({1, 2});
  tabEvents = 0;
  ruler.SetUnitsProgram(ruMillimeters);
  ASSERT_EQ(ruler.Tabs().Count(), 2);
  EXPECT_NEAR(double(ruler.Tabs().Items(0)->Position()), 10, 1e-12);
  EXPECT_NEAR(double(ruler.Tabs().Items(1)->Position()), 20, 1e-12);
  // One event covers the whole conversion, however many tabs it touches.
  EXPECT_EQ(tabEvents, 1);
}

TEST_F(RulerModelTest, SnappingFollowsTheDisplayGrid) {
  // 120 px is 2.9104 cm from the page start; from the 2.54 cm margin in 0.25 cm steps: 2.79 cm.
  EXPECT_EQ(ruler.GetClosestOnRuler(120, true), 115);
  EXPECT_EQ(ruler.GetClosestOnRuler(120, false), 10 + 113);  // 3.0 cm on the absolute grid
  ruler.SetUnitsDisplay(ruInches);
  // 120 - 10 = 110 pixels are 1.146 inches. The nearest mark is 1.125, which is 108 pixels. The
  // program unit is still centimetres, so the grid comes from the display unit.
  EXPECT_EQ(ruler.GetClosestOnRuler(120, false), 10 + 108);  // 1 1/8 inch
}

TEST_F(RulerModelTest, VerticalSnappingCountsFromTheTopMarginUnmirrored) {
  TVRuler v(nullptr);
  v.SetScreenRes(96);
  v.SetLeftMargin(3.1L);  // a grid from the left margin would sit 0.1 cm off
  v.SetRightMargin(0.1L);
  v.SetTopMargin(1);
  v.SetBiDiModeRuler(bmRightToLeft);
  // Y 100: (100 - 10) px = 2.381 cm; from the 1 cm top margin in quarters: 2.5 cm -> 10 + 94.
  EXPECT_EQ(v.GetClosestOnRuler(100, true), 10 + 94);
  // The top margin ends near pixel 48, so the sweep covers places above it, with negative
  // distances, as well as below.
  for (int32_t y = 20; y < 400; y += 7) {
    const int32_t s = v.GetClosestOnRuler(y, true);
    // Takes off the page start at pixel 10 and then the 1 cm top margin, which leaves the distance
    // from the grid's origin.
    const long double cm = v.ZPixsToUnits(s - 10) - 1;
    // Within half a pixel (0.053 quarters) of the grid.
    EXPECT_NEAR(double(std::fabs(cm * 4 - std::nearbyint(cm * 4))), 0, 0.06) << y;
  }
}

TEST_F(RulerModelTest, RightToLeftMirrors) {
  // Differs from the left margin of 2.54, so a start margin of 1 proves that right to left swaps
  // the sides.
  ruler.SetRightMargin(1);
  ruler.SetBiDiModeRuler(bmRightToLeft);
  EXPECT_EQ(ruler.RTLAdjust(0, 0), 599);
  EXPECT_EQ(ruler.GetStartMargin(), 1);
  // In this mode the control's own direction decides: unmirrored at first, mirrored once
  // SetControlRightToLeft is called.
  ruler.SetBiDiModeRuler(bmUseBiDiMode);
  EXPECT_EQ(ruler.RTLAdjust(0, 0), 0);
  ruler.SetControlRightToLeft(true);
  EXPECT_EQ(ruler.RTLAdjust(0, 0), 599);
}

TEST_F(RulerModelTest, PageFollowsThePrinterPaper) {
  quarn::QuarnSetDefaultPrinterPaper(std::nullopt);
  // A width that no paper here has, so 21.59 can only come from the update.
  ruler.SetPageWidth(5);
  ruler.UpdatePageDimensions();
  EXPECT_NEAR(double(ruler.PageWidth()), 21.59, 1e-12);
  EXPECT_NEAR(double(ruler.PageHeight()), 27.94, 1e-12);
  // The paper is given in millimetres and arrives in the ruler's centimetres: 210 becomes 21.0.
  quarn::QuarnSetDefaultPrinterPaper(std::make_pair(210.0, 297.0));
  ruler.UpdatePageDimensions();
  EXPECT_NEAR(double(ruler.PageWidth()), 21.0, 1e-9);
  EXPECT_NEAR(double(ruler.PageHeight()), 29.7, 1e-9);
  // The paper is set through a free function and not on the ruler, so it is put back before the
  // test ends.
  quarn::QuarnSetDefaultPrinterPaper(std::nullopt);
  // Neither printer option: the paper is not asked for.
  ruler.SetOptions({});
  ruler.UpdatePageDimensions();
  EXPECT_NEAR(double(ruler.PageWidth()), 21.59, 1e-12);
}

TEST_F(RulerModelTest, RulerTextsReportChanges) {
  EXPECT_EQ(ruler.RulerTexts().Text(rtiHintTabWordBar), u"Word Bar aligned tab");
  // No text item equals -1, so a handler that is never called shows up.
  int changed = -1;
  ruler.RulerTexts().OnRulerTextChanged = [&](TRulerTexts*, TRulerTextItem AItem) { changed = AItem; };
  ruler.RulerTexts().SetText(rtiMenuTabLeft, u"Links");
  EXPECT_EQ(changed, rtiMenuTabLeft);
}

TEST_F(RulerModelTest, AssigningTabsCopiesEverything) {
  TRuler other(nullptr);
  // Only the address matters: the copied tab must carry the same pointer.
  int tag = 0;
  TTab* t = other.Tabs().Add();
  t->SetPosition(3);
  t->SetAlign(taDecimalAlign);
  t->SetColor(0xFF0000);
  t->SetTagObject(&tag);
  ruler.SetTabs(other.Tabs());
  ASSERT_EQ(ruler.Tabs().Count(), 1);
  const TTab* c = ruler.Tabs().Items(0);
  EXPECT_EQ(c->Position(), 3);
  EXPECT_EQ(c->Align(), taDecimalAlign);
  EXPECT_EQ(c->Color(), 0xFF0000u);
  EXPECT_EQ(c->TagObject(), &tag);
  // The argument is in points, so 72 is one inch, or 2.54 in the ruler's centimetres.
  EXPECT_NEAR(double(ruler.AddRichEdit98Tab(72, taRightAlign)->Position()), 2.54, 1e-12);
}

}  // namespace

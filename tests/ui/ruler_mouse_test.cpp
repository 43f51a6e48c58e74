// Pressing, dragging and releasing on the ruler, and the table editor's geometry and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "os/toolkit/canvas_record.h"
#include "ui/ruler/ruler.h"

using namespace quarn::ui;

namespace {

// A 900 x 25 ruler at 96 ppi in centimetres: page 21.59 cm from pixel 10, margins 2.54 cm, so the
// left margin's grip is pixel 106 and the right margin's 730.
struct RulerMouseTest : ::testing::Test {
  TRuler ruler{nullptr};
  // Events of all kinds share one list, so tests can compare their order and not just their
  // number.
  std::vector<std::string> log;
  void SetUp() override {
    ruler.SetScreenRes(96);
    ruler.SetBounds(0, 0, 900, 25);
    ruler.OnTabChanged = [this](TCustomRuler*) { log.push_back("changed"); };
    ruler.OnRulerItemSelect = [this](TDragInfo& D, int32_t X) {
      // The suffix tells a tab created by the press from one that was already there.
      log.push_back("select " + std::to_string(X) + (D.Added ? " added" : ""));
    };
    ruler.OnRulerItemRelease = [this](TDragInfo&) { log.push_back("release"); };
    ruler.OnTabClick = [this](TCustomRuler*, int32_t I) { log.push_back("click " + std::to_string(I)); };
  }
  // Presses and releases on the same pixel, with no move between.
  void Click(int32_t AX, int32_t AY, TMouseButton AButton = TMouseButton::Left) {
    ruler.MouseDown(AButton, 0, AX, AY);
    ruler.MouseUp(AButton, 0, AX, AY);
  }
  // Makes the whole way in a single move, so limits must hold for a jump far past them and not
  // only for small steps.
  void Drag(int32_t AX, int32_t AY, int32_t AToX, int32_t AToY) {
    ruler.MouseDown(TMouseButton::Left, 0, AX, AY);
    ruler.MouseMove(0, AToX, AToY);
    ruler.MouseUp(TMouseButton::Left, 0, AToX, AToY);
  }
};

TEST_F(RulerMouseTest, LeftClickAddsTabsByTheSetting) {
  struct Case {
    TAddTabOnLeftClick Setting;
    int32_t X, Y;
    int Added;
  };
  const Case cases[] = {
      {taOnlyBetweenMargins, 300, 8, 1},  // free page area
      {taOnlyBetweenMargins, 60, 8, 0},   // in the left margin
      {taEnabled, 60, 8, 1},              // margins allowed
      {taEnabled, 106, 3, 0},             // on the first-line marker
      {taDisabled, 300, 8, 0},
      {taOnlyBetweenMargins, 60, 17, 1},  // below the margin rectangles: nothing is hit
  };
  for (const Case& c : cases) {
    // A tab left by one case could be hit by the next, so each case gets its own ruler.
    TRuler r(nullptr);
    r.SetScreenRes(96);
    r.SetBounds(0, 0, 900, 25);
    r.SetAddTabOnLeftClick(c.Setting);
    r.MouseDown(TMouseButton::Left, 0, c.X, c.Y);
    // Looks while the button is still down: a refused click must not even begin a tab drag,
    // besides leaving no tab after release.
    if (!c.Added) {
      EXPECT_NE(r.DragInfo().Item, diTab);
    }
    r.MouseUp(TMouseButton::Left, 0, c.X, c.Y);
    EXPECT_EQ(r.Tabs().Count(), c.Added) << int(c.Setting) << " at " << c.X << "," << c.Y;
  }
  // The click below the left margin keeps its negative position (from the start margin).
  Click(60, 17);
  ASSERT_EQ(ruler.Tabs().Count(), 1);
  // Pixel 60 is 50 pixels into the page, or 1.32 cm, and the margin takes off 2.54, giving about
  // -1.22.
  EXPECT_NEAR(double(ruler.Tabs().Items(0)->Position()), 50 / (96 / 2.54) - 2.54, 1e-9);
}

TEST_F(RulerMouseTest, AddedTabEventsComeInOrder) {
  Click(300, 12);
  EXPECT_EQ(log, (std::vector<std::string>{"select 300 added", "changed", "release", "click 0"}));
  // The limit now equals the number of tabs, so a click on free space must neither add one nor
  // raise an event.
  ruler.SetMaxTabs(1);
  log.clear();
  Click(500, 8);
  EXPECT_EQ(ruler.Tabs().Count(), 1) << "no tab beyond MaxTabs";
  EXPECT_TRUE(log.empty());
}

TEST_F(RulerMouseTest, TabDraggedOffIsRemovedWithoutClick) {
  ruler.Tabs().Add()->SetPosition(2);
  ruler.UpdatePlacements();
  const int32_t left = ruler.Tabs().Items(0)->FLeft;
  // Pixel 106 is the margin's grip, and 2 cm are 75.6 pixels, rounded to 76.
  EXPECT_EQ(left, 106 + 76);
  log.clear();
  ruler.MouseDown(TMouseButton::Left, 0, left + 1, 12);
  ruler.MouseMove(0, left + 40, -5);
  // Off the ruler the tab is only marked. It stays in the list until the button is released, so
  // Items(0) is still valid here.
  EXPECT_TRUE(ruler.Tabs().Items(0)->FDeleting);
  quarn::os::toolkit::RecordingCanvas canvas({900, 25});
  ruler.PaintCanvas(canvas);
  bool drawnInFace = false;
  // While marked, the tab is still painted, with lines in the face colour.
  for (const auto& item : canvas.Items())
    if (item.Op == TDrawOp::Line && item.Pen.Color == clBtnFace) drawnInFace = true;
  EXPECT_TRUE(drawnInFace);
  ruler.MouseUp(TMouseButton::Left, 0, left + 40, -5);
  EXPECT_EQ(ruler.Tabs().Count(), 0);
  // The release event still sees the tab; its removal is then reported as a change.
  EXPECT_EQ(log, (std::vector<std::string>{"select " + std::to_string(left), "release", "changed"}));
}

TEST_F(RulerMouseTest, SnappedTabsLandOnQuarterCentimetres) {
  ruler.SetTabOptions({toSnapToRuler});
  // The press creates the tab and the moves below drag that same one.
  ruler.MouseDown(TMouseButton::Left, 0, 300, 8);
  for (int32_t x : {317, 333, 402, 517}) {
    ruler.MouseMove(0, x, 8);
    // Dividing by the 0.25 cm step gives a whole number on the grid. Positions come from whole
    // pixels, so they miss it by up to half a pixel: 0.0132 cm, or 0.053 quarters.
    const long double quarters = ruler.DragInfo().Position / 0.25L;
    EXPECT_NEAR(double(quarters - std::nearbyint(quarters)), 0, 0.06) << x;  // half a pixel
  }
  ruler.MouseUp(TMouseButton::Left, 0, 517, 8);
  // The stored position is checked as well, since it could differ from the one shown during the
  // drag.
  const long double q = ruler.Tabs().Items(0)->Position() / 0.25L;
  EXPECT_NEAR(double(q - std::nearbyint(q)), 0, 0.06);
}

TEST_F(RulerMouseTest, IndentDragsStopAtTheirLimits) {
  ruler.UpdatePlacements();
  const int32_t rightMarker = ruler.Indents()[itRight].Left;
  // The right indent is 0, so the marker's hot spot, 4 pixels in from its left edge, sits on the
  // margin grip.
  EXPECT_EQ(rightMarker, 730 - 4);
  // First-line marker to the far right: stops ItemSeparation (12 px) before the right marker.
  Drag(106, 3, 890, 3);
  EXPECT_EQ(ruler.Indents()[itFirst].Left, rightMarker - 12);
  // Adding 4 gives the hot spot, and 106 is the start margin: 714 + 4 - 106 = 612 pixels, about
  // 16.19 cm.
  EXPECT_NEAR(double(ruler.FirstIndent()), double(ruler.ZPixsToUnits(rightMarker - 12 + 4 - 106)), 1e-9);
  // ...and to the far left: stops at the start margin's grip (ioKeepWithinMargins).
  Drag(ruler.Indents()[itFirst].Left + 2, 3, 0, 3);
  EXPECT_EQ(ruler.Indents()[itFirst].Left, 106 - 4);
  EXPECT_NEAR(double(ruler.FirstIndent()), 0, 1e-9);
  // The rectangle moves both markers and keeps their distance; the outer one meets the limit.
  ruler.SetFirstIndent(2);
  ruler.UpdatePlacements();
  // Measured in pixels after placements are renewed, so it describes the markers as the drag will
  // find them.
  const int32_t gap = ruler.Indents()[itFirst].Left - ruler.Indents()[itLeft].Left;
  Drag(ruler.Indents()[itBoth].Left + 2, 20, 890, 20);
  EXPECT_EQ(ruler.Indents()[itFirst].Left - ruler.Indents()[itLeft].Left, gap);
  EXPECT_EQ(ruler.Indents()[itFirst].Left, rightMarker - 12);
}

TEST_F(RulerMouseTest, MarginGripDragStoresTheMargin) {
  Drag(106, 8, 144, 8);  // one centimetre further
  // A margin is measured from the page start at pixel 10, so a grip at 144 means 134 pixels, about
  // 3.55 cm.
  EXPECT_NEAR(double(ruler.LeftMargin()), double(ruler.ZPixsToUnits(134)), 1e-9);
  ruler.SetMarginSettings({crSizeWE, clBtnShadow, 5, {moAdjustable, moSnapToRuler}});
  // The first drag moved the grip, so its place is read again. Pixel 200 is 5.03 cm into the page
  // and snaps to 5.0.
  Drag(ruler.Margin(mtLeft).Grip, 8, 200, 8);
  const long double q = ruler.LeftMargin() / 0.25L;
  EXPECT_NEAR(double(q - std::nearbyint(q)), 0, 0.06);
}

TEST_F(RulerMouseTest, RightClickOffersAlignmentsOnlyWithAdvancedTabs) {
  ruler.Tabs().Add()->SetPosition(2);
  ruler.UpdatePlacements();
  const int32_t x = ruler.Tabs().Items(0)->FLeft + 1;
  // Without advanced tabs there is nothing to choose from, so the click must not create a menu.
  Click(x, 12, TMouseButton::Right);
  EXPECT_EQ(ruler.TabPopupMenu(), nullptr);
  ruler.SetTabOptions({toAdvancedTabs});
  Click(x, 12, TMouseButton::Right);
  TPopupMenu* menu = ruler.TabPopupMenu();
  // Asserts rather than expects, because the lines below dereference the menu and index its five
  // entries.
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items()->Count(), 5);
  EXPECT_EQ(menu->Items()->Items(0)->Caption(), u"Left align");
  EXPECT_EQ(menu->Items()->Items(4)->Caption(), u"Word Bar align");
  // Runs an entry through the menu, which checks its effect on the tab and not just the captions.
  menu->Items()->Items(2)->Click();
  EXPECT_EQ(ruler.Tabs().Items(0)->Align(), taRightAlign);
}

TEST_F(RulerMouseTest, HoverNamesTheItemAndRestoresTheHint) {
  ruler.SetHint(u"own");
  ruler.SetTabOptions({toAdvancedTabs});
  ruler.AddRichEdit98Tab(72, taDecimalAlign);
  ruler.SetFirstIndent(1);  // markers at 144, clear of the margin grip at 106
  ruler.UpdatePlacements();
  const TTab* tab = ruler.Tabs().Items(0);
  struct Case {
    int32_t X, Y;
    std::u16string Hint;
  };
  // The order matters: the free spot comes last, so the hint has to return to the ruler's own
  // after four replacements. At x 144 the height alone picks the marker, 2 for the first line and
  // 14 for the hanging indent.
  const Case cases[] = {{tab->FLeft + 1, tab->FTop + 1, u"Decimal aligned tab"},
                        {144, 2, u"First Indent"},
                        {144, 14, u"Hanging Indent"},
                        {106, 8, u"Left margin"},
                        {500, 8, u"own"}};
  for (const Case& c : cases) {
    ruler.MouseMove(0, c.X, c.Y);
    EXPECT_EQ(ruler.Hint(), c.Hint) << c.X << "," << c.Y;
  }
  EXPECT_FALSE(ruler.HintOverridden());
}

TEST_F(RulerMouseTest, HugeCoordinatesAndManyTabsStayBounded) {
  // Raised ahead of the loop so that the limit cannot stop the 10000 tabs.
  ruler.SetMaxTabs(20000);
  ruler.Tabs().BeginUpdate();
  // Positions are added from 10 down to 0.001, the reverse of the sorted order, so the order
  // checked below has to come from the sort.
  for (int i = 10000; i > 0; --i) ruler.Tabs().Add()->SetPosition(i * 0.001L);
  ruler.Tabs().EndUpdate();
  ASSERT_EQ(ruler.Tabs().Count(), 10000);
  EXPECT_EQ(ruler.Tabs().Items(0)->Position(), 0.001L) << "sorted when the bracket closed";
  EXPECT_EQ(ruler.Tabs().Items(9999)->Index(), 9999);
  // Adding or subtracting an offset at these extremes would overflow a signed integer, which is
  // undefined behaviour. The press uses Y 8 so that it falls inside the ruler's height.
  for (int32_t v : {INT32_MIN, INT32_MAX}) {
    ruler.MouseMove(0, v, v);
    ruler.MouseDown(TMouseButton::Left, 0, v, 8);
    ruler.MouseMove(0, v, v);
    ruler.MouseUp(TMouseButton::Left, 0, v, v);
  }
  ruler.SetBounds(0, 0, 100000, 25);
  // Stepping through the text width one default tab at a time would take more than ten billion
  // steps.
  ruler.SetDefaultTabWidth(1e-9L);
  quarn::os::toolkit::RecordingCanvas canvas({100000, 25});
  ruler.PaintCanvas(canvas);
  EXPECT_LT(canvas.Items().size(), 400000u) << "tiny default tabs draw at most one mark per pixel";
  // A ruler without width has no pixels to draw on; painting it only has to return.
  ruler.SetBounds(0, 0, 0, 25);
  ruler.PaintCanvas(canvas);
}

// --- table editor ----------------------------------------------------------------------------------

struct RulerTableTest : RulerMouseTest {
  // Binds to the editor inside the base fixture's ruler, which is constructed before this member.
  TRulerTableEditor& te = ruler.TableEditor();
  // Sets up and activates a table whose width is the sum of its visible columns. Negative widths
  // mark skipped columns and are left out, so {2, -1, 2, 2} gives 6. Placements are renewed last,
  // so callers can read pixel values at once.
  void Table(std::vector<TExtended> AWidths) {
    te.SetCells(AWidths);
    TExtended total = 0;
    for (TExtended w : AWidths)
      if (w > 0) total += w;
    te.SetTableWidth(total);
    te.SetActive(true);
    ruler.UpdatePlacements();
  }
};

TEST_F(RulerTableTest, ColumnPositionsMoveTheBoundary) {
  Table({2, 2, 2});
  // A cell's position is its right edge, the running sum of the widths: 2, 4, 6.
  EXPECT_EQ(te.CellPosition(0), 2);
  EXPECT_EQ(te.CellPosition(1), 4);
  EXPECT_EQ(te.CellPosition(2), 6);
  // Moving the boundary by 0.5 gives that much to column 0 and takes it from column 1. Column 2
  // and the total of 6 stay.
  te.SetCellPosition(0, 2.5L);
  EXPECT_EQ(te.CellWidth(0), 2.5L);
  EXPECT_EQ(te.CellWidth(1), 1.5L);
  EXPECT_EQ(te.CellWidth(2), 2);
}

TEST_F(RulerTableTest, NegativeWidthColumnsAreSkipped) {
  Table({2, -1, 2, 2});
  // The skipped column adds nothing: 2 + 2 = 4.
  EXPECT_EQ(te.CellPosition(2), 4);
  for (int32_t x = 0; x < 900; ++x) EXPECT_NE(te.GetColumnIndexAt(x, 5), 1);
  EXPECT_EQ(te.GetNextValidCell(0), 2);
  EXPECT_EQ(te.GetPrevValidCell(2), 0);
  // Dragging column 2 left stops against column 0, its previous valid neighbour.
  const int32_t col0 = te.CellLeft(0);
  ruler.MouseDown(TMouseButton::Left, 0, te.CellLeft(2) + 4, 5);
  // The limit below means nothing unless the press really caught a column.
  ASSERT_EQ(ruler.DragInfo().Item, diColumn);
  ruler.MouseMove(0, 0, 5);
  // The move to pixel 0 overshoots, so the column ends the minimum separation away from column 0,
  // not from the skipped column 1.
  EXPECT_EQ(te.CellLeft(2), col0 + ruler.ItemSeparation());
  ruler.MouseUp(TMouseButton::Left, 0, 0, 5);
  // Everything negative: nothing placed, nothing hit, no crash.
  Table({-1, -1, -1});
  quarn::os::toolkit::RecordingCanvas canvas({900, 25});
  ruler.PaintCanvas(canvas);
  EXPECT_EQ(te.GetColumnIndexAt(120, 5), -1);
  // Far beyond the three cells: the index is accepted without a crash and its rectangle is empty.
  te.SetCellIndex(50);
  EXPECT_TRUE(te.GetCellRect(50).Empty());
  ruler.PaintCanvas(canvas);
}

TEST_F(RulerTableTest, NeverVisibleAndIndentsComeBack) {
  ruler.SetFirstIndent(1);
  ruler.SetLeftIndent(0.5L);
  te.SetVisible(tevNever);
  // Activation is refused while the editor may never be shown.
  te.SetActive(true);
  EXPECT_FALSE(te.Active());
  te.SetVisible(tevOnlyWhenActive);
  Table({3, 3});
  // While the table is active, the editor's indent shows through as the ruler's own. Deactivating
  // brings back the 1 and 0.5 set before the table became active.
  te.SetFirstIndent(0.25L);
  EXPECT_EQ(ruler.FirstIndent(), 0.25L);
  te.SetActive(false);
  EXPECT_EQ(ruler.FirstIndent(), 1);
  EXPECT_EQ(ruler.LeftIndent(), 0.5L);
}

TEST_F(RulerTableTest, VerticalTopBorderIsNeverHit) {
  TVRuler v(nullptr);
  v.SetScreenRes(96);
  TRulerTableEditor& vt = v.TableEditor();
  vt.SetRows({1, 1, 1});
  vt.SetTableHeight(3);
  vt.SetActive(true);
  v.UpdatePlacements();
  const int32_t top = vt.Border(btTop).Top, bottom = vt.Border(btBottom).Top;
  // The top margin of 2.54 cm ends at pixel 10 + 96 = 106, and the border's mark begins 4 pixels
  // before it.
  EXPECT_EQ(top, 106 - 4);
  // Tries nine pixels from the mark's start. The bottom border below does answer, so the top one
  // is a deliberate exception.
  for (int32_t y = top; y < top + 9; ++y) EXPECT_FALSE(v.GetHitTestInfoAt(10, y).Has(hiOnTopBorder));
  EXPECT_TRUE(v.GetHitTestInfoAt(10, bottom + 2).Has(hiOnBottomBorder));
  const THitInfo row = v.GetHitTestInfoAt(10, vt.RowTop(0) + 2);
  EXPECT_TRUE(row.Has(hiOnRow));
  EXPECT_EQ(row.Index, 0);
  // Large tables paint and hit-test without trouble.
  vt.SetRows(std::vector<TExtended>(32767, 0.5L));
  quarn::os::toolkit::RecordingCanvas canvas({21, 600});
  v.PaintCanvas(canvas);
  // Asks only for some valid row, not for row 3 itself.
  EXPECT_GE(v.GetHitTestInfoAt(10, vt.RowTop(3) + 1).Index, 0);
}

}  // namespace

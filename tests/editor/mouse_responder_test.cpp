// The default mouse responder over a paginated document on the test surface: table size lines,
// column and table selection, the table handles and their timer, hyperlinks, cursors, and points
// that are no points at all. Pages are placed by hand, as the painter would place them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/keys.h"
#include "editor/mouse_responder.h"
#include "editor/paginate_doc_fixture.h"
#include "model/fields/fields.h"
#include "model/props/tap.h"
#include "model/text/log_selection.h"
#include "model/text/root_data.h"
#include "os/events/event_loop.h"

namespace quarn {
namespace {

using testing_support::PaginatedDoc;

// Ordered comparisons with NaN are false, so a plain "below minimum or above maximum" check would
// let it through. That makes it worth its own cases below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GrSizeLine, ClampsSnapsAndSnapsBack) {
  struct Case {
    double to;
    bool snap;
    double expected;
    const char* what;
  } cases[] = {
      {50, false, 50, "free inside the limits"},
      {5, false, 20, "clamped to the minimum"},
      {900, false, 300, "clamped to the maximum"},
      {103, true, 100, "within 3.543 of the start: back to it"},
      {96.5, true, 100, "the other side too"},
      {150, true, 141.73228346456693, "down to the 0.25 cm grid at 96 ppi"},
      {22, true, 20, "the grid below the minimum gives way to it"},
      {kNaN, true, 100, "not a number: the line stays"},
      {-2147483648.0, true, 100, "beyond the pixel range: the line stays"},
  };
  for (const Case& c : cases) {
    TQuarnGrSizeLine line(100, 100, 20, 300);
    line.SetSnap(TQuarnDefaultMouseResponder::SnapPoints * 96 / 72);
    line.SetSnapEnabled(c.snap);
    line.SetX(c.to);
    line.SetY(c.to);
    EXPECT_DOUBLE_EQ(line.X(), c.expected) << c.what;
    EXPECT_DOUBLE_EQ(line.Y(), c.expected) << c.what;
  }
  // Minimum 50 lies above maximum 10, as can happen when there is no room to drag. The result must
  // still be predictable, so the minimum wins for 30, a value outside both limits.
  TQuarnGrSizeLine crossed(0, 0, 50, 10);
  crossed.SetX(30);
  EXPECT_DOUBLE_EQ(crossed.X(), 50) << "crossed limits pin the line at its minimum";
}

// Fixture for the responder tests. A test builds its content first, then calls LayoutAt, which
// paginates, places the pages and creates the responder; before that call the responder is null.
// Calling LayoutAt again after edits refreshes the pixel positions.
class MouseResponder : public PaginatedDoc {
 protected:
  MouseResponder() {
    doc->SEP()->SetPageWidth(400);
    doc->SEP()->SetPageHeight(400);
    doc->SEP()->SetMargLeft(40);
    doc->DOP()->SetHyperlinkMode(adhsmCtrl);
    // The clock starts at a known time and moves only through Advance, so the handle timer's ticks
    // can be checked to the exact unit.
    os::DefaultEventLoop().SetTime(0);
  }
  ~MouseResponder() override {
    // The responder goes while the event loop it worked with and the inherited document, pages and
    // surface it points to still exist. Left to the member's own destruction, it would outlive the
    // loop reset below.
    responder.reset();
    os::ResetDefaultEventLoop();
  }
  // Lays the document out at APPI and puts page i at (20, ATop + 1000 i) with its client area inside
  // the section's margins, as the painter would place it on the view.
  void LayoutAt(int32_t APPI, double ATop = 0) {
    // Surface and paragraph manager must agree on the resolution before Layout runs, because the
    // layout positions that the tests turn into mouse points depend on it.
    gdi.SetPixelsPerInch(APPI);
    doc->ParaManager()->SetPPIX(APPI);
    doc->ParaManager()->SetPPIY(APPI);
    Layout();
    // Pixels per point: 1 at 72 ppi, 4/3 at 96 ppi. Section sizes are in points, page positions in
    // pixels.
    const double k = APPI / 72.0;
    const TQuarnSEP* sep = doc->SEP();
    const double w = sep->GetPageWidth() * k, h = sep->GetPageHeight() * k;
    for (TQuarnPhyPage* p : *Pages()) {
      // Pages start two page heights apart, leaving a gap of one page height between them. At 72
      // ppi a page is 400 pixels high, so page 1 starts at ATop + 800.
      const double y = ATop + 2.0 * h * p->Index();
      p->SetAbs(20, y, 20 + w, y + h);
      p->SetAbsClient(20 + sep->GetMargLeft() * k, y + sep->GetMargTop() * k,
                      20 + w - sep->GetMargRight() * k, y + h - sep->GetMargBottom() * k);
    }
    area.SetCX2(w - sep->GetMargRight() * k);
    // Each layout gets a new responder, so no click, gesture or cursor from before the call
    // carries over into the next part of a test.
    responder = std::make_unique<TQuarnDefaultMouseResponder>(&area, Pages(), doc.get(), &gdi);
  }
  // Fetched anew on every use, because pagination may free the page objects; a pointer kept across
  // Layout could dangle.
  TQuarnPhyPage* Page0() { return Pages()->GetItems(0); }
  // Page-absolute pixels of a page-client point.
  double AX(double AX) { return Page0()->AbsCX1() + AX; }
  // Cell, row and hit area positions are relative to the page's client area, while the responder
  // takes absolute ones, so tests pass layout coordinates through AX and AY. Inside the body the
  // parameter hides the method of the same name.
  double AY(double AY) { return Page0()->AbsCY1() + AY; }
  // A table of ACols x ARows with some text in every cell.
  TQuarnTable* Table(int32_t ACols, int32_t ARows) {
    TQuarnTable* t = doc->Paras()->AddTable(ACols, ARows);
    for (int32_t r = 0; r < ARows; ++r)
      for (int32_t c = 0; c < ACols; ++c) t->GetCells(c, r)->Paras()->GetParas(0)->AppendPlainText(u"x");
    return t;
  }
  // Counts the size and select handles on the first page. Both come and go together in these
  // tests, so the expected values are 2 and 0.
  int32_t HandleCount() {
    int32_t n = 0;
    for (TQuarnHitArea* a : Page0()->HitAreas()->ByPaginate())
      n += a->Type_() == ahatTableSize || a->Type_() == ahatTableSelect;
    return n;
  }

  std::unique_ptr<TQuarnDefaultMouseResponder> responder;
};

// The drag is in pixels but row heights are in points: 20 pixels at 96 ppi are 20 * 72 / 96 = 15
// points. Running at 96 ppi catches a missing conversion that 72 ppi would hide.
TEST_F(MouseResponder, DraggingARowEdgeWithAltAddsExactlyTheDistance) {
  TQuarnTable* t = Table(2, 2);
  LayoutAt(96);
  TQuarnTableRow* row = t->GetRows(0);
  const double before = row->GetHeight();
  // The middle of the cell keeps the point away from the column edges, so only the row's bottom
  // edge can be hit.
  const double x = AX((row->GetCells(0)->PixX1() + row->GetCells(0)->PixX2()) / 2), y = AY(row->PixY2());
  ASSERT_EQ(responder->MouseHitTest(0, x, y), amssSizeRow);
  ASSERT_TRUE(responder->MouseDown(QuarnSsLeft, x, y));
  ASSERT_NE(responder->AsGrSizeLine(), nullptr);
  responder->MouseMove(QuarnSsLeft | QuarnSsAlt, x, y + 20);
  EXPECT_DOUBLE_EQ(responder->AsGrSizeLine()->Y(), y + 20) << "Alt drags without the grid";
  EXPECT_TRUE(responder->MouseCaptured());
  EXPECT_TRUE(responder->MouseUp(QuarnSsLeft | QuarnSsAlt, x, y + 20));
  EXPECT_DOUBLE_EQ(row->AHeight(), before + 15);
  EXPECT_EQ(responder->AsGrSizeLine(), nullptr);
  EXPECT_FALSE(responder->MouseCaptured());
}

// The row's own top plus MinRowPixels is the lowest position the line may take, in absolute
// pixels. Dragging 500 pixels up goes far past it, so the line must stop exactly there and the
// height stay positive.
TEST_F(MouseResponder, ARowCannotBeDraggedAboveItsTopEvenOnAScrolledView) {
  TQuarnTable* t = Table(2, 2);
  // Scrolled so that every page coordinate is negative: the limit must not scale with it.
  LayoutAt(72, -5000);
  TQuarnTableRow* row = t->GetRows(1);
  const double x = AX(row->GetCells(0)->PixX1() + 5), y = AY(row->PixY2());
  ASSERT_TRUE(responder->MouseDown(QuarnSsLeft, x, y));
  responder->MouseMove(QuarnSsLeft | QuarnSsAlt, x, y - 500);
  EXPECT_DOUBLE_EQ(responder->AsGrSizeLine()->Y(),
                   AY(row->PixY1()) + TQuarnDefaultMouseResponder::MinRowPixels);
  responder->MouseUp(QuarnSsLeft, x, y - 500);
  EXPECT_GT(row->AHeight(), 0);
}

TEST_F(MouseResponder, ColumnSizing) {
  TQuarnTable* t = Table(3, 2);
  LayoutAt(72);
  // Six widths, row by row: the cell in column c of row r is at index r * 3 + c. At 72 ppi a pixel
  // is a point, so drag distances appear unchanged in the widths.
  auto widths = [&] {
    std::vector<double> w;
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 3; ++c) w.push_back(t->GetCells(c, r)->GetWidth());
    return w;
  };
  const std::vector<double> start = widths();
  TQuarnTableCell* cell = t->GetCells(0, 0);
  const double x = AX(cell->PixX2()), y = AY((t->GetRows(0)->PixY1() + t->GetRows(0)->PixY2()) / 2);
  ASSERT_EQ(responder->MouseHitTest(0, x, y), amssSizeColRight);

  // Released within 3.543 pixels of the start: nothing changes.
  ASSERT_TRUE(responder->MouseDown(QuarnSsLeft, x, y));
  // No Alt here, so snapping is on and 3 pixels fall within the return distance. The same move
  // with Alt would count as a real change of 3.
  responder->MouseMove(QuarnSsLeft, x + 3, y);
  responder->MouseUp(QuarnSsLeft, x + 3, y);
  EXPECT_EQ(widths(), start);

  // A whole column: every row's cell at that edge, with its neighbour, without the grid.
  ASSERT_TRUE(responder->MouseDown(QuarnSsLeft, x, y));
  responder->MouseMove(QuarnSsLeft | QuarnSsAlt, x + 10, y);
  responder->MouseUp(QuarnSsLeft | QuarnSsAlt, x + 10, y);
  std::vector<double> w = widths();
  for (int32_t r = 0; r < 2; ++r) {
    // The first column gains what the second loses and the third stays, so the table's total width
    // is unchanged.
    EXPECT_DOUBLE_EQ(w[r * 3 + 0], start[r * 3 + 0] + 10);
    EXPECT_DOUBLE_EQ(w[r * 3 + 1], start[r * 3 + 1] - 10);
    EXPECT_DOUBLE_EQ(w[r * 3 + 2], start[r * 3 + 2]);
  }

  // With one entire cell selected only that cell and its neighbour change.
  LayoutAt(72);
  const std::vector<double> before = widths();
  TQuarnLogPara* p = cell->Paras()->GetParas(0);
  // The selection runs from position 1 to the end-of-paragraph position of the cell's first
  // paragraph. The next assertion makes sure this counts as an entire cell; otherwise the drag
  // would size the whole column.
  static_cast<TQuarnLogSelections*>(doc->Selections())->Add(p, 1, p, p->EndOfParaPos());
  ASSERT_TRUE(doc->Selections()->GetItems(0)->IsEntireCell());
  // Read after the second layout, since the first drag moved this edge by 10. The old y still
  // holds because no row height changed.
  const double x2 = AX(cell->PixX2());
  ASSERT_TRUE(responder->MouseDown(QuarnSsLeft, x2, y));
  responder->MouseMove(QuarnSsLeft | QuarnSsAlt, x2 - 6, y);
  // Alt is already up at the release, yet exactly 6 is expected: the line set by the last move
  // counts, and the release must not snap it again.
  responder->MouseUp(QuarnSsLeft, x2 - 6, y);
  w = widths();
  EXPECT_DOUBLE_EQ(w[0], before[0] - 6);
  EXPECT_DOUBLE_EQ(w[1], before[1] + 6);
  EXPECT_DOUBLE_EQ(w[3], before[3]) << "the row below keeps its cell";
}

TEST_F(MouseResponder, WholeTableSizingNeverMakesATableEmptyOrInsideOut) {
  TQuarnTable* t = Table(2, 2);
  LayoutAt(72);
  const double w0 = t->GetCells(0, 0)->Props()->Width(), h0 = t->GetRows(0)->GetHeight();
  TQuarnTableRow* first = t->GetRows(0);
  // Hovering shows the handles; the size handle sits at the table's bottom-right corner.
  responder->MouseMove(0, AX(first->GetCells(0)->PixX1() + 5), AY((first->PixY1() + first->PixY2()) / 2));
  ASSERT_EQ(HandleCount(), 2);
  TQuarnHitArea* size = Page0()->HitAreas()->ByPaginate().Find(ahatTableSize);
  // One pixel inside the handle's top left corner, so the point hits the handle itself.
  const double hx = AX(size->X1() + 1), hy = AY(size->Y1() + 1);
  ASSERT_EQ(responder->MouseHitTest(0, hx, hy), amssSizeTable);
  ASSERT_TRUE(responder->MouseDown(QuarnSsLeft, hx, hy));
  // Far left of and above the table's corner.
  responder->MouseMove(QuarnSsLeft, AX(-300), AY(-300));
  responder->MouseUp(QuarnSsLeft, AX(-300), AY(-300));
  EXPECT_EQ(HandleCount(), 0) << "sizing removes the handles";
  const double w1 = t->GetCells(0, 0)->Props()->Width(), h1 = t->GetRows(0)->AHeight();
  EXPECT_GT(w1, 0);
  EXPECT_LT(w1, w0);
  EXPECT_GT(h1, 0);
  // The height may stay as it was but must not grow; 1e-9 allows for rounding.
  EXPECT_LT(h1, h0 + 1e-9);
  EXPECT_TRUE(std::isfinite(w1) && std::isfinite(h1));

  // A table laid out without width or height has nothing to scale by: it keeps its sizes.
  LayoutAt(72);
  const double w2 = t->GetCells(0, 0)->Props()->Width(), h2 = t->GetRows(0)->AHeight();
  // The handles have to be brought up while the table still has its extent, because the loop below
  // collapses it and leaves nothing to hover over.
  responder->MouseMove(0, AX(first->GetCells(0)->PixX1() + 1), AY((first->PixY1() + first->PixY2()) / 2));
  size = Page0()->HitAreas()->ByPaginate().Find(ahatTableSize);
  ASSERT_NE(size, nullptr);
  const float top = first->PixY1();
  const double left = first->GetCells(0)->PixX1();
  // All rows and cells get the same coordinates, so the table measures 0 by 0 pixels. A scale
  // factor computed as new size over old would divide by zero here.
  for (int32_t r = 0; r < t->Count(); ++r) {
    t->GetRows(r)->SetPixY1(top);
    t->GetRows(r)->SetPixY2(top);
    for (int32_t c = 0; c < t->GetRows(r)->Count(); ++c) {
      t->GetCells(c, r)->SetPixX1(left);
      t->GetCells(c, r)->SetPixX2(left);
    }
  }
  ASSERT_TRUE(responder->MouseDown(QuarnSsLeft, AX(size->X1() + 1), AY(size->Y1() + 1)));
  responder->MouseMove(QuarnSsLeft, AX(size->X1() + 50), AY(size->Y1() + 50));
  responder->MouseUp(QuarnSsLeft, AX(size->X1() + 50), AY(size->Y1() + 50));
  EXPECT_DOUBLE_EQ(t->GetCells(0, 0)->Props()->Width(), w2);
  EXPECT_DOUBLE_EQ(t->GetRows(0)->AHeight(), h2);
}

TEST_F(MouseResponder, HyperlinksFollowTheDocumentsMode) {
  TQuarnLogPara* p = doc->AppendPara();
  TQuarnHyperlink* link = p->AppendHyperlink(u"http://example.org/", u"link");
  LayoutAt(72);
  // The link's area is placed by hand, as painting would do it: 24 by 12 pixels at the client
  // origin, so the point (5, 5) lies inside.
  Page0()->HitAreas()->AddByPaint(ahatHyperlink, 0, 0, 24, 12, link);
  std::vector<TQuarnHyperlink*> fired;
  responder->SetOnHyperlink([&](TQuarnHyperlink* AHyperlink) { fired.push_back(AHyperlink); });
  const double x = AX(5), y = AY(5);
  EXPECT_FALSE(responder->MouseDown(QuarnSsLeft, x, y)) << "Ctrl mode without Ctrl";
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(responder->MouseDown(QuarnSsLeft | QuarnSsCtrl, x, y));
  // The mode is read at each click, so the change takes effect without a new layout.
  doc->DOP()->SetHyperlinkMode(adhsmAlways);
  EXPECT_TRUE(responder->MouseDown(QuarnSsLeft, x, y));
  // Two entries: the Ctrl click and the plain click in the always mode. The first click, without
  // Ctrl, must add none.
  EXPECT_EQ(fired, (std::vector<TQuarnHyperlink*>{link, link}));
  EXPECT_FALSE(responder->MouseCaptured()) << "a link click holds no gesture";
}

TEST_F(MouseResponder, CursorsByWhatLiesUnderTheMouse) {
  TQuarnTable* t = Table(2, 2);
  LayoutAt(72);
  TQuarnTableRow* row = t->GetRows(0);
  TQuarnTableCell* c0 = row->GetCells(0);
  const double midX = (c0->PixX1() + c0->PixX2()) / 2, midY = (row->PixY1() + row->PixY2()) / 2;
  Page0()->HitAreas()->AddByPaint(ahatHyperlink, 300, 300, 330, 312, nullptr);
  // The moves below hold no modifier key, so the mode must be one in which a link reacts without
  // Ctrl.
  doc->DOP()->SetHyperlinkMode(adhsmAlways);
  struct Case {
    double x, y;
    int32_t cursor;
    const char* what;
  } cases[] = {
      {AX(midX), AY(row->PixY1() + 4), QuarnCursorSelectCol, "top edge of the first row"},
      {AX(c0->PixX2()), AY(midY), QuarnCursorHSplit, "a cell's right edge"},
      {AX(midX), AY(row->PixY2()), QuarnCursorVSplit, "a row's bottom edge"},
      {AX(midX), AY(midY), QuarnCursorIBeam, "inside a cell, over the text area"},
      {AX(305), AY(305), QuarnCursorHand, "a hyperlink"},
      {5, 5, QuarnCursorDefault, "beside the page"},
      {kNaN, AY(midY), QuarnCursorDefault, "not a number"},
  };
  for (const Case& c : cases) {
    responder->MouseMove(0, c.x, c.y);
    EXPECT_EQ(responder->Cursor(), c.cursor) << c.what;
  }
  // The loop's hovers over the table created the handles. Its last moves were off the table, but
  // the handles go only on a timer tick and the clock has not moved, so they are still there.
  TQuarnHitArea* select = Page0()->HitAreas()->ByPaginate().Find(ahatTableSelect);
  TQuarnHitArea* size = Page0()->HitAreas()->ByPaginate().Find(ahatTableSize);
  ASSERT_TRUE(select && size);
  responder->MouseMove(0, AX(select->X1() + 1), AY(select->Y1() + 1));
  EXPECT_EQ(responder->Cursor(), QuarnCursorHand);
  responder->MouseMove(0, AX(size->X1() + 1), AY(size->Y1() + 1));
  EXPECT_EQ(responder->Cursor(), QuarnCursorSizeAll);
  responder->InsertGraphic();
  // The same point beside the page gave the default cursor above; a pending graphic insertion
  // overrides it.
  responder->MouseMove(0, 5, 5);
  EXPECT_EQ(responder->Cursor(), QuarnCursorCross);
}

TEST_F(MouseResponder, ColumnAndTableSelection) {
  TQuarnTable* t = Table(3, 3);
  LayoutAt(72);
  TQuarnTableCell* c1 = t->GetCells(1, 0);
  ASSERT_TRUE(
      responder->MouseDown(QuarnSsLeft, AX((c1->PixX1() + c1->PixX2()) / 2), AY(t->GetRows(0)->PixY1() + 4)));
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(t->GetCells(c, r)->GetSelected(), c == 1) << c << "," << r;
  // No MouseMove came before, so the press in the table must itself have brought the handles up.
  TQuarnHitArea* select = Page0()->HitAreas()->ByPaginate().Find(ahatTableSelect);
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(responder->MouseDown(QuarnSsLeft, AX(select->X1() + 1), AY(select->Y1() + 1)));
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) EXPECT_TRUE(t->GetCells(c, r)->GetSelected()) << c << "," << r;
}

TEST_F(MouseResponder, HandlesComeOnHoverAndGoByTheirTimer) {
  TQuarnTable* t = Table(2, 2);
  TQuarnTable* other = Table(2, 1);
  LayoutAt(72);
  const double inX = AX(t->GetCells(0, 0)->PixX1() + 5), inY = AY(t->GetRows(0)->PixY1() + 5);
  responder->MouseMove(0, inX, inY);
  ASSERT_EQ(HandleCount(), 2);
  EXPECT_EQ(Page0()->HitAreas()->ByPaginate().Find(ahatTableSize)->Obj(), t);
  ASSERT_NE(Page0()->HitAreas()->ByPaginate().Find(ahatTableSize)->Timer(), nullptr);
  EXPECT_EQ(Page0()->HitAreas()->ByPaginate().Find(ahatTableSize)->Timer()->Timeout(), 800);
  // Covers the ticks at 800 and 1600. Each finds the mouse over the table and must leave the
  // handles in place.
  os::DefaultEventLoop().Advance(2000);
  EXPECT_EQ(HandleCount(), 2) << "the mouse is still over the table";
  // Another table moves the handles over to it at once.
  responder->MouseMove(0, AX(other->GetCells(0, 0)->PixX1() + 5), AY(other->GetRows(0)->PixY1() + 5));
  ASSERT_EQ(HandleCount(), 2);
  EXPECT_EQ(Page0()->HitAreas()->ByPaginate().Find(ahatTableSize)->Obj(), other);
  // Off every table: the next tick takes them away, freeing its own timer inside its tick.
  responder->MouseMove(0, 5, 5);
  // The move to the other table at time 2000 started a new timer, due at 2800: at 2799 the handles
  // are still there, one unit later they are gone. The first table's timer, started at 0, would
  // have ticked at 2400.
  os::DefaultEventLoop().Advance(799);
  EXPECT_EQ(HandleCount(), 2);
  os::DefaultEventLoop().Advance(1);
  EXPECT_EQ(HandleCount(), 0);
  EXPECT_EQ(responder->TimerPage(), nullptr);
  EXPECT_EQ(os::DefaultEventLoop().TimerCount(), 0u);

  // Handles on a page that pagination frees: their timer's last call finds the page gone and
  // leaves it alone.
  responder->MouseMove(0, inX, inY);
  ASSERT_EQ(HandleCount(), 2);
  // Frees the page along with its handles while their timer is pending. The responder must no
  // longer name that page, and the clock then runs well past the due time.
  Layout();
  EXPECT_EQ(responder->TimerPage(), nullptr);
  os::DefaultEventLoop().Advance(5000);
  EXPECT_EQ(os::DefaultEventLoop().TimerCount(), 0u);
}

TEST_F(MouseResponder, PointsThatAreNoPointsMoveNothing) {
  TQuarnTable* t = Table(2, 2);
  LayoutAt(72);
  // NaN, infinity and the values at or just past the ends of the 32-bit range. -2147483648 would
  // fit an int but is refused too. One bad coordinate is enough, so the calls also pair a bad
  // value with a good one.
  for (double v : {kNaN, 2147483648.0, -2147483648.0, std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(responder->MouseDown(QuarnSsLeft, v, v));
    // The click position is stored even though the press is refused. Converting an out-of-range
    // double to int is undefined in C++, so it goes through QuarnPixelToInt, which gives 0 for NaN
    // and the nearest limit for 1e300.
    EXPECT_EQ(responder->ClickX(), QuarnPixelToInt(v)) << "stored without an undefined conversion";
    EXPECT_FALSE(responder->MouseDown(QuarnSsLeft, AX(5), v));
    EXPECT_FALSE(responder->MouseMove(0, v, AY(5)));
  }
  EXPECT_EQ(QuarnPixelToInt(kNaN), 0);
  EXPECT_EQ(QuarnPixelToInt(1e300), 2147483647);
  // A gesture in progress keeps its line where it was.
  TQuarnTableRow* row = t->GetRows(0);
  const double x = AX(row->GetCells(0)->PixX1() + 5), y = AY(row->PixY2());
  ASSERT_TRUE(responder->MouseDown(QuarnSsLeft, x, y));
  const double lineY = responder->AsGrSizeLine()->Y();
  responder->MouseMove(QuarnSsLeft, kNaN, kNaN);
  // This is 2 to the power of 32; a conversion that wrapped would turn it into 0 and pull the line
  // to the top.
  responder->MouseMove(QuarnSsLeft, x, 4294967296.0);
  EXPECT_DOUBLE_EQ(responder->AsGrSizeLine()->Y(), lineY);
  const double height = row->GetHeight();
  // The line never left its start, so the distance is 0 and the release must end the gesture
  // without changing the row.
  responder->MouseUp(QuarnSsLeft, kNaN, kNaN);
  EXPECT_DOUBLE_EQ(row->GetHeight(), height);
}

TEST_F(MouseResponder, TablesWithoutRowsAndTablesOfAThousandColumns) {
  // Wider than the editor makes them, as a file may hold.
  TQuarnTable* wide = doc->Paras()->AddTable();
  wide->SetDimension(1000, 1);
  TQuarnTable* empty = doc->Paras()->AddTable(1, 1);
  LayoutAt(72);
  // A table area whose table has lost its rows: nothing to hit, nothing to size or select.
  Page0()->HitAreas()->AddByPaginate(ahatTable, 0, 300, 100, 340, empty);
  // The row goes only after layout and after the area was added, so the page still refers to a
  // living table that has no rows. Code that takes the first or last row without checking the
  // count would fail here.
  empty->DeleteRow(0);
  ASSERT_EQ(empty->Count(), 0);
  Page0()->HitAreas()->AddByPaginate(ahatTableSize, 200, 300, 210, 310, empty);
  Page0()->HitAreas()->AddByPaginate(ahatTableSelect, 220, 300, 230, 310, empty);
  EXPECT_EQ(responder->MouseHitTest(0, AX(50), AY(320)), amssNone);
  // The handle consumes the press, but no sizing begins. The move and release that follow must
  // therefore find no gesture, and the release returns false.
  EXPECT_TRUE(responder->MouseDown(QuarnSsLeft, AX(205), AY(305)));
  EXPECT_FALSE(responder->MouseCaptured()) << "nothing to size";
  responder->MouseMove(QuarnSsLeft, AX(250), AY(350));
  EXPECT_FALSE(responder->MouseUp(QuarnSsLeft, AX(250), AY(350)));
  EXPECT_TRUE(responder->MouseDown(QuarnSsLeft, AX(225), AY(305)));
  responder->MouseUp(QuarnSsLeft, AX(225), AY(305));
  // A thousand columns squeezed onto the page, most a fraction of a pixel wide: an edge among them
  // is still found and its column sized by the line's length.
  TQuarnTableRow* row = wide->GetRows(0);
  const double x = AX(wide->GetCells(30, 0)->PixX2()), y = AY((row->PixY1() + row->PixY2()) / 2);
  ASSERT_EQ(responder->MouseHitTest(0, x, y), amssSizeColRight);
  // Many edges lie within reach of this one point, so the cell found need not be column 30. The
  // test goes on with the cell the responder reports.
  auto* hit = static_cast<TQuarnTableCell*>(responder->Object());
  const double before = hit->GetWidth();
  ASSERT_TRUE(responder->MouseDown(QuarnSsLeft, x, y));
  responder->MouseMove(QuarnSsLeft | QuarnSsAlt, x + 5, y);
  // Read before the release, which removes the line. Its length can differ from the 5 pixels
  // moved, because the narrow columns limit the drag, so the width is checked against the line and
  // not against the mouse.
  const double d = responder->AsGrSizeLine()->Width();
  responder->MouseUp(QuarnSsLeft, x + 5, y);
  EXPECT_NE(d, 0);
  EXPECT_DOUBLE_EQ(hit->GetWidth(), before + d);
}

TEST_F(MouseResponder, InsertGraphicAndCaptureEndWithTheNextRelease) {
  LayoutAt(72);
  int ups = 0;
  responder->SetOnMouseUp([&](void* ASender) {
    EXPECT_EQ(ASender, responder.get());
    ++ups;
  });
  responder->InsertGraphic();
  EXPECT_TRUE(responder->MouseCaptured());
  EXPECT_TRUE(responder->MouseUp(QuarnSsLeft, 50, 50));
  EXPECT_EQ(ups, 1);
  // The first release ended the insertion, so this one is not consumed and must not call the
  // handler again.
  EXPECT_FALSE(responder->MouseUp(QuarnSsLeft, 50, 50));
  // A bare capture also swallows the next release, but without calling the mouse-up handler: the
  // count stays at 1.
  responder->Capture();
  EXPECT_TRUE(responder->MouseUp(QuarnSsLeft, 50, 50)) << "the release is consumed";
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(responder->MouseCaptured());
}

}  // namespace
}  // namespace quarn

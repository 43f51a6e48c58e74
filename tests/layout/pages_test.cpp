// Pages: header and footer room, floating-graphic placement, the page look-ups, split table rows,
// points to positions and hit areas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "base/exception.h"
#include "layout/pages_fixture.h"
#include "model/graphics/graphic_list.h"
#include "model/props/sep.h"
#include "model/text/log_paras.h"
#include "support/alloc_budget.h"
#include "support/page_invariants.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

using testing_support::CountAllocations;
using testing_support::PageInvariants;
using testing_support::PagesDoc;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(PageRoom, HeaderAndFooterRoomByPageKind) {
  PagesDoc d;
  struct Case {
    int32_t index;
    double first, even, def, room;
  } cases[] = {
      {0, 30, 20, 10, 30},                       // the first page's own header
      {0, -1, 20, 10, 10},                       // no first-page header: the default
      {1, 30, 20, 10, 20},                       // the second page counts as even
      {3, 30, 20, 10, 20}, {2, 30, 20, 10, 10},  // an odd page: the default
      {1, 30, -1, 10, 10}, {2, -1, -1, -1, 0},   // none at all counts 0
  };
  for (const Case& c : cases) {
    TQuarnPhyPage page(d.Pages.get(), d.MasterSEP.get());
    page.SetIndex(c.index);
    page.SetFirstHdrExHeight(c.first), page.SetEvenHdrExHeight(c.even), page.SetDefHdrExHeight(c.def);
    auto twice = [](double v) { return v < 0 ? v : 2 * v; };
    page.SetFirstFtrExHeight(twice(c.first)), page.SetEvenFtrExHeight(twice(c.even));
    page.SetDefFtrExHeight(twice(c.def));
    EXPECT_EQ(page.HeaderExHeight(), c.room) << c.index << " " << c.first << " " << c.even;
    const double footer = 2 * c.room;  // footers choose the same way
    EXPECT_EQ(page.FooterExHeight(), footer);
    EXPECT_EQ(page.PageExtra(), c.room + footer) << "header and footer; no room for notes it does not have";
    EXPECT_EQ(page.PageHeight(900, 50), 900 - 50 - page.PageExtra());
    EXPECT_EQ(page.GetFNotesHeight(), 0) << "no footnotes on the page";
  }
}

// --- graphic placement ------------------------------------------------------------------------------------

struct Placement {
  TQuarnGrObjPositionType type;
  int rel;
  int align;
  double expected;
};

// A section 595 x 842 pt with margins 70 / 72 / 75 / 72 (client 450 x 698); a graphic 100 x 50 pt
// with a start offset of 10 / 20 pt and 50 % percentages.
struct GraphicPlacement : ::testing::Test {
  PagesDoc d;
  TQuarnPhyPage page{d.Pages.get(), d.MasterSEP.get()};
  TQuarnGraphicObj g;
  void SetUp() override {
    g.SetWidth(100);
    g.SetHeight(50);
    g.SetPosLeft(10);
    g.SetPosTop(20);
    g.SetPercentLeft(0.5);
    g.SetPercentTop(0.5);
    g.SetCalcPosLeft(-1);
    g.SetCalcPosTop(-1);
  }
};

TEST_F(GraphicPlacement, HorizontalByTypeRelationAndAlignment) {
  const Placement cases[] = {
      {agoptAlignment, agohprMargin, agohpLeft, 70},
      {agoptAlignment, agohprMargin, agohpCenter, 245},  // the margins' middle, not the page's
      {agoptAlignment, agohprMargin, agohpRight, 420},
      {agoptAlignment, agohprMargin, agohpAbsolute, 80},
      {agoptAlignment, agohprColumn, agohpInside, 70},  // inside is left, as on a first page
      {agoptAlignment, agohprPage, agohpLeft, 0},
      {agoptAlignment, agohprPage, agohpCenter, 247.5},  // the page's middle
      {agoptAlignment, agohprPage, agohpRight, 495},     // the page's right edge
      {agoptAlignment, agohprPage, agohpAbsolute, 10},
      {agoptAlignment, agohprCharacter, agohpLeft, 70},  // on the character, taken at the margin
      {agoptAlignment, agohprCharacter, agohpCenter, 20},
      {agoptAlignment, agohprCharacter, agohpRight, -30},
      {agoptAlignment, agohprLeftMargin, agohpCenter, -15},
      {agoptAlignment, agohprOutsideMargin, agohpRight, 495},  // outside is the right margin
      {agoptAlignment, agohprRightMargin, agohpLeft, 520},
      {agoptAlignment, agohprInsideMargin, agohpCenter, -15},  // inside is the left margin
      {agoptAlignment, agohprRightMargin, agohpRight, 495},
      {agoptAlignment, agohprRightMargin, agohpOutside, 495},
      {agoptAbsolute, agohprMargin, 0, 80},
      {agoptAbsolute, agohprCharacter, 0, 80},
      {agoptAbsolute, agohprColumn, 0, 80},
      {agoptAbsolute, agohprPage, 0, 10},
      {agoptAbsolute, agohprLeftMargin, 0, 10},
      {agoptAbsolute, agohprRightMargin, 0, 530},
      {agoptAbsolute, agohprInsideMargin, 0, 10},
      {agoptPercent, agohprMargin, 0, 295},
      {agoptPercent, agohprPage, 0, 297.5},
      {agoptPercent, agohprOutsideMargin, 0, 557.5},
      {agoptPercent, agohprRightMargin, 0, 557.5},
      {agoptPercent, agohprColumn, 0, 295},
      {agoptPercent, agohprCharacter, 0, 70},
  };
  for (const Placement& c : cases) {
    g.SetCalcPosLeft(-1);
    g.SetHorizPosType(c.type);
    g.SetHorizPosRel(TQuarnGrObjHorizPosRelative(c.rel));
    g.SetHorizPos(TQuarnGrObjHorizPos(c.align));
    page.ApplyGraphicPosition(&g, &d.G, 0);
    EXPECT_DOUBLE_EQ(g.CalcPosLeft(), c.expected) << int(c.type) << " " << c.rel << " " << c.align;
  }
  // 10 pt from the right margin of a 595 pt page whose right margin is 50 pt.
  d.MasterSEP->SetMargRight(50);
  g.SetHorizPosType(agoptAbsolute);
  g.SetHorizPosRel(agohprRightMargin);
  page.ApplyGraphicPosition(&g, &d.G, 0);
  EXPECT_DOUBLE_EQ(g.CalcPosLeft(), 555);
}

TEST_F(GraphicPlacement, VerticalByTypeRelationAndAlignment) {
  const Placement cases[] = {
      {agoptAlignment, agovprMargin, agovpTop, 72},
      {agoptAlignment, agovprMargin, agovpCenter, 396},
      {agoptAlignment, agovprParagraph, agovpBottom, 72},    // no paragraph: the body's top
      {agoptAlignment, agovprParagraph, agovpAbsolute, 92},  // below it by the offset
      {agoptAlignment, agovprMargin, agovpInside, 72},
      {agoptAlignment, agovprPage, agovpTop, 0},  // the page's own edges
      {agoptAlignment, agovprPage, agovpCenter, 396},
      {agoptAlignment, agovprPage, agovpBottom, 792},
      {agoptAlignment, agovprPage, agovpAbsolute, 20},
      {agoptAlignment, agovprLine, agovpTop, 72},
      {agoptAlignment, agovprLine, agovpCenter, 72},
      {agoptAlignment, agovprLine, agovpBottom, 72},
      {agoptAlignment, agovprTopMargin, agovpTop, 0},
      {agoptAlignment, agovprOutsideMargin, agovpCenter, 11},
      {agoptAlignment, agovprBottomMargin, agovpTop, 770},
      {agoptAlignment, agovprInsideMargin, agovpCenter, 781},
      {agoptAlignment, agovprBottomMargin, agovpBottom, 792},
      {agoptAbsolute, agovprMargin, 0, 92},
      {agoptAbsolute, agovprLine, 0, 92},
      {agoptAbsolute, agovprPage, 0, 20},
      {agoptAbsolute, agovprTopMargin, 0, 20},
      {agoptAbsolute, agovprParagraph, 0, 92},
      {agoptAbsolute, agovprBottomMargin, 0, 790},
      {agoptPercent, agovprMargin, 0, 421},
      {agoptPercent, agovprPage, 0, 421},
      {agoptPercent, agovprTopMargin, 0, 36},
      {agoptPercent, agovprInsideMargin, 0, 806},
      {agoptPercent, agovprParagraph, 0, -1},
      {agoptPercent, agovprLine, 0, -1},
  };
  for (const Placement& c : cases) {
    g.SetCalcPosTop(-1);
    g.SetVertPosType(c.type);
    g.SetVertPosRel(TQuarnGrObjVertPosRelative(c.rel));
    g.SetVertPos(TQuarnGrObjVertPos(c.align));
    page.ApplyGraphicPosition(&g, &d.G, 0);
    EXPECT_DOUBLE_EQ(g.CalcPosTop(), c.expected) << int(c.type) << " " << c.rel << " " << c.align;
  }
}

TEST_F(GraphicPlacement, PercentSizesAfterThePositionAndStayingFinite) {
  struct Case {
    int rel;
    double width, height;
  } cases[] = {{0, 225, 349}, {1, 297.5, 421}, {2, 35, 36}, {3, 37.5, 36}, {4, 35, 36}, {5, 37.5, 36}};
  for (const Case& c : cases) {
    g.SetWidth(100), g.SetHeight(50);
    g.SetPercentWidth(0.5), g.SetPercentHeight(0.5);
    g.SetWidthRel(TQuarnGrObjWidthRelative(c.rel));
    g.SetHeightRel(TQuarnGrObjHeightRelative(c.rel));
    g.SetHorizPosType(agoptAlignment), g.SetHorizPosRel(agohprMargin), g.SetHorizPos(agohpRight);
    page.ApplyGraphicPosition(&g, &d.G, 0);
    EXPECT_DOUBLE_EQ(g.Width(), c.width) << c.rel;
    EXPECT_DOUBLE_EQ(g.Height(), c.height) << c.rel;
    EXPECT_DOUBLE_EQ(g.CalcPosLeft(), 420) << "placed with the size it had before";
  }
  // Percentages from a file that overflow leave the values finite.
  g.SetWidth(100), g.SetHeight(50);
  g.SetPercentLeft(1e308), g.SetPercentTop(Inf), g.SetPercentWidth(1e308), g.SetPercentHeight(NaN);
  g.SetWidthRel(agowrPage);
  g.SetHorizPosType(agoptPercent), g.SetHorizPosRel(agohprPage);
  g.SetVertPosType(agoptPercent), g.SetVertPosRel(agovprPage);
  page.ApplyGraphicPosition(&g, &d.G, 0);
  for (double v : {g.CalcPosLeft(), g.CalcPosTop(), g.Width(), g.Height()})
    EXPECT_TRUE(std::isfinite(v)) << v;
}

// A float placed relative to its paragraph sits below the header room in points, whatever the
// footer and the footnote area take, and the painter measures with the same header room.
TEST(GraphicAnchors, ParagraphFloatsBelowTheHeaderRoomInPoints) {
  PagesDoc d(96);
  d.Y = 200;
  TQuarnLogPara* p = d.LaidPara(u"anchor text");
  auto* g = new TQuarnGraphicObj;
  g->SetWidth(40), g->SetHeight(40), g->SetPosTop(20), g->SetPosLeft(5);
  g->SetWrap(agowInFront);
  g->SetVertPosType(agoptAbsolute), g->SetVertPosRel(agovprParagraph);
  g->SetHorizPosType(agoptAbsolute), g->SetHorizPosRel(agohprColumn);
  p->AddGraphic(g);
  p->Rows()->First()->SetXOffset(16);
  d.PageOver(p, p);
  TQuarnPhyPage* page = d.Pages->GetItems(0);
  page->SetDefHdrExHeight(40);  // pixels at 96 ppi: 30 pt
  page->SetDefFtrExHeight(60);
  ASSERT_EQ(page->GrInFront()->Count(), 1);
  EXPECT_DOUBLE_EQ(page->HeaderExHeightPt(&d.G), 30);
  page->PrepareGraphics(&d.G);
  const double paraTop = p->Rows()->Y1() * 72 / 96;
  EXPECT_DOUBLE_EQ(g->CalcPosTop(), 20 + 72 + 30 + paraTop);
  // From the column's edge: the row's indent (its x offset) is the paragraph's, not the column's.
  EXPECT_DOUBLE_EQ(g->CalcPosLeft(), 70 + 5);
  PageInvariants(*d.Pages);
}

TEST(GraphicAnchors, HeaderPagesPlaceParagraphFloatsFromTheirTop) {
  PagesDoc d;
  TQuarnPhyPages header(d.MasterSEP.get(), aldtHeader);
  TQuarnLogPara* p = d.LaidPara(u"h");
  auto* g = new TQuarnGraphicObj;
  g->SetWrap(agowBehind), g->SetPosTop(5);
  g->SetVertPosType(agoptAbsolute), g->SetVertPosRel(agovprParagraph);
  p->AddGraphic(g);
  header.BeginPage(d.MasterSEP.get(), p);
  header.EndPage(p, p->Rows()->Last());
  ASSERT_EQ(header.GetItems(0)->GrBehind()->Count(), 1);
  header.GetItems(0)->PrepareGraphics(&d.G);
  EXPECT_DOUBLE_EQ(g->CalcPosTop(), 5 + p->Rows()->Y1());
}

// A header's or footer's page is painted over its body page: the header's text starts at the
// header distance below the body page's top, the footer's page where the footer's text does. A
// float of their paragraphs stands below the paragraph, one placed from the page from the body
// page's top (positions are taken from the page drawn on; the surface is at 72 ppi, so pixels
// and points agree).
TEST(GraphicAnchors, HeaderAndFooterPagesPlaceFloatsOnTheirBodyPage) {
  struct Case {
    TQuarnLogDocType kind;
    double pageTop, textTop;  // pixels on the body page, whose top is at 960
    TQuarnGrObjVertPosRelative rel;
    double calcTop;  // points from the top of the page drawn on
  };
  for (const Case& c :
       {Case{aldtHeader, 0, 36, agovprParagraph, 5 + 36}, Case{aldtHeader, 0, 36, agovprPage, 5},
        Case{aldtFooter, 800, 800, agovprParagraph, 5}, Case{aldtFooter, 800, 800, agovprPage, 5 - 800},
        Case{aldtFooter, 800, 800, agovprMargin, 5 + 72 - 800}}) {
    PagesDoc d;
    TQuarnLogPara* text = d.LaidPara(u"body");
    d.PageOver(text, text);
    TQuarnPhyPage* body = d.Pages->GetItems(0);
    body->SetAbs(0, 960, 595, 960 + 842);
    TQuarnPhyPages hf(d.MasterSEP.get(), c.kind);
    TQuarnLogPara* p = d.LaidPara(u"h");
    auto* g = new TQuarnGraphicObj;
    g->SetWrap(agowBehind), g->SetPosTop(5);
    g->SetVertPosType(agoptAbsolute), g->SetVertPosRel(c.rel);
    p->AddGraphic(g);
    hf.BeginPage(d.MasterSEP.get(), p);
    hf.EndPage(p, p->Rows()->Last());
    TQuarnPhyPage* page = hf.GetItems(0);
    hf.SetOwnerPage(body);
    page->SetAbs(0, 960 + c.pageTop, 595, 960 + 842);
    page->SetAbsClient(70, 960 + c.textTop, 520, 960 + 842);
    page->PrepareGraphics(&d.G);
    const double paraTop = c.rel == agovprParagraph ? p->Rows()->Y1() : 0;
    EXPECT_DOUBLE_EQ(g->CalcPosTop(), c.calcTop + paraTop) << c.kind << " " << c.rel;
  }
}

TEST(GraphicAnchors, AFloatOfAParagraphSplitOverTwoPagesIsOnTheFirstOnly) {
  PagesDoc d;
  TQuarnLogPara* a = d.LaidPara(u"aaaa bbbb cccc");
  TQuarnLogPara* b = d.LaidPara(u"dd");
  ASSERT_EQ(a->Rows()->Count(), 3);
  auto* fa = new TQuarnGraphicObj;
  fa->SetWrap(agowInFront);
  a->AddGraphic(fa);
  auto* fb = new TQuarnGraphicObj;
  fb->SetWrap(agowBehind);
  b->AddGraphic(fb);
  auto* beside = new TQuarnGraphicObj;
  beside->SetWrap(agow_ParaLeft);
  b->AddGraphic(beside);
  // Page 0: rows 0 and 1 of a. Page 1: row 2 of a and b, recorded as starting at row 0 of a.
  TQuarnPhyPage* p0 = d.Pages->BeginPage(d.MasterSEP.get(), a);
  p0->Rows()->Add(a->Rows()->Items(0)), p0->Rows()->Add(a->Rows()->Items(1));
  d.Pages->EndPage(a, a->Rows()->Items(1));
  TQuarnPhyPage* p1 = d.Pages->BeginPage(d.MasterSEP.get(), a);
  p1->Rows()->Add(a->Rows()->Items(2)), p1->Rows()->Add(b->Rows());
  d.Pages->EndPage(b, b->Rows()->Last());
  EXPECT_EQ(p0->GrInFront()->Count(), 1);
  EXPECT_EQ(p1->GrInFront()->Count(), 0) << "drawn once, on the page of the paragraph's first row";
  EXPECT_EQ(p1->GrBehind()->Count(), 1);
  EXPECT_EQ(p0->GrBehind()->Count() + p1->GrBehind()->Count(), 1) << "beside the paragraph: neither list";
  EXPECT_EQ(p0->LastPos()->CharPos(), 11);
  EXPECT_EQ(p0->LastPos()->GetRowIndex(), 1);
  PageInvariants(*d.Pages);
  // The same with the finer boundary: the second page recorded at row 2.
  d.Pages->Clear();
  d.Pages->BeginPage(d.MasterSEP.get(), a);
  d.Pages->EndPage(a, a->Rows()->Items(1));
  TQuarnPhyPage* q1 = d.Pages->BeginPage(d.MasterSEP.get(), a, 2);
  d.Pages->EndPage(b, b->Rows()->Last());
  EXPECT_EQ(q1->GrInFront()->Count(), 0);
  EXPECT_EQ(q1->FirstPos()->CharPos(), 11);
}

// --- look-ups
// ------------------------------------------------------------------------------------------------

// Three pages of two paragraphs each.
struct ThreePages : ::testing::Test {
  PagesDoc d;
  std::vector<TQuarnLogPara*> p;
  void SetUp() override {
    for (int i = 0; i < 6; ++i) {
      if (i % 2 == 0) d.Y = (i / 2) * 1000.0 + 100;
      p.push_back(d.LaidPara(u"row one row two"));
    }
    for (int i = 0; i < 3; ++i) d.PageOver(p[2 * i], p[2 * i + 1]);
  }
};

TEST_F(ThreePages, FindPageByPositionParagraphPointAndY) {
  PageInvariants(*d.Pages);
  for (int i = 0; i < 6; ++i) {
    TQuarnPhyPage* expected = d.Pages->GetItems(i / 2);
    TQuarnLogPos logical(p[i], 5);
    EXPECT_EQ(d.Pages->FindPage(&logical), expected) << i;
    TQuarnLogPhyPosition physical(p[i], 12);
    EXPECT_EQ(d.Pages->FindPage(&physical), expected) << i;
    EXPECT_EQ(d.Pages->FindPage(p[i]), expected) << i;
    const double y = p[i]->Rows()->First()->Y();
    EXPECT_EQ(d.Pages->FindPage(300.0, y), expected) << i;
    EXPECT_EQ(d.Pages->FindPage(y), expected) << i;
    double x = -1, by = -1;
    EXPECT_TRUE(expected->LogPosToXY(&logical, x, by));
    EXPECT_EQ(by, p[i]->Rows()->First()->Y());
    EXPECT_FALSE(d.Pages->GetItems((i / 2 + 1) % 3)->LogPosToXY(&logical, x, by));
  }
}

TEST_F(ThreePages, LookUpsOfBadInputAnswerNothing) {
  const double big = 2147483648.0;
  for (double x : {-1.0, 601.0, NaN, Inf, -Inf, big, -big})
    EXPECT_EQ(d.Pages->FindPage(x, 150.0), nullptr) << "left or right of the pages: " << x;
  for (double y : {NaN, Inf, -Inf, big, -big, 950.0}) {
    EXPECT_EQ(d.Pages->FindPage(300.0, y), nullptr) << y;
    EXPECT_THROW(d.Pages->FindPage(y), Exception) << y;
  }
  try {
    d.Pages->FindPage(NaN);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Can not find caret page");
  }
  TQuarnLogPhyPosition beyond(p[0], 1);
  beyond.TQuarnLogPos::SetCharPos(1000);
  EXPECT_EQ(d.Pages->FindPage(&beyond), nullptr);
  TQuarnLogPhyPosition none;
  EXPECT_EQ(d.Pages->FindPage(&none), nullptr);
  TQuarnLogPhyPosition pos;
  for (double v : {NaN, Inf, -Inf}) EXPECT_FALSE(d.Pages->GetItems(0)->XYToLogPos(v, 150, pos)) << v;
  TQuarnPhyPages empty(d.MasterSEP.get(), aldtMain);
  EXPECT_EQ(empty.FindPage(p[0]), nullptr);
  EXPECT_EQ(empty.FindPage(1.0, 1.0), nullptr);
  TQuarnLogPos logical(p[0], 1);
  EXPECT_EQ(empty.FindPage(&logical), nullptr);
  EXPECT_THROW(empty.FindPage(1.0), Exception);
}

TEST_F(ThreePages, PointsOnAPageResolveToTheRowUnderThem) {
  TQuarnPhyPage* page = d.Pages->GetItems(1);
  TQuarnLogPhyPosition pos;
  const TQuarnPhyRow* second = p[3]->Rows()->Items(1);
  ASSERT_TRUE(page->XYToLogPos(10, second->Y(), pos));
  EXPECT_EQ(pos.Para(), p[3]);
  EXPECT_EQ(pos.CharPos(), second->LogPos1());
  ASSERT_TRUE(page->XYToLogPos(10, 2147483648.0, pos)) << "below the last row: the last row";
  EXPECT_EQ(pos.Para(), p[3]);
}

// --- tables on pages
// ----------------------------------------------------------------------------------------

TEST(TablePages, AClickBesideTheSecondParagraphOfACellLandsThere) {
  PagesDoc d;
  TQuarnTable* t = d.LaidTable(1, 1, {{u"one", u"two", u"three"}});
  TQuarnLogParas* cell = t->GetCells(0, 0)->Paras();
  d.PageOver(cell->GetParas(0), cell->GetParas(2));
  TQuarnPhyPage* page = d.Pages->GetItems(0);
  // The table's area reaches past its one cell.
  page->HitAreas()->AddByPaginate(ahatTable, 0, 0, 199, t->Rows()->Items(0)->PixY2(), t);
  const TQuarnPhyRow* second = cell->GetParas(1)->Rows()->First();
  TQuarnLogPhyPosition pos;
  for (double x : {2.0, 80.0}) {  // on the text, and right of it inside the cell
    ASSERT_TRUE(page->XYToLogPos(x, second->Y(), pos)) << x;
    EXPECT_EQ(pos.Para(), cell->GetParas(1)) << x;
  }
  ASSERT_TRUE(page->XYToLogPos(80, cell->GetParas(0)->Rows()->First()->Y(), pos));
  EXPECT_EQ(pos.Para(), cell->GetParas(0));
  EXPECT_FALSE(page->XYToLogPos(150, second->Y(), pos)) << "no cell there";
  PageInvariants(*d.Pages);
}

TEST(TablePages, SplitRowsAcrossPages) {
  PagesDoc d;
  TQuarnLogPara* before = d.LaidPara(u"before");
  TQuarnTable* t = d.LaidTable(1, 3, {{u"a1", u"a2", u"a3"}, {u"b1", u"b2"}, {u"c1"}});
  TQuarnLogPara* after = d.LaidPara(u"after");
  auto para = [&](int row, int i) { return t->GetCells(0, row)->Paras()->GetParas(i); };
  TQuarnTableRow* r0 = t->Rows()->Items(0);
  TQuarnTableRow* r1 = t->Rows()->Items(1);
  d.PageOver(before, para(0, 0));
  d.PageOver(para(0, 1), para(0, 1));
  d.PageOver(para(0, 2), para(1, 0));
  d.PageOver(para(1, 1), para(2, 0));
  d.PageOver(after, after);
  PageInvariants(*d.Pages);
  struct Case {
    TQuarnPhyPageSplittedCell split;
    TQuarnTableRow *top, *bottom;
  } cases[] = {
      {appscBottom, nullptr, r0}, {appscBoth, r0, r0},           {appscTopAndBottom, r0, r1},
      {appscTop, r1, nullptr},    {appscNone, nullptr, nullptr},
  };
  for (int i = 0; i < 5; ++i) {
    TQuarnPhyPage* page = d.Pages->GetItems(i);
    EXPECT_EQ(page->HasSplittedCell(), cases[i].split) << i;
    std::vector<TQuarnTableRow*> top{r1}, bottom{r1};
    page->GetSplittedRows(top, bottom);
    EXPECT_EQ(top, cases[i].top ? std::vector{cases[i].top} : std::vector<TQuarnTableRow*>{}) << i;
    EXPECT_EQ(bottom, cases[i].bottom ? std::vector{cases[i].bottom} : std::vector<TQuarnTableRow*>{}) << i;
  }
  EXPECT_EQ(d.Pages->FindPage(para(1, 1)), d.Pages->GetItems(2))
      << "by the table's place: a page that holds it";
  EXPECT_EQ(d.Pages->FindPage(after), d.Pages->GetItems(4));
  d.Pages->ClearFrom(2);
  EXPECT_EQ(d.Pages->Count(), 2);
  d.Pages->ClearFrom(-3);
  EXPECT_TRUE(d.Pages->Empty());
}

// --- hit areas
// ------------------------------------------------------------------------------------------------

TEST(HitAreas, InnermostAreaWinsAndPaintedAreasComeFirst) {
  TQuarnHitAreas areas;
  int table = 0, handle = 0, other = 0, link = 0;
  TQuarnHitArea* outer = areas.AddByPaginate(ahatTable, 0, 0, 100, 100, &table);
  TQuarnHitArea* inner = areas.AddByPaginate(ahatTableSize, 90, 90, 100, 100, &handle);
  TQuarnHitArea* overlap = areas.AddByPaginate(ahatTable, 50, 50, 150, 150, &other);
  EXPECT_EQ(areas.Hit(95, 95), inner) << "nested: the inner one";
  EXPECT_EQ(areas.Hit(60, 60), outer) << "overlapping only: the earlier one";
  EXPECT_EQ(areas.Hit(120, 120), overlap);
  EXPECT_EQ(areas.Hit(100, 100), inner) << "edges included";
  EXPECT_EQ(areas.Hit(NaN, 50), nullptr);
  EXPECT_EQ(areas.Hit(-2147483648.0, 50), nullptr);
  TQuarnHitArea* painted = areas.AddByPaint(ahatHyperlink, 55, 55, 200, 200, &link);
  EXPECT_EQ(areas.Hit(95, 95), painted) << "painted areas first";
  EXPECT_EQ(areas.Find(ahatHyperlink), painted);
  EXPECT_EQ(areas.Find(&handle), inner);
  EXPECT_EQ(areas.Find(ahatFieldDropDown), nullptr);

  auto started = areas.Start(ahatTable, &table, 10, 20, 3);
  TQuarnHitArea* closed = areas.AddByPaginate(std::move(started), 30, 40, 7);
  EXPECT_EQ(closed->X1(), 10);
  EXPECT_EQ(closed->Y2(), 40);
  EXPECT_EQ(closed->Index1(), 3);
  EXPECT_EQ(closed->Index2(), 7);
  // Coordinates beyond the float range saturate instead of having no value.
  TQuarnHitArea* huge = areas.AddByPaint(ahatFieldCheckBox, -1e300, -1e300, 1e300, 1e300, nullptr);
  EXPECT_TRUE(std::isfinite(huge->X1()) && std::isfinite(huge->Y2()));
  EXPECT_TRUE(huge->Hit(1e30, -1e30));
  areas.RemoveByPaginate(ahatTable);
  EXPECT_EQ(areas.ByPaginate().Count(), 1);
  EXPECT_EQ(areas.ByPaginate().GetItems(0), inner);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// Column bookkeeping, with the paginated width equal to the client width in points (450), so
// column values read the same in pixels.
TEST(PageColumns, ColumnStepsWidthsAndTheBalancedBottom) {
  PagesDoc d;
  TQuarnLogPara* p = d.Para(u"section end");
  TQuarnSEP* sep = p->AddSEP(d.MasterSEP.get(), nullptr, astContinous);
  sep->AddCols(2, 50);
  TQuarnPhyPages& pages = *d.Pages;

  pages.BeginPages(false, 450);
  pages.UpdateSEP(p, 100);
  EXPECT_EQ(pages.GetCurrSEP(), d.MasterSEP.get()) << "columns not honoured: one column";
  EXPECT_FALSE(pages.DoColHeight(300));
  EXPECT_EQ(pages.GetPaginateWidth(), 450);
  EXPECT_EQ(pages.GetColXOffs(), 0);

  pages.BeginPages(true, 450);
  pages.UpdateSEP(p, 100);
  EXPECT_EQ(pages.GetCurrSEP(), sep);
  EXPECT_TRUE(pages.DoSectionBreak()) << "a continuous section of two columns balances them";
  EXPECT_TRUE(pages.GetColCountChanged());
  EXPECT_FALSE(pages.GetColCountChanged()) << "read once";
  EXPECT_DOUBLE_EQ(pages.GetPaginateWidth(), 200);
  EXPECT_TRUE(pages.DoColHeight(300)) << "a second column follows";
  EXPECT_DOUBLE_EQ(pages.GetColXOffs(), 250);
  pages.BeginCell(80);
  EXPECT_EQ(pages.GetPaginateWidth(), 80) << "a cell's width wins while it is laid out";
  pages.EndCell();
  EXPECT_FALSE(pages.DoColHeight(250)) << "no third column: back to the first";
  EXPECT_EQ(pages.CurrCol(), 0);
  EXPECT_DOUBLE_EQ(pages.GetSectBreakY(), (200 + 150) / 2.0 + 100);
  pages.BeforeDoingSectBreak(7);
  EXPECT_FALSE(pages.DoSectionBreak());
  EXPECT_EQ(pages.GetAndResetColsStartRow(), 0) << "only while a break is being done";
  pages.SetDoingSectBreak(true);
  EXPECT_EQ(pages.GetAndResetColsStartRow(), 7);
  EXPECT_EQ(pages.GetAndResetColsStartRow(), 0);
  pages.Clear();
  EXPECT_EQ(pages.GetCurrSEP(), d.MasterSEP.get());
  EXPECT_FALSE(pages.DoingSectBreak());
}

TEST(PageGraphics, APageHoldsListsOnlyForWhatWasAddedToIt) {
  // An export keeps every page record to its end: thousands of pages without a float, a note or
  // a table must not each carry empty lists.
  PagesDoc d;
  std::unique_ptr<TQuarnPhyPage> page;
  bool empty = false, nothingHit = false;
  const int64_t made = CountAllocations([&] {
    page = std::make_unique<TQuarnPhyPage>(d.Pages.get(), d.MasterSEP.get());
    const TQuarnPhyPage& read = *page;
    TQuarnLogPhyPosition pos;
    empty = read.GrInFront()->Empty() && read.GrBehind()->Empty() && read.TxtBoxInline()->Empty() &&
            read.Footnotes()->Empty() && read.GetFNotesHeight() == 0;
    nothingHit = !read.HitAreas()->Hit(5, 5) && !read.HitGraphic(5, 5) && !read.XYToLogPos(5, 5, pos);
    page->ClearTxtBoxInline();
  });
  EXPECT_EQ(made, 1) << "the page record alone";
  EXPECT_TRUE(empty);
  EXPECT_TRUE(nothingHit);

  TQuarnGraphicObj front, behind, box;
  front.SetWrap(agowInFront);
  behind.SetWrap(agowBehind);
  TQuarnFootnotesList notes;
  TQuarnFootnoteItem* note = notes.Add();
  page->AddGraphic(&front, d.LaidPara(u"anchor"));
  page->AddGraphic(&behind);
  page->AddTxtBoxInline(&box);
  page->AddFootnote(note);
  page->SetFNotesHeight(30);
  page->HitAreas()->AddByPaginate(ahatTable, 0, 0, 100, 100, nullptr);
  TQuarnPhyPage other(d.Pages.get(), d.MasterSEP.get());
  EXPECT_TRUE(other.GrInFront()->Empty() && other.Footnotes()->Empty()) << "another page's lists are its own";
  EXPECT_EQ(page->GrInFront()->Count(), 1);
  EXPECT_EQ(page->GrBehind()->Count(), 1);
  EXPECT_EQ(page->TxtBoxInline()->Count(), 1);
  EXPECT_EQ(page->Footnotes()->Count(), 1);
  EXPECT_EQ(page->GetFNotesHeight(), 30);
  EXPECT_NE(std::as_const(*page).HitAreas()->Hit(50, 50), nullptr);

  // Once painted for good the page lets go of its areas and scratch; its floats and notes stay.
  page->ReleasePaintedRows();
  EXPECT_EQ(std::as_const(*page).HitAreas()->Hit(50, 50), nullptr);
  EXPECT_TRUE(page->TxtBoxInline()->Empty());
  EXPECT_EQ(page->GrInFront()->Count(), 1);
  EXPECT_EQ(page->GrBehind()->Count(), 1);
  EXPECT_EQ(page->Footnotes()->Count(), 1);
  EXPECT_EQ(page->GetFNotesHeight(), 30);
}

// The values most pages leave at their defaults live in a record of their own: pagination sets
// them on every page, mostly to their defaults, and an export keeps every page to its end.
TEST(PageRareValues, DefaultsMakeNoRecordAndSetValuesRoundTrip) {
  PagesDoc d;
  std::unique_ptr<TQuarnPhyPage> page;
  const int64_t made = CountAllocations([&] {
    page = std::make_unique<TQuarnPhyPage>(d.Pages.get(), d.MasterSEP.get());
    // What pagination writes on a plain page.
    page->SetFirstHdrExHeight(-1), page->SetEvenHdrExHeight(-1);
    page->SetFirstFtrExHeight(-1), page->SetEvenFtrExHeight(-1);
    page->SetRepeatHeader(nullptr, 0, 0);
    page->SetPlacedFoot(0), page->SetPlacedFoot(-5), page->SetPlacedFoot(NaN);
    page->SetEndnoteSeparatorY(-1);
    page->SetFNotesHeight(20);
  });
  EXPECT_EQ(made, 1) << "the page record alone";
  EXPECT_FALSE(page->HasRareRecord());
  EXPECT_EQ(page->FirstHdrExHeight(), -1);
  EXPECT_EQ(page->EvenFtrExHeight(), -1);
  EXPECT_EQ(page->RepeatTable(), nullptr);
  EXPECT_EQ(page->RepeatRows(), 0);
  EXPECT_EQ(page->PlacedFoot(), 0);
  EXPECT_EQ(page->EndnoteSeparatorY(), -1);
  EXPECT_EQ(page->RawFNotesHeight(), 20);
  EXPECT_TRUE(page->EndnoteRows()->Empty());

  // Each value set away from its default is kept, also once the page is painted for good; a -0
  // and a NaN are values of their own.
  TQuarnTable* table = d.LaidTable(1, 1, {{u"header"}});
  TQuarnPhyRow endnoteRow;
  struct Case {
    const char* name;
    std::function<void(TQuarnPhyPage&)> set;
    std::function<bool(const TQuarnPhyPage&)> kept;
  } cases[] = {
      {"first header", [](auto& p) { p.SetFirstHdrExHeight(12); },
       [](auto& p) { return p.FirstHdrExHeight() == 12; }},
      {"even header", [](auto& p) { p.SetEvenHdrExHeight(-0.0); },
       [](auto& p) { return p.EvenHdrExHeight() == 0 && std::signbit(p.EvenHdrExHeight()); }},
      {"first footer", [](auto& p) { p.SetFirstFtrExHeight(NaN); },
       [](auto& p) { return std::isnan(p.FirstFtrExHeight()); }},
      {"even footer", [](auto& p) { p.SetEvenFtrExHeight(7); },
       [](auto& p) { return p.EvenFtrExHeight() == 7 && p.FooterExHeight() == 7; }},
      {"repeated header", [&](auto& p) { p.SetRepeatHeader(table, 2, 33); },
       [&](auto& p) { return p.RepeatTable() == table && p.RepeatRows() == 2 && p.RepeatHeight() == 33; }},
      {"placed foot", [](auto& p) { p.SetPlacedFoot(14); },
       [](auto& p) { return p.PlacedFoot() == 14 && p.PageExtra() == 14; }},
      {"endnote separator", [](auto& p) { p.SetEndnoteSeparatorY(0); },
       [](auto& p) { return p.EndnoteSeparatorY() == 0; }},
      {"notes height", [](auto& p) { p.SetFNotesHeight(0); },
       [](auto& p) { return p.RawFNotesHeight() == 0 && p.AbsAbsFNotesCY1() == p.AbsCY1(); }},
      {"endnote rows", [&](auto& p) { p.AddEndnoteRow(&endnoteRow); },
       [&](auto& p) { return p.EndnoteRows()->Count() == 1 && p.EndnoteRows()->First() == &endnoteRow; }},
  };
  for (const Case& c : cases) {
    TQuarnPhyPage p(d.Pages.get(), d.MasterSEP.get());
    p.SetIndex(1);
    p.SetAbsClient(0, 100, 500, 800);
    c.set(p);
    EXPECT_TRUE(c.kept(p)) << c.name;
    p.ReleasePaintedRows();
    EXPECT_TRUE(p.HasRareRecord()) << c.name;
    EXPECT_TRUE(c.kept(p)) << c.name << " after painting";
  }

  // A page whose record held only what painting lets go of gives the record back.
  page->HitAreas()->AddByPaginate(ahatTable, 0, 0, 100, 100, nullptr);
  TQuarnGraphicObj box;
  page->AddTxtBoxInline(&box);
  page->SetFirstHdrExHeight(5);
  page->SetFirstHdrExHeight(-1);
  ASSERT_TRUE(page->HasRareRecord());
  page->ReleasePaintedRows();
  EXPECT_FALSE(page->HasRareRecord());
  EXPECT_EQ(page->HitAreas()->ByPaginate().Count(), 0) << "areas made again on use";
}

TEST(PageGraphics, FrontGraphicsAreHitBeforeThoseBehind) {
  PagesDoc d;
  TQuarnPhyPage page(d.Pages.get(), d.MasterSEP.get());
  TQuarnGraphicObj behind, front, beside;
  // Placed on screen by the painter: all three over the same 100-pixel square.
  for (TQuarnGraphicObj* g : {&behind, &front, &beside})
    g->SetPixAbsX(10), g->SetPixAbsY(10), g->SetPixRotWidth(100), g->SetPixRotHeight(100);
  behind.SetWrap(agowBehind);
  front.SetWrap(agowInFront);
  beside.SetWrap(agow_ParaRight);
  for (TQuarnGraphicObj* g : {&behind, &front, &beside}) page.AddGraphic(g);
  EXPECT_EQ(page.GrBehind()->Count(), 1);
  EXPECT_EQ(page.GrInFront()->Count(), 1);
  const double x = 50, y = 50;
  EXPECT_EQ(page.HitGraphic(x, y), &front);
  front.SetPixAbsX(300);  // moved off the point: the one behind is hit
  EXPECT_EQ(page.HitGraphic(x, y), &behind);
  EXPECT_EQ(page.HitGraphic(NaN, y), nullptr);
  EXPECT_EQ(page.HitGraphic(500, y), nullptr);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// The painter moves pages on the canvas after pagination; look-ups by point follow every move.
TEST(PagePoints, LookUpsByPointFollowPagesMovedOnTheCanvas) {
  PagesDoc d;
  std::vector<TQuarnLogPara*> p;
  for (int i = 0; i < 4; ++i) p.push_back(d.LaidPara(u"text"));
  for (int i = 0; i < 4; ++i) d.PageOver(p[i], p[i]);
  TQuarnPhyPages& pages = *d.Pages;
  EXPECT_EQ(pages.FindPage(10.0, 2500.0), pages.GetItems(2));
  pages.GetItems(2)->SetAbs(0, 5000, 600, 5900);  // scrolled apart
  pages.GetItems(3)->SetAbs(0, 6000, 600, 6900);
  EXPECT_EQ(pages.FindPage(10.0, 2500.0), nullptr);
  EXPECT_EQ(pages.FindPage(10.0, 5100.0), pages.GetItems(2));
  pages.GetItems(1)->SetAbsClient(0, 3000, 600, 3900);
  pages.GetItems(1)->AssignClientY();
  EXPECT_EQ(pages.FindPage(10.0, 3500.0), pages.GetItems(1));
  pages.GetItems(0)->AssignCoords(pages.GetItems(1));
  pages.GetItems(0)->SetAbs(0, 0, 600, 900);
  TQuarnPhyPage loose(&pages, d.MasterSEP.get());  // not in the list: changes nothing there
  loose.SetAbs(0, 0, 600, 100000);
  EXPECT_EQ(pages.FindPage(10.0, 6500.0), pages.GetItems(3));
  pages.ClearFrom(3);
  EXPECT_EQ(pages.FindPage(10.0, 6500.0), nullptr);
  d.PageOver(p[3], p[3]);  // the new page 3 at 3000..3900 again
  EXPECT_EQ(pages.FindPage(10.0, 3100.0), pages.GetItems(1)) << "the earlier page that holds the y";
  PageInvariants(pages);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// Page numbers and section page counts over sections that restart their numbers and that do not;
// both are kept once found, and a page added to the last section counts it anew.
TEST(PageNumbers, CountBySectionAndFollowPagesAddedLater) {
  testing_support::PagesDoc d;
  TQuarnSEP roman(d.MasterSEP.get(), nullptr), going(d.MasterSEP.get(), nullptr);
  roman.SetPageNumberStart(4);
  roman.SetPageNumberFormat(2);  // lower roman
  // Pages: master, master, roman, roman, roman, going on (no start of its own).
  TQuarnSEP* seps[] = {d.MasterSEP.get(), d.MasterSEP.get(), &roman, &roman, &roman, &going};
  for (TQuarnSEP* s : seps) d.Pages->BeginPage(s, nullptr);
  const char16_t* want[] = {u"1", u"2", u"iv", u"v", u"vi", u"7"};
  const int32_t counts[] = {2, 2, 3, 3, 3, 1};
  // The last page first: the numbers before it are found on the way and kept.
  for (int32_t i = 5; i >= 0; --i) {
    EXPECT_EQ(QuarnPageNumberText(d.Pages->GetItems(i)), want[i]) << i;
    EXPECT_EQ(QuarnSectionPageCount(d.Pages->GetItems(i)), counts[i]) << i;
  }
  d.Pages->BeginPage(&going, nullptr);
  EXPECT_EQ(QuarnSectionPageCount(d.Pages->GetItems(5)), 2);
  EXPECT_EQ(QuarnPageNumberText(d.Pages->GetItems(6)), u"8");
  d.Pages->ClearFrom(6);
  EXPECT_EQ(QuarnSectionPageCount(d.Pages->GetItems(5)), 1);
  EXPECT_EQ(QuarnSectionPageCount(d.Pages->GetItems(2)), 3);
  d.Pages->Clear();  // before the sections go
}

}  // namespace
}  // namespace quarn

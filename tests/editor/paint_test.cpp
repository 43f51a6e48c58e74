// The painter over an editable document laid out by hand: which pages are painted, the layers of a
// page, headers and footers by page, footnotes under their separator, paragraph shading and
// borders, table cells (merged and split across pages), floats with text boxes and clipping.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "layout/paint_doc.h"
#include "layout/text_render.h"
#include "model/core/sys_options.h"
#include "model/graphics/graphics.h"
#include "model/platform/platform_classes.h"
#include "model/props/tap.h"
#include "model/text/tables.h"
#include "paint_fixture.h"

namespace quarn {
namespace {

using testing_support::PaintedDoc;

// A page sink that writes down what the painter tells it, page by page.
class RecordingSink : public TQuarnPageSink {
 public:
  TQuarnGDI* BeginPage(TQuarnPhyPage* APage) override {
    Log += u"begin " + Utf8ToUtf16(std::to_string(APage->Index())) + u"; ";
    return nullptr;
  }
  void EndPage(TQuarnPhyPage* APage, bool ALast) override {
    Log += u"end " + Utf8ToUtf16(std::to_string(APage->Index())) + (ALast ? u" last; " : u"; ");
  }
  void Close() override { Log += u"close"; }
  UString Log;
};

struct Painting : ::testing::Test, PaintedDoc {
  // Three pages of one paragraph each: "one", "two", "three".
  void ThreePages() {
    for (const char16_t* t : {u"one", u"two", u"three"}) Page(Doc.get(), {Doc->AppendPara(t)});
  }
};

TEST_F(Painting, PagesAreCentredAndStackedWithTheirGap) {
  ThreePages();
  Painter.CalcPagesScroll();
  // A 300 x 400 px page on a 400 px wide view: 50 px either side, 10 px gaps.
  for (int32_t i = 0; i < 3; ++i) {
    const TQuarnPhyPage* p = Doc->Pages()->GetItems(i);
    EXPECT_EQ(p->AbsX1(), 50);
    EXPECT_EQ(p->AbsY1(), 10 + 410.0 * i);
    EXPECT_EQ(p->AbsY2(), p->AbsY1() + 400);
    EXPECT_EQ(p->AbsCX1(), 70);
    EXPECT_EQ(p->AbsCX2(), 330);
    EXPECT_EQ(p->AbsCY1(), p->AbsY1() + 20);
  }
  // A view narrower than the page scrolls sideways instead.
  Screen = std::make_unique<TQuarnArea>(0, 0, 199, 599);
  Painter.SetScrArea(Screen.get());
  Painter.SetScrollX(30);
  Painter.SetScrollY(100);
  Painter.CalcPagesScroll();
  EXPECT_EQ(Doc->Pages()->GetItems(0)->AbsX1(), -30);
  EXPECT_EQ(Doc->Pages()->GetItems(1)->AbsY1(), 420 - 100);
}

TEST_F(Painting, SavedAreaIsOnePageAtTheOrigin) {
  Painter.CalcArea();
  const double width = Painter.Area()->Width();
  Painter.SaveArea(500, 700);
  EXPECT_EQ(Painter.Area()->X2(), 500);
  EXPECT_EQ(Painter.Area()->Y2(), 700);
  EXPECT_EQ(Painter.Area()->CX1(), 0);
  EXPECT_EQ(Painter.Area()->CY1(), 20);
  EXPECT_EQ(Painter.Area()->CY2(), 680);
  EXPECT_EQ(Screen->Y2(), 700) << "the view becomes the page";
  Painter.RestoreArea();
  EXPECT_EQ(Painter.Area()->Width(), width);
  EXPECT_EQ(Screen->Y2(), 1399);
}

TEST_F(Painting, OnScreenOnlyPagesInViewArePainted) {
  ThreePages();
  // Scrolled down so that only the second page (at 420 - 450 to 820 - 450) meets the view.
  Screen = std::make_unique<TQuarnArea>(0, 0, 399, 300);
  Painter.SetScrArea(Screen.get());
  Painter.SetScrollY(450);
  Paint();
  EXPECT_EQ(AllText(), u"two");
  EXPECT_EQ(Painter.PaintedPages(), 1);
  EXPECT_EQ(RectsIn(QuarnViewBackgroundColor).size(), 1u) << "the grey view behind the pages";
  EXPECT_FALSE(Doc->Repaint());
}

TEST_F(Painting, PrintingPaintsTheRangeIntoThePageSinkPageByPage) {
  for (const char16_t* t : {u"one", u"two", u"three", u"four"}) Page(Doc.get(), {Doc->AppendPara(t)});
  RecordingSink sink;
  Painter.SetPageSink(&sink);
  Painter.CalcPagesScroll();
  Painter.SetFirstPage(1);
  Painter.SetLastPage(2);
  G.BeginPrint(nullptr);
  G.ClearOps();
  Painter.PaintDoc();
  G.EndPrint();
  EXPECT_EQ(AllText(), u"twothree");
  EXPECT_EQ(sink.Log, u"begin 1; end 1; begin 2; end 2 last; close")
      << "each page begun and ended, the last one said";
  EXPECT_TRUE(RectsIn(QuarnViewBackgroundColor).empty()) << "no view background on paper";
  // Both printed pages are drawn at the first one's place.
  std::vector<const TQuarnGDITestOp*> t = Texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]->Args[1], t[1]->Args[1]);
}

TEST_F(Painting, HeadersFollowThePageKindAndStayAboveTheBody) {
  struct Case {
    bool first, even;
    const char16_t* expected;  // headers drawn on pages 0, 1, 2
  } cases[] = {
      {false, false, u"DDD"},
      {true, false, u"FDD"},
      {true, true, u"FED"},
      {false, true, u"DED"},
  };
  for (const Case& c : cases) {
    Doc->Clear();
    Doc->Pages()->Clear();
    TQuarnHeadersFooters* h = Doc->Headers();
    auto add = [&](TQuarnLogDocEditor* ADoc, const char16_t* AText) {
      ADoc->Pages()->Clear();
      Page(ADoc, {ADoc->AppendPara(AText)});
    };
    add(h->AddDefault(), u"D");
    if (c.first) add(h->AddFirst(), u"F");
    if (c.even) add(h->AddEven(), u"E");
    ThreePages();
    Paint();
    UString drawn;
    for (const TQuarnGDITestOp* op : Texts()) {
      if (op->Text.size() == 1) drawn += op->Text;
    }
    EXPECT_EQ(drawn, c.expected) << c.first << c.even;
    // The header's page ends at the body's client top, and its overflow is clipped there.
    const TQuarnGDITestOp* header = Texts()[0];
    EXPECT_TRUE(header->State.Clipped);
    EXPECT_EQ(header->State.ClipY2, Doc->Pages()->GetItems(0)->AbsCY1() + 1);
    EXPECT_LT(IndexOfText(drawn.substr(0, 1)), IndexOfText(u"one")) << "the header before the body";
    Doc->Headers()->Clear();
  }
}

TEST_F(Painting, FootnotesSitUnderTheSeparator) {
  TQuarnLogPara* body = Doc->AppendPara(u"text");
  TQuarnLogPara* note = Doc->AppendFootnote();
  note->AppendPlainText(u"note");
  TQuarnFootnoteItem* item = Doc->FootnotesList()->GetItems(0);
  item->CalcLimits();
  TQuarnPhyPage* page = Page(Doc.get(), {body});
  page->AddFootnote(item);
  page->SetFNotesHeight(60);
  TQuarnLogDocEditor* notes = Doc->Footnotes();
  double y = 20;  // the notes start below the room of their separator
  for (TQuarnLogParaItem* it : *notes->Paras()) Lay(it->AsPara(), 260, y, 0);
  Paint();
  const TQuarnPhyPage* p = Doc->Pages()->GetItems(0);
  const double notesTop = p->AbsCY2() - 60;
  // The separator: 150 pt long, 1 pt thick, 10 pt below the top of the notes area.
  const TQuarnGDITestOp* sep = nullptr;
  for (const TQuarnGDITestOp* op : G.OpsNamed("MoveToF")) {
    if (op->State.PenColor == 0) sep = op;
  }
  ASSERT_NE(sep, nullptr);
  EXPECT_EQ(sep->Args[0], 70);
  EXPECT_EQ(sep->Args[1], notesTop + 10);
  const TQuarnGDITestOp* end = G.OpsNamed("LineToF").back();
  EXPECT_EQ(end->Args[2], 70 + 150 + 1);
  // The note's text is drawn below the separator, after the body.
  const int32_t at = IndexOfText(u"note");
  ASSERT_GE(at, 0);
  EXPECT_GT(at, IndexOfText(u"text"));
  EXPECT_GT(G.Ops()[size_t(at)].Args[1], notesTop + 10);
}

TEST_F(Painting, WebLayoutShowsNeitherHeaderNorItsMarginGuides) {
  Page(Doc.get(), {Doc->AppendPara(u"one")});
  TQuarnLogDocEditor* header = Doc->Headers()->AddDefault();
  Page(header, {header->AppendPara(u"head")});
  Painter.SetShowMargins(true);
  // The web page takes the view's width and height from the document options.
  Doc->DOP()->SetScreenWidth(300);
  Doc->DOP()->SetWebHeight(400);
  for (bool web : {false, true}) {
    Doc->DOP()->SetWebLayout(web);
    Paint();
    int32_t guides = 0;
    for (const TQuarnGDITestOp* op : G.OpsNamed("LineF"))
      guides += op->State.PenColor == QuarnMarginGuideColor;
    EXPECT_EQ(guides, web ? 4 : 6) << web;
    EXPECT_EQ(IndexOfText(u"head") >= 0, !web) << "a web page shows no header";
  }
}

TEST_F(Painting, ClippingEndsWhenDrawingFails) {
  // A surface whose text output fails part way through a page.
  struct FailingGDI : TQuarnGDITest {
    FailingGDI() : TQuarnGDITest(72) {}
    void TextOutF(double, double, const UString& AText) override {
      if (AText == u"boom") throw std::runtime_error("surface lost");
    }
  } failing;
  failing.SetSize(400, 900);
  Page(Doc.get(), {Doc->AppendPara(u"boom")});
  Painter.SetGDI(&failing);
  Painter.CalcPagesScroll();
  EXPECT_THROW(Painter.PaintDoc(), std::runtime_error);
  EXPECT_EQ(failing.CountOps("BeginClip"), 1);
  EXPECT_EQ(failing.CountOps("EndClip"), 1);
  EXPECT_FALSE(failing.State().Clipped);
}

TEST_F(Painting, SurfaceOptionsReachTheRowDrawer) {
  Page(Doc.get(), {Doc->AppendPara(u"ab")});
  TQuarnSysOptions options;
  options.SetShowParagraphMarks(true);
  Paint();
  EXPECT_EQ(AllText(), u"ab") << "no options on the surface: no marks";
  G.SetSysOptions(&options);
  Paint();
  EXPECT_EQ(AllText(), u"ab\u00B6");
}

// Painting only reads the paragraphs' properties: with changes tracked, a property list made on
// the way would record itself as a formatting change of the paragraph.
TEST_F(Painting, PaintingATrackedDocumentMarksNoParagraphAsChanged) {
  TQuarnLogPara* a = Doc->AppendPara(u"first paragraph");
  TQuarnLogPara* b = Doc->AppendPara(u"second");
  ASSERT_EQ(a->OwnPAPX(), nullptr);
  ASSERT_EQ(b->OwnPAPX(), nullptr);
  Page(Doc.get(), {a, b});
  Doc->Revision()->SetTrackChanges(true);
  Paint();
  EXPECT_EQ(AllText(), u"first paragraphsecond");
  EXPECT_EQ(a->OwnPAPX(), nullptr);
  EXPECT_EQ(b->OwnPAPX(), nullptr);
}

// --- paragraph shading and borders --------------------------------------------------------------------

TEST_F(Painting, ShadedParagraphsJoinUntilABorderBreaksTheChain) {
  const uint32_t shade = 0xDDEEFF;
  TQuarnLogPara* a = Doc->AppendPara(u"a");
  TQuarnLogPara* b = Doc->AppendPara(u"b");
  TQuarnLogPara* c = Doc->AppendPara(u"c");
  TQuarnLogPara* d = Doc->AppendPara(u"d");
  for (TQuarnLogPara* p : {a, b, c, d}) p->PAPX()->SetColor(shade);
  TQuarnDocPropBorders top(true, true);
  top.AddTop()->SetVals(1, 0, stbSingle, 0);
  c->PAPX()->Assign(&top);
  Page(Doc.get(), {a, b, c, d});
  // Space between the paragraphs shows the joining.
  Paint();
  std::vector<const TQuarnGDITestOp*> boxes = RectsIn(shade);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[1]->Args[1], boxes[0]->Args[3] + 1) << "b continues a's block";
  // c's top line (one pixel) is drawn where b's block ends and c's fill begins right below it.
  EXPECT_EQ(boxes[2]->Args[1], boxes[1]->Args[3] + 2) << "c's shading still joins b";
  const double cTop = Doc->Pages()->GetItems(0)->AbsCY1() + c->Rows()->First()->Y1();
  EXPECT_EQ(boxes[3]->Args[1], cTop + 12) << "after c's top border d starts its own block";
}

TEST_F(Painting, ParagraphBordersStandOutsideTheirSpaceAndIndents) {
  TQuarnLogPara* p = Doc->AppendPara(u"boxed");
  p->PAPX()->SetIndentLeft(10);
  p->PAPX()->SetIndentRight(5);
  TQuarnDocPropBorders sides(true, true);
  sides.AddLeft()->SetVals(2, 0x0000F1, stbSingle, 3);
  sides.AddRight()->SetVals(2, 0x0000F2, stbSingle, 3);
  sides.AddTop()->SetVals(1, 0x0000F3, stbSingle, 2);
  sides.AddBottom()->SetVals(1, 0x0000F4, stbSingle, 2);
  p->PAPX()->Assign(&sides);
  Page(Doc.get(), {p});
  Paint();
  EXPECT_EQ(RectsIn(0xFFFFFF).size(), 1u) << "the white page only: a paragraph without colour is not shaded";
  // The text area runs from x 70 to 330; the paragraph's one row from y 30 to 42.
  // A line wider than a pixel is a band filled without an outline, which would widen it by the pen.
  auto rect = [&](uint32_t AColor) {
    std::vector<const TQuarnGDITestOp*> r;
    for (const TQuarnGDITestOp* op : G.OpsNamed("FillRectF"))
      if (op->State.BrushColor == AColor) r.push_back(op);
    return r.size() == 1 && RectsIn(AColor).empty() ? r[0]->Args : std::vector<double>{};
  };
  EXPECT_EQ(rect(0x0000F1), (std::vector<double>{75, 27, 77, 45})) << "left: indent, less space and width";
  EXPECT_EQ(rect(0x0000F2), (std::vector<double>{328, 27, 330, 45}))
      << "right: past the space, less the indent";
  auto line = [&](uint32_t AColor) {
    for (const TQuarnGDITestOp* op : G.OpsNamed("LineToF")) {
      if (op->State.PenColor == AColor) return op->Args;
    }
    return std::vector<double>{};
  };
  EXPECT_EQ(line(0x0000F3), (std::vector<double>{75, 27, 331, 27}));
  EXPECT_EQ(line(0x0000F4), (std::vector<double>{75, 45, 331, 45}));
}

// --- tables ----------------------------------------------------------------------------------------

TEST_F(Painting, VerticallyMergedCellIsOneBox) {
  TQuarnTable* t = Doc->Paras()->AddTable(2, 3);
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 2; ++c) {
      TQuarnTableCell* cell = t->Rows()->Items(r)->GetCells(c);
      cell->Paras()->GetParas(0)->AppendPlainText(u"x");
      cell->SetFillColor(0x00FF00);
      TQuarnDocPropBorders* b = cell->Props()->Borders();
      for (TQuarnDocPropBorder* side : {b->AddLeft(), b->AddTop(), b->AddRight(), b->AddBottom()})
        side->SetVals(1, 0x0000FF, stbSingle, 0);
    }
  }
  t->Rows()->Items(0)->GetCells(0)->SetMergedRoot(true);
  t->Rows()->Items(1)->GetCells(0)->SetMerged(true);
  t->Rows()->Items(2)->GetCells(0)->SetMerged(true);
  t->Rows()->Items(2)->GetCells(0)->SetMergedLast(true);
  Page(Doc.get(), {t});
  Paint();
  // Fills: the merged column once, the other column in every row.
  std::vector<const TQuarnGDITestOp*> fills = RectsIn(0x00FF00);
  int32_t left = 0;
  for (const TQuarnGDITestOp* f : fills) left += f->Args[0] < 70 + 100;
  EXPECT_EQ(left, 1);
  EXPECT_EQ(fills.size(), 4u);
  // Horizontal borders of the merged column: its top on row 0 and its bottom on row 2 only.
  const double x = 70;
  std::vector<double> ys;
  for (const TQuarnGDITestOp* op : G.OpsNamed("LineToF")) {
    const bool horizontal = op->Args[1] == op->Args[3];
    if (horizontal && op->Args[0] <= x + 1 && op->State.PenColor == 0x0000FF) ys.push_back(op->Args[1]);
  }
  const double top = Doc->Pages()->GetItems(0)->AbsCY1();
  EXPECT_EQ(ys,
            (std::vector<double>{top + t->Rows()->Items(0)->PixY1(), top + t->Rows()->Items(2)->PixY2()}));
}

TEST_F(Painting, ShadingOfACellsFirstParagraphLiesOnTheCellFill) {
  TQuarnTable* t = Doc->Paras()->AddTable(1, 1);
  TQuarnTableCell* cell = t->Rows()->Items(0)->GetCells(0);
  cell->SetFillColor(0x00FF00);
  TQuarnLogPara* p = cell->Paras()->GetParas(0);
  p->AppendPlainText(u"shaded");
  p->PAPX()->SetColor(0xDDEEFF);
  Page(Doc.get(), {t});
  Paint();
  auto first = [&](uint32_t AColor) {
    for (size_t i = 0; i < G.Ops().size(); ++i) {
      if (G.Ops()[i].Name == "RectangleF" && G.Ops()[i].State.BrushColor == AColor) return int(i);
    }
    return -1;
  };
  ASSERT_GE(first(0x00FF00), 0);
  EXPECT_GT(first(0xDDEEFF), first(0x00FF00));
}

TEST_F(Painting, TableHandlesAreBoxesAtThePaintOrigin) {
  TQuarnPhyPage* page = Page(Doc.get(), {Doc->AppendPara(u"x")});
  page->HitAreas()->AddByPaginate(ahatTableSize, 100, 50, 107, 57, nullptr);
  page->HitAreas()->AddByPaginate(ahatTableSelect, 0, 0, 7, 7, nullptr);
  page->HitAreas()->AddByPaginate(ahatTable, 0, 0, 200, 100, nullptr);
  Paint();
  std::vector<const TQuarnGDITestOp*> boxes = RectsIn(0xFFFFFF);
  ASSERT_EQ(boxes.size(), 3u) << "the page and the two handles, not the table's own area";
  EXPECT_EQ(boxes[1]->Args, (std::vector<double>{170, 80, 177, 87}));
  EXPECT_EQ(boxes[1]->State.PenColor, 0u);
  EXPECT_EQ(boxes[2]->Args, (std::vector<double>{70, 30, 77, 37}));
  EXPECT_EQ(G.CountOps("LineF"), 2) << "the select handle is crossed";
}

TEST_F(Painting, TextBoxTextFollowsItsVerticalAlignment) {
  TQuarnLogPara* p = Doc->AppendPara(u"anchor");
  TQuarnGraphicShape* shape = p->AddTextBox();
  shape->SetWrap(agowInFront);
  shape->SetWidth(100);
  shape->SetHeight(100);
  TQuarnGrTextBox* tb = shape->TextBox();
  for (auto set : {&TQuarnGrTextBox::SetMargLeft, &TQuarnGrTextBox::SetMargTop,
                   &TQuarnGrTextBox::SetMargRight, &TQuarnGrTextBox::SetMargBottom})
    (tb->*set)(0);
  auto* box = static_cast<TQuarnLogDocEditor*>(tb->Owner());
  Page(box, {box->AppendPara(u"boxed")}, 80);
  Page(Doc.get(), {p});
  // One row of 12 px in a box 100 px high: its top moves down by 0, 44 or 88.
  const struct {
    TQuarnTextBoxVertAlign align;
    double shift;
  } cases[] = {{atbvaTop, 0}, {atbvaCenter, 44}, {atbvaBottom, 88}};
  for (const auto& c : cases) {
    tb->SetVertAlign(c.align);
    Paint();
    const int32_t at = IndexOfText(u"boxed");
    ASSERT_GE(at, 0);
    EXPECT_EQ(G.Ops()[size_t(at)].Args[1], tb->PixY1() + c.shift + 9) << int(c.align);
    EXPECT_EQ(tb->PixY2() - tb->PixY1(), 100);
  }
}

TEST_F(Painting, ATextBoxClipsToItselfAndGivesThePageClipBack) {
  TQuarnLogPara* p = Doc->AppendPara(u"anchor");
  TQuarnGraphicShape* shape = p->AddTextBox();
  shape->SetWrap(agowInFront);
  shape->SetWidth(100);
  shape->SetHeight(40);
  auto* box = static_cast<TQuarnLogDocEditor*>(shape->TextBox()->Owner());
  Page(box, {box->AppendPara(u"boxed")}, 80);
  TQuarnPhyPage* page = Page(Doc.get(), {p});
  page->HitAreas()->AddByPaginate(ahatTableSize, 0, 0, 7, 7, nullptr);  // drawn after the box
  Paint();
  const TQuarnGrTextBox* tb = shape->TextBox();
  const TQuarnGDITestState& inBox = G.Ops()[size_t(IndexOfText(u"boxed"))].State;
  EXPECT_TRUE(inBox.Clipped);
  EXPECT_EQ(inBox.ClipX1, tb->PixX1());
  EXPECT_EQ(inBox.ClipY2, tb->PixY2());
  const TQuarnGDITestState& after = RectsIn(0xFFFFFF).back()->State;
  EXPECT_TRUE(after.Clipped) << "the page is still clipped after the box";
  EXPECT_EQ(after.ClipX1, page->AbsX1());
  EXPECT_EQ(after.ClipY2, page->AbsY2());
  EXPECT_FALSE(G.State().Clipped) << "and nothing is clipped once the page is done";
}

TEST_F(Painting, RowSplitAcrossPagesIsDrawnOnBoth) {
  TQuarnTable* t = Doc->Paras()->AddTable(1, 1);
  TQuarnTableCell* cell = t->Rows()->Items(0)->GetCells(0);
  cell->SetFillColor(0x00FF00);
  TQuarnLogPara* p1 = cell->Paras()->GetParas(0);
  p1->AppendPlainText(u"top");
  TQuarnLogPara* p2 = cell->Paras()->AppendPara();
  p2->AppendPlainText(u"bottom");
  // The row's first paragraph ends page 0, its second starts page 1.
  Page(Doc.get(), {p1});
  Page(Doc.get(), {p2});
  t->Rows()->Items(0)->SetPixY1(100);
  t->Rows()->Items(0)->SetPixY2(30);
  cell->SetPixX1(0);
  cell->SetPixX2(100);
  Paint();
  std::vector<const TQuarnGDITestOp*> fills = RectsIn(0x00FF00);
  ASSERT_EQ(fills.size(), 2u) << "the cell on both pages";
  const TQuarnPhyPage* a = Doc->Pages()->GetItems(0);
  const TQuarnPhyPage* b = Doc->Pages()->GetItems(1);
  EXPECT_EQ(fills[0]->Args[1], a->AbsCY1() + 100);
  // The cell draws no bottom line, so its fill reaches the bottom of its part on each page.
  EXPECT_EQ(fills[0]->Args[3], a->AbsCY2()) << "down to the client bottom of the first page";
  EXPECT_EQ(fills[1]->Args[1], b->AbsCY1());
  EXPECT_EQ(fills[1]->Args[3], b->AbsCY1() + 30) << "from the client top of the second";
}

// --- floats --------------------------------------------------------------------------------------

TEST_F(Painting, FloatingTextBoxIsDrawnOnceBelowTheHeaderRoom) {
  TQuarnLogPara* p = Doc->AppendPara(u"anchor");
  TQuarnGraphicShape* shape = p->AddTextBox();
  shape->SetWrap(agowInFront);
  shape->SetWidth(100);
  shape->SetHeight(40);
  auto* box = static_cast<TQuarnLogDocEditor*>(shape->TextBox()->Owner());
  box->AppendPara(u"boxed");
  TQuarnPhyPage* page = Page(Doc.get(), {p});
  page->SetDefHdrExHeight(30);
  Page(box, {box->Paras()->GetParas(box->Paras()->Count() - 1)}, 80);
  Paint();
  EXPECT_EQ(G.CountOps("DrawGraphic"), 1);
  int32_t drawn = 0;
  for (const TQuarnGDITestOp* op : Texts()) drawn += op->Text == u"boxed";
  EXPECT_EQ(drawn, 1) << "the box's text once";
  // Placed by the page (below its 30 px header room), not a second time by the paragraph.
  const TQuarnGDITestOp* g = G.OpsNamed("DrawGraphic")[0];
  const double expectedTop = page->AbsY1() + G.PtToPixYF(shape->CalcPosTop());
  EXPECT_EQ(g->Args[1], expectedTop);
}

}  // namespace
}  // namespace quarn

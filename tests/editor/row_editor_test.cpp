// The caret's row editor on rows paginated on the test surface (12 pt at 72 ppi: characters 6 px,
// spaces 3): positions to x and back, the remembered column, and the agreement of every caret x
// with where the row drawer draws the same character.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/paginate_doc_fixture.h"
#include "editor/row_editor.h"
#include "layout/log_phy_position.h"
#include "layout/row_x.h"
#include "layout/text_print.h"
#include "model/core/sys_options.h"
#include "model/graphics/graphics.h"
#include "model/props/pap.h"
#include "model/text/log_selection.h"
#include "model/text/root_data.h"

namespace quarn {
namespace {

using testing_support::PaginatedDoc;

class RowEditor : public PaginatedDoc {
 protected:
  RowEditor() {
    doc->SEP()->SetPageWidth(400);
    doc->SEP()->SetPageHeight(800);
    doc->ParaManager()->SetPPIX(72);
    doc->ParaManager()->SetPPIY(72);
    doc->DOP()->SetTabWidth(36);
  }
  // A new paragraph that takes none of the previous one's alignment, direction or indents.
  TQuarnLogPara* Para(const UString& AText) {
    TQuarnLogPara* p = doc->AppendPara();
    p->PAPX()->SetAlignment(oqptaLeft);
    p->PAPX()->SetRTL(false);
    p->PAPX()->SetIndentLeft(0);
    p->PAPX()->SetIndentFirstLine(0);
    p->PAPX()->SetIndentHanging(0);
    // An empty paragraph holds an empty text run, as a new document's does.
    p->AppendTextUncond(nullptr, AText);
    return p;
  }
  // An inline 24 x 12 pt rectangle at the end of APara.
  static void AppendBox(TQuarnLogPara* APara) {
    auto* g = new TQuarnGraphicRectangle();
    g->SetWidth(24);
    g->SetHeight(12);
    g->Precalc();
    APara->AppendCharRun(new TQuarnCharRunGraphic(APara->Runs(), g));
  }
  // Measures the row holding APara's position ACharPos.
  void Measure(TQuarnLogPara* APara, int32_t ACharPos) {
    pos.Assign(APara, ACharPos);
    ed.RowChanged(&pos);
  }

  TQuarnLogPhyPosition pos;
  TQuarnCaretRowEditor ed{&gdi, doc->MasterCHP(), &area};
};

// Where the drawer puts each drawn character of one row, in drawing order, and where it draws
// inline objects. Leaders (runs of '.', '-' or '_') are left out: the corpus writes none.
struct DrawnRow {
  std::vector<std::pair<UChar, double>> chars;
  std::vector<double> objects;
};

DrawnRow DrawRow(TQuarnGDITest& AGDI, TQuarnTextPrint& APrint, TQuarnPhyRow* ARow, double ALeft) {
  AGDI.ClearOps();
  APrint.PrintRow(nullptr, nullptr, ARow, ALeft, 100, TQuarnRowX::AlignWidth(&AGDI, ARow));
  DrawnRow d;
  for (const TQuarnGDITestOp& op : AGDI.Ops()) {
    if (op.Name == "DrawGraphic") d.objects.push_back(op.Args[0] - ALeft);
    if (op.Name != "TextOutF") continue;
    if (op.Text.find_first_not_of(op.Text[0]) == UString::npos &&
        (op.Text[0] == u'.' || op.Text[0] == u'-' || op.Text[0] == u'_'))
      continue;
    const double em = op.State.FontSize * AGDI.PixelsPerInchX() / 72.0;
    double x = op.X - ALeft;
    for (UChar c : op.Text) {
      d.chars.emplace_back(c, x);
      x += c == u' ' ? em / 4 + op.State.JustifyExtra : c == u'\x0B' ? 0 : em / 2;
    }
  }
  return d;
}

TEST_F(RowEditor, EveryCaretXIsWhereTheDrawerDrawsItsCharacter) {
  // Tabs of each alignment, with leaders.
  TQuarnLogPara* tabs = Para(u"ab");
  tabs->AppendTab();
  tabs->AppendPlainText(u"left");
  tabs->AppendTab();
  tabs->AppendPlainText(u"mid");
  tabs->AppendTab();
  tabs->AppendPlainText(u"right");
  tabs->AppendTab();
  tabs->AppendPlainText(u"12,5");
  tabs->AddTabStops()->Add(60, atsaLeft, atslDot);
  tabs->AddTabStops()->Add(140, atsaCenter, atslNone);
  tabs->AddTabStops()->Add(250, atsaRight, atslHyphen);
  tabs->AddTabStops()->Add(330, atsaDecimal, atslUnderscore);
  // An indented paragraph whose tabs lie on its second row too.
  TQuarnLogPara* indented = Para(u"indent");
  indented->PAPX()->SetIndentLeft(30);
  indented->PAPX()->SetIndentFirstLine(12);
  for (int i = 0; i < 6; ++i) {
    indented->AppendTab();
    indented->AppendPlainText(u"word word");
  }
  // A hanging first row whose first tab goes to the indent.
  TQuarnLogPara* hanging = Para(u"1");
  hanging->PAPX()->SetIndentLeft(36);
  hanging->PAPX()->SetIndentHanging(36);
  hanging->AppendTab();
  hanging->AppendPlainText(u"hanging text");
  // Centred and right-aligned rows, with a tab.
  TQuarnLogPara* centred = Para(u"centre");
  centred->AppendTab();
  centred->AppendPlainText(u"after");
  centred->PAPX()->SetAlignment(oqptaCenter);
  Para(u"right aligned")->PAPX()->SetAlignment(oqptaRight);
  // A justified paragraph of several rows.
  TQuarnLogPara* justified = Para(
      u"justified rows spread their spaces so that every full row reaches the right margin of the page "
      u"and the last row keeps its natural spacing");
  justified->PAPX()->SetAlignment(oqptaJustify);
  // Small capitals over justified rows: their lower-case letters are drawn as smaller capitals.
  TQuarnLogPara* smallCaps = Para(u"Plain then ");
  TQuarnCHPX sc(doc->MasterCHP());
  sc.SetSmallCaps(true);
  smallCaps->AppendTextUncond(
      &sc,
      u"Small Capitals keep the Capitals of the Text at their full size and show every other Letter smaller");
  smallCaps->PAPX()->SetAlignment(oqptaJustify);
  // Right-to-left rows, mirrored.
  Para(u"mirrored left")->PAPX()->SetRTL(true);
  TQuarnLogPara* rtlRight = Para(u"mirrored right");
  rtlRight->PAPX()->SetRTL(true);
  rtlRight->PAPX()->SetAlignment(oqptaRight);
  // Inline objects and form-field markers, which show text but hold no position.
  TQuarnLogPara* objects = Para(u"box ");
  AppendBox(objects);
  objects->AppendPlainText(u" then");
  objects->AppendFormFieldCheckBox(u"tick", true);
  objects->AppendPlainText(u"checked");
  // A centred paragraph in a table cell.
  TQuarnTable* t = doc->Paras()->AddTable(2, 1);
  TQuarnLogPara* inCell = t->GetCells(1, 0)->Paras()->GetParas(0);
  inCell->AppendPlainText(u"cell");
  inCell->PAPX()->SetAlignment(oqptaCenter);
  Layout();

  TQuarnSysOptions options;
  TQuarnLogSelections selections;
  TQuarnTextPrint print(&gdi, doc->DOP(), &options);
  print._BeginPrinting(&selections, doc->MasterCHP());
  int rows = 0;
  auto check = [&](TQuarnLogPara* APara) {
    for (int32_t r = 0; r < APara->Rows()->Count(); ++r) {
      SCOPED_TRACE(testing::Message() << S(APara->GetText()) << " row " << r);
      TQuarnPhyRow* row = APara->Rows()->GetItems(r);
      Measure(APara, row->LogPos1());
      const DrawnRow drawn = DrawRow(gdi, print, row, 17);
      size_t next = 0, object = 0;
      for (int32_t i = 1; i + 1 < ed.Count(); ++i) {
        const TQuarnPhyCharData& e = ed.GetChar(i);
        if (e.C == 9) continue;
        if (e.C == 8) {
          ASSERT_LT(object, drawn.objects.size());
          EXPECT_DOUBLE_EQ(e.X, drawn.objects[object++]);
          continue;
        }
        // Skip what the drawer shows without a position of its own: the check box's spaces, which
        // a space of the field's result would otherwise be paired with. Small capitals draw a
        // lower-case letter as a capital.
        auto other = [&](const std::pair<UChar, double>& ADrawn) {
          return (ADrawn.first != e.C && ADrawn.first != UpCase(e.C)) ||
                 (e.C == u' ' && std::fabs(ADrawn.second - e.X) > 1e-9);
        };
        while (next < drawn.chars.size() && other(drawn.chars[next])) ++next;
        ASSERT_LT(next, drawn.chars.size()) << "entry " << i << " not drawn";
        EXPECT_NEAR(e.X, drawn.chars[next].second, 1e-9) << "entry " << i;
        ++next;
      }
      ++rows;
    }
  };
  for (TQuarnLogPara* p : {tabs, indented, hanging, centred, justified, smallCaps, objects, inCell}) check(p);
  for (TQuarnLogParaItem* item : *doc->Paras())
    if (item->Type_() == alptPara) check(item->AsPara());
  EXPECT_GT(justified->Rows()->Count(), 1);
  EXPECT_GT(justified->Rows()->GetItems(0)->BreakCharExtra(), 0) << "the corpus holds a justified row";
  EXPECT_GT(smallCaps->Rows()->Count(), 1);
  EXPECT_GT(rows, 15);
}

TEST_F(RowEditor, TabsAreMappedFromTheRowsOwnStart) {
  // A centred row with a left tab at 36 pt: the text after it starts 36 px after the row's start,
  // as the line breaker measured it, not at the stop measured from the page.
  TQuarnLogPara* p = Para(u"ab");
  p->AppendTab();
  p->AppendPlainText(u"cd");
  p->AddTabStops()->Add(36, atsaLeft);
  p->PAPX()->SetAlignment(oqptaCenter);
  Layout();
  Measure(p, 1);
  const double start = ed.GetChar(1).X;
  EXPECT_DOUBLE_EQ(start, 380 / 2.0 - p->Rows()->GetItems(0)->Width() / 2);
  EXPECT_DOUBLE_EQ(ed.GetChar(4).X, start + 36);
  EXPECT_EQ(ed.GetChar(3).C, 9);
  EXPECT_DOUBLE_EQ(ed.GetChar(3).Width, 36 - 12);
}

TEST_F(RowEditor, ClicksFindTheNearestPosition) {
  TQuarnLogPara* indented = Para(u"abc");  // characters at 30, 36, 42; the row ends at 48
  indented->PAPX()->SetIndentLeft(30);
  TQuarnLogPara* boxed = Para(u"a");  // 'a' 0..6, the box 6..30, 'b' 30..36
  AppendBox(boxed);
  boxed->AppendPlainText(u"b");
  Layout();
  struct Case {
    TQuarnLogPara* para;
    double x;
    int32_t expected;
    const char* what;
  } cases[] = {
      {indented, -5, 1, "left of the row"},
      {indented, 10, 1, "in the left indent, before the first character"},
      {indented, 32, 1, "left half of the first character"},
      {indented, 34, 2, "right half of the first character"},
      {indented, 47, 4, "right half of the last character"},
      {indented, 1000, 4, "right of the row"},
      {indented, std::numeric_limits<double>::quiet_NaN(), 1, "not a number"},
      {indented, 2147483648.0, 4, "far right"},
      {boxed, 8, 2, "left part of an inline object"},
      {boxed, 28, 2, "right part of an inline object: still the object"},
      {boxed, 35, 4, "right half of the character after it"},
  };
  for (const Case& c : cases) {
    Measure(c.para, 1);
    EXPECT_EQ(ed.XToRelCharPos(c.x), c.expected) << c.what;
  }
}

TEST_F(RowEditor, AnEmptyRowHasTheStartAndEndEntriesOnly) {
  TQuarnLogPara* empty = Para(u"");
  TQuarnLogPara* centred = Para(u"");
  centred->PAPX()->SetAlignment(oqptaCenter);
  Layout();
  for (auto [p, x] : {std::pair{empty, 0.0}, std::pair{centred, 190.0}}) {
    Measure(p, 1);
    ASSERT_EQ(p->Rows()->Count(), 1);
    ASSERT_EQ(ed.Count(), 2);
    EXPECT_DOUBLE_EQ(ed.CaretX(), x);
    EXPECT_EQ(ed.XToRelCharPos(500), 1);
  }
  // A paragraph never paginated measures as an empty row too, instead of raising.
  TQuarnLogPara* fresh = Para(u"not laid out");
  Measure(fresh, 3);
  EXPECT_EQ(ed.Count(), 2);
  EXPECT_DOUBLE_EQ(ed.CaretX(), 0);
}

TEST_F(RowEditor, TheCaretKeepsItsColumnThroughShortRows) {
  doc->MasterCHP()->SetSize(13);  // 6.5-pixel characters
  TQuarnLogPara* longRow = Para(u"a long first row");
  TQuarnLogPara* shortRow = Para(u"ab");
  Layout();
  TQuarnCaretLogPhyPosition* caret = doc->CaretPos();
  caret->Assign(longRow, 2);
  ed.RowChanged(caret);
  EXPECT_DOUBLE_EQ(ed.CaretX(), 6.5);
  ed.SaveX();
  EXPECT_DOUBLE_EQ(ed.PrevCaretX(), 6) << "whole pixels, halves to even";
  ed.SaveX(6.5);
  EXPECT_DOUBLE_EQ(ed.PrevCaretX(), 6.5);
  ed.SaveX(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(ed.PrevCaretX(), 6.5) << "not a number leaves the column";

  caret->Assign(longRow, 11);
  ed.RowChanged(caret);
  ed.SaveX();
  const double column = ed.PrevCaretX();
  caret->Assign(shortRow, 1);
  ed.RowChanged(caret);
  ed.RestoreX();
  EXPECT_EQ(caret->CharPos(), 3) << "the end of the short row";
  ed.RowChanged(caret);
  EXPECT_TRUE(ed.IsEOL());
  caret->Assign(longRow, 1);
  ed.RowChanged(caret);
  EXPECT_EQ(ed.MatchPrevCP(), 11);
  ed.RestoreX();
  EXPECT_EQ(caret->CharPos(), 11);
  ed.RowChanged(caret);
  EXPECT_NEAR(ed.CaretX(), column, 3.25);
  EXPECT_TRUE(ed.Equal(longRow, 0));
  EXPECT_FALSE(ed.Equal(shortRow, 0));

  const TQuarnPhyRow* row = longRow->Rows()->GetItems(0);
  EXPECT_DOUBLE_EQ(ed.CaretY(), double(row->Y()) + row->Descent());
  EXPECT_DOUBLE_EQ(ed.CaretH(), double(row->Ascent()) + row->Descent());
  EXPECT_DOUBLE_EQ(ed.CharPosToX(3), 9.75);
  EXPECT_DOUBLE_EQ(ed.CharPosToX(999), 0);
}

TEST_F(RowEditor, MixedDirectionRowsPlaceTheCaretWhereTheCharactersAreDrawn) {
  // A right-to-left paragraph "אבג def הוז": characters 6 px, spaces 3, the row 60 px wide and
  // mirrored to the right of the 380-pixel text area, so it runs from 320 to 380. Drawn left to
  // right: " הוז" reversed (320..341), "def" (341..359), "אבג " reversed (359..380).
  TQuarnLogPara* p = Para(u"אבג def הוז");
  p->PAPX()->SetRTL(true);
  // A paragraph without a direction of its own that opens with English: "ab " (0..15), "אבג"
  // reversed (15..33), " cd" (33..48).
  TQuarnLogPara* ltr = Para(u"ab אבג cd");
  Layout();
  struct Caret {
    TQuarnLogPara* para;
    int32_t pos;
    double x;
    const char* what;
  } carets[] = {
      {p, 1, 380, "before the first Hebrew letter: its right edge"},
      {p, 2, 374, "between two Hebrew letters"},
      {p, 4, 362, "before the space that ends the first Hebrew word"},
      {p, 5, 341, "before the embedded English word: its left edge"},
      {p, 7, 353, "inside the English word"},
      {p, 9, 338, "before the last word's first letter"},
      {p, 12, 320, "the row's end: the left edge of its last letter"},
      {ltr, 1, 0, "a left-to-right row starts at its left"},
      {ltr, 4, 33, "a Hebrew word inside it starts at its right edge"},
      {ltr, 6, 21, "before the Hebrew word's last letter"},
      {ltr, 7, 33, "the space after the Hebrew word"},
      {ltr, 10, 48, "the row's end follows the last letter"},
  };
  for (const Caret& c : carets) {
    Measure(c.para, c.pos);
    EXPECT_DOUBLE_EQ(ed.CaretX(), c.x) << c.what;
  }

  struct Click {
    double x;
    int32_t expected;
    const char* what;
  } clicks[] = {
      {379, 1, "right half of the first letter"},
      {375, 2, "left half of the first letter"},
      {344, 5, "left half of the English word's first letter"},
      {352, 7, "right half of its second letter"},
      {321, 12, "left half of the last letter: the row's end"},
      {10, 12, "left of the row: its end"},
      {1000, 1, "right of the row: its start"},
  };
  Measure(p, 1);
  for (const Click& c : clicks) EXPECT_EQ(ed.XToRelCharPos(c.x), c.expected) << c.what;

  // The drawer draws each piece where the entries say it begins.
  TQuarnSysOptions options;
  TQuarnLogSelections selections;
  TQuarnTextPrint print(&gdi, doc->DOP(), &options);
  print._BeginPrinting(&selections, doc->MasterCHP());
  gdi.ClearOps();
  print.PrintRow(nullptr, nullptr, p->Rows()->GetItems(0), 0, 100,
                 TQuarnRowX::AlignWidth(&gdi, p->Rows()->GetItems(0)));
  std::vector<std::pair<UString, double>> drawn;
  for (const TQuarnGDITestOp& op : gdi.Ops())
    if (op.Name == "TextOutF") drawn.emplace_back(op.Text, op.X);
  const std::vector<std::pair<UString, double>> expected = {{u" הוז", 320}, {u"def", 341}, {u"אבג ", 359}};
  EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace quarn

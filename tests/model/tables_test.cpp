// Tables: building, merging, row and column editing, widths, heights, borders, hit tests,
// reading order across merged and nested cells, and nesting counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "model/core/border_styles.h"
#include "model/props/revision_data.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/log_pos.h"
#include "tables_fixture.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::TableDoc;
using testing_support::TestDoc;

// The message of the Exception AFn raises, or "no exception".
template <class F>
std::string Message(F&& AFn) {
  try {
    AFn();
  } catch (const Exception& e) {
    return Utf16ToUtf8(e.Message());
  }
  return "no exception";
}

TEST(TablesTest, AddRowClampsTheCellCountAndSplitsTheWidth) {
  struct Case {
    int32_t Asked, Made;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {63, 63}, {64, 63}, {1000, 63}};
  for (const Case& c : cases) {
    TestDoc d;
    TQuarnTable* t = d.Paras->AddTable();
    const double width = t->PixWidth();  // no rows yet: the section's client width
    EXPECT_GT(width, 0);
    TQuarnTableRow* row = t->AddRow(c.Asked);
    ASSERT_EQ(row->Count(), c.Made) << c.Asked;
    for (TQuarnTableCell* cell : *row) {
      EXPECT_DOUBLE_EQ(cell->GetWidth(), width / c.Made);
      EXPECT_EQ(cell->Props()->WidthType(), atwtPoints);
      EXPECT_TRUE(cell->Paras()->Empty());
    }
    EXPECT_NEAR(t->PixWidth(), width, 1e-9);
    EXPECT_TRUE(ModelInvariants(d.Paras.get(), false));
  }
}

// A list item read as the wrong kind stops with a message instead of being misread.
TEST(TablesTest, ItemsReadAsTheWrongKindRaise) {
  TableDoc d(2, 1);
  TQuarnLogParaItem* para = d.Paras->Items(0);
  TQuarnLogParaItem* table = d.Paras->Items(1);
  const TQuarnLogParaItem* ctable = table;
  EXPECT_EQ(para->AsPara(), d.Paras->GetParas(0));
  EXPECT_EQ(table->AsTable(), d.T);
  EXPECT_EQ(ctable->AsTable(), d.T);
  EXPECT_EQ(Message([&] { table->AsPara(); }), "Paragraph list item is a table, not a paragraph");
  EXPECT_EQ(Message([&] { ctable->AsPara(); }), "Paragraph list item is a table, not a paragraph");
  EXPECT_EQ(Message([&] { para->AsTable(); }), "Paragraph list item is a paragraph, not a table");
  const TQuarnLogParaItem* cpara = para;
  EXPECT_EQ(Message([&] { cpara->AsTable(); }), "Paragraph list item is a paragraph, not a table");
}

TEST(TablesTest, AddTableChecksItsSizeAndGivesEveryCellAParagraph) {
  TestDoc d;
  EXPECT_EQ(d.Paras->AddTable(64, 1), nullptr);
  EXPECT_EQ(d.Paras->AddTable(1, 0), nullptr);
  EXPECT_EQ(d.Paras->Count(), 0);
  TQuarnTable* t = d.Paras->AddTable(3, 2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Count(), 2);
  EXPECT_EQ(t->MaxCells(), 3);
  EXPECT_FALSE(t->Empty());
  EXPECT_EQ(t->Level(), 1);
  for (TQuarnTableRow* r : *t->Rows())
    for (TQuarnTableCell* c : *r) EXPECT_NE(c->FirstPara(), nullptr);
  t->AddRows(2, -3);  // clamped to no rows
  EXPECT_EQ(t->Count(), 2);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
  t->AddRow();
  EXPECT_TRUE(t->Empty());  // a row without cells
}

TEST(TablesTest, MergingATwoByTwoBlockKeepsContentInRowOrder) {
  TableDoc d(2, 2);
  const double w = d.T->GetRows(0)->GetWidth();
  d.T->MergeCells(0, 0, 1, 1);
  ASSERT_EQ(d.T->GetRows(0)->Count(), 1);
  ASSERT_EQ(d.T->GetRows(1)->Count(), 1);
  TQuarnTableCell* top = d.Cell(0, 0);
  TQuarnTableCell* bottom = d.Cell(0, 1);
  EXPECT_EQ(top->GridSpan(), 2);
  EXPECT_EQ(bottom->GridSpan(), 2);
  EXPECT_EQ(TableDoc::CellText(top), u"r0c0/r0c1/r1c0/r1c1");
  EXPECT_TRUE(top->GetMergedRoot());
  EXPECT_FALSE(top->GetMerged());
  EXPECT_TRUE(bottom->GetMerged());
  EXPECT_TRUE(bottom->GetMergedLast());
  ASSERT_EQ(bottom->Paras()->Count(), 1);
  EXPECT_TRUE(bottom->Paras()->GetParas(0)->Empty());
  EXPECT_DOUBLE_EQ(top->GetWidth(), w);
  EXPECT_EQ(top->CalcRowSpan(), 2);
  EXPECT_EQ(bottom->CalcRowSpan(), 1);
  d.T->GetRows(0)->SetHeight(10);
  d.T->GetRows(1)->SetAHeight(15);
  EXPECT_DOUBLE_EQ(top->GetHeight(), 25);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

TEST(TablesTest, MergingThreeCellsOfARowKeepsTheirOrder) {
  TableDoc d(4, 1);
  d.Cell(1, 0)->SetWidth(10);
  d.Cell(2, 0)->SetWidth(20);
  d.Cell(3, 0)->SetWidth(30);
  d.T->GetRows(0)->MergeCells(1, 3);
  ASSERT_EQ(d.T->GetRows(0)->Count(), 2);
  TQuarnTableCell* m = d.Cell(1, 0);
  EXPECT_EQ(TableDoc::CellText(m), u"r0c1/r0c2/r0c3");
  EXPECT_DOUBLE_EQ(m->GetWidth(), 60);
  EXPECT_EQ(m->GridSpan(), 3);
  d.T->GetRows(0)->MergeCells(1, 1);  // nothing to merge
  d.T->GetRows(0)->MergeCells(5, 9);  // clamped to the last cell: nothing either
  EXPECT_EQ(d.T->GetRows(0)->Count(), 2);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

TEST(TablesTest, MergingCarriesNestedTablesAndTheirCounts) {
  TableDoc d(2, 1);
  TQuarnTable* inner = TableDoc::Nest(d.Cell(1, 0), 1, 1);
  TableDoc::Nest(inner->GetRows(0)->Items(0), 1, 1);
  EXPECT_EQ(d.T->NestedCount(), 2);
  EXPECT_EQ(inner->NestedCount(), 1);
  d.T->MergeCells(0, 0, 1, 0);
  EXPECT_EQ(TableDoc::CellText(d.Cell(0, 0)), u"r0c0/r0c1/<table>");
  EXPECT_EQ(inner->ParentCell(), d.Cell(0, 0));
  EXPECT_EQ(d.T->NestedCount(), 2);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

TEST(TablesTest, VerticalMergesStayWholeWhenRowsChange) {
  // A range starting in a covered cell extends the merge over it; nothing is hidden.
  TableDoc d(1, 4, false, false);
  d.T->MergeCells(0, 0, 0, 1);
  d.T->MergeCells(0, 1, 0, 3);
  EXPECT_EQ(TableDoc::CellText(d.Cell(0, 0)), u"r0c0/r1c0/r2c0/r3c0");
  EXPECT_TRUE(d.Cell(0, 0)->GetMergedRoot());
  EXPECT_FALSE(d.Cell(0, 1)->GetMergedLast());
  EXPECT_TRUE(d.Cell(0, 3)->GetMerged());
  EXPECT_TRUE(d.Cell(0, 3)->GetMergedLast());
  EXPECT_EQ(d.Cell(0, 0)->CalcRowSpan(), 4);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
  // Deleting the top row: the covered cells below start a merge of their own.
  d.T->DeleteRow(0);
  EXPECT_FALSE(d.Cell(0, 0)->GetMerged());
  EXPECT_TRUE(d.Cell(0, 0)->GetMergedRoot());
  EXPECT_EQ(d.Cell(0, 0)->CalcRowSpan(), 3);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
  // Deleting the bottom row: the lowest covered cell becomes the last.
  d.T->DeleteRow(2);
  EXPECT_TRUE(d.Cell(0, 1)->GetMergedLast());
  // A row inserted inside the merge cuts it: the part below becomes a merge of its own.
  TableDoc e(1, 3, false, false);
  e.T->MergeCells(0, 0, 0, 2);
  e.T->InsertRow(e.Cell(0, 1), true);
  EXPECT_FALSE(e.Cell(0, 0)->GetMergedRoot());  // a top cell with nothing below it merges nothing
  EXPECT_FALSE(e.Cell(0, 1)->GetMerged());
  EXPECT_TRUE(e.Cell(0, 2)->GetMergedRoot());
  EXPECT_TRUE(e.Cell(0, 3)->GetMergedLast());
  EXPECT_TRUE(ModelInvariants(e.Paras.get()));
}

// Merged cells are joined by grid column: a row whose first cell spans two columns holds the
// cell of column 2 at index 1, the row below at index 2. Edits that repair merges keep them.
TEST(TablesTest, VerticalMergesJoinCellsByGridColumnAcrossDifferentSpans) {
  TableDoc d(4, 2, false, false);
  d.T->GetRows(0)->MergeCells(0, 1);
  TQuarnTableCell* root = d.Cell(1, 0);
  TQuarnTableCell* covered = d.Cell(2, 1);
  ASSERT_EQ(root->GridColumn(), 2);
  ASSERT_EQ(covered->GridColumn(), 2);
  root->SetMergedRoot(true);
  covered->SetMerged(true);
  covered->SetMergedLast(true);
  EXPECT_EQ(covered->CellAbove(), root);
  EXPECT_EQ(root->CellBelow(), covered);
  EXPECT_EQ(d.Cell(3, 1)->CellAbove(), d.Cell(2, 0));
  EXPECT_EQ(d.Cell(1, 1)->CellAbove(), nullptr) << "column 1 lies inside the spanning cell";
  EXPECT_EQ(root->CalcRowSpan(), 2);
  d.T->GetRows(0)->SetHeight(10);
  d.T->GetRows(1)->SetHeight(15);
  EXPECT_DOUBLE_EQ(root->GetHeight(), 25);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
  // A row added below repairs merges: this one is whole, and stays so.
  d.T->InsertRow(d.Cell(0, 1), false);
  EXPECT_TRUE(root->GetMergedRoot());
  EXPECT_TRUE(covered->GetMerged() && covered->GetMergedLast());
  // Merging cells of a row keeps the grid columns of the cells after them.
  d.T->GetRows(1)->MergeCells(0, 1);
  EXPECT_EQ(d.Cell(0, 1)->GridSpan(), 2);
  EXPECT_EQ(covered->GridColumn(), 2);
  // Taking the top cell into its neighbour ends the merge: its column now lies inside a cell.
  d.T->MergeCells(0, 0, 1, 0);
  EXPECT_EQ(d.Cell(0, 0)->GridSpan(), 3) << "two columns and one";
  EXPECT_FALSE(covered->GetMerged());
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

TEST(TablesTest, InsertedColumnsKeepTheRowWidth) {
  for (bool left : {true, false}) {
    TableDoc d(2, 2);
    d.Cell(0, 0)->SetWidth(100);
    d.Cell(1, 0)->SetWidth(300);
    TQuarnTableCell* at = left ? d.Cell(0, 0) : d.Cell(1, 0);
    d.T->InsertCol(at, left);
    TQuarnTableRow* row = d.T->GetRows(0);
    ASSERT_EQ(row->Count(), 3);
    EXPECT_NEAR(row->GetWidth(), 400, 1e-9) << left;
    // The new cell is a copy of its neighbour: one empty paragraph, the neighbour's width share.
    TQuarnTableCell* fresh = left ? row->Items(0) : row->Items(2);
    EXPECT_EQ(TableDoc::CellText(fresh), u"");
    EXPECT_EQ(TableDoc::CellText(row->Items(1)), left ? u"r0c0" : u"r0c1");
    EXPECT_EQ(d.T->GetRows(1)->Count(), 3);
    EXPECT_TRUE(ModelInvariants(d.Paras.get()));
  }
}

TEST(TablesTest, DeletedColumnsKeepTheRowWidthOnRequest) {
  TableDoc d(3, 1);
  d.Cell(0, 0)->SetWidth(100);
  d.Cell(1, 0)->SetWidth(100);
  d.Cell(2, 0)->SetWidth(200);
  d.T->DeleteCol(d.Cell(2, 0), true);
  ASSERT_EQ(d.T->GetRows(0)->Count(), 2);
  EXPECT_DOUBLE_EQ(d.Cell(0, 0)->GetWidth(), 200);
  EXPECT_DOUBLE_EQ(d.Cell(1, 0)->GetWidth(), 200);
  d.T->DeleteCol(7, 0, false);  // beyond the row: its last cell goes, widths stay
  ASSERT_EQ(d.T->GetRows(0)->Count(), 1);
  EXPECT_DOUBLE_EQ(d.Cell(0, 0)->GetWidth(), 200);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

TEST(TablesTest, WidthRescalingLeavesZeroWidthRowsAlone) {
  // Auto-width tables from files have cells of width 0: nothing may become NaN or infinite.
  TableDoc d(3, 1);
  for (TQuarnTableCell* c : *d.T->GetRows(0)) c->SetWidth(0);
  d.T->InsertCol(d.Cell(0, 0), false);
  d.T->SetWidth(500);
  d.T->DeleteCol(d.Cell(0, 0), true);
  for (TQuarnTableCell* c : *d.T->GetRows(0)) EXPECT_EQ(c->GetWidth(), 0);
  // A single cell deleted with the size kept: the row only has that one cell's width.
  TableDoc e(2, 1);
  e.Cell(0, 0)->SetWidth(0);
  e.Cell(1, 0)->SetWidth(50);
  e.T->DeleteCol(e.Cell(1, 0), true);
  EXPECT_EQ(e.Cell(0, 0)->GetWidth(), 0);
}

TEST(TablesTest, SetWidthScalesEveryRowToTheWidth) {
  TableDoc d(2, 2);
  d.Cell(0, 0)->SetWidth(100);
  d.Cell(1, 0)->SetWidth(300);
  d.Cell(0, 1)->SetWidth(50);
  d.Cell(1, 1)->SetWidth(50);
  d.T->SetWidth(200);
  EXPECT_DOUBLE_EQ(d.Cell(0, 0)->GetWidth(), 50);
  EXPECT_DOUBLE_EQ(d.Cell(1, 0)->GetWidth(), 150);
  EXPECT_DOUBLE_EQ(d.T->GetRows(1)->GetWidth(), 200);
  EXPECT_EQ(d.T->GetColWidth(0), 0);  // callers keep their own column widths
  d.T->SetColWidth(1, 70);
  EXPECT_DOUBLE_EQ(d.Cell(1, 1)->GetWidth(), 70);
  d.T->SetWidthPercent(0.5);
  EXPECT_DOUBLE_EQ(d.Cell(1, 1)->GetWidth(), 35);
  d.T->AutoSizeColumns();
  EXPECT_EQ(d.Cell(1, 1)->Props()->WidthType(), atwtAuto);
}

TEST(TablesTest, RowHeightsTakeTheLargerOfFileAndLayout) {
  TableDoc d(1, 2);
  TQuarnTableRow* r = d.T->GetRows(0);
  r->SetAHeight(20);
  r->SetHeight(35);
  EXPECT_DOUBLE_EQ(r->GetHeight(), 35);
  d.T->SetHeightPercent(0.5);
  EXPECT_DOUBLE_EQ(r->AHeight(), 17.5);
  d.T->GetRows(1)->SetAHeight(10);
  EXPECT_DOUBLE_EQ(d.T->PixHeight(), 35 + 10);
  // InsertRow copies the height and the shape of the row.
  TQuarnTableRow* n = d.T->InsertRow(d.Cell(0, 0), true);
  EXPECT_EQ(n->Index(), 0);
  EXPECT_DOUBLE_EQ(n->Height(), 35);
  EXPECT_EQ(n->Count(), 1);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

// A stored height, the grid columns a row skips and its border record share the row's last word
// and the records made for them: each keeps its value whichever came first, and copies carry
// them all (the sanitizer checks each record is freed as what it was made as).
TEST(TablesTest, StoredHeightSkipsAndBordersKeepTheirValuesInAnyOrder) {
  enum Step { kHeight, kSkips, kBorders };
  const std::vector<std::vector<Step>> orders = {{kHeight},
                                                 {kSkips},
                                                 {kHeight, kSkips},
                                                 {kSkips, kHeight},
                                                 {kBorders, kHeight, kSkips},
                                                 {kHeight, kBorders},
                                                 {kSkips, kBorders, kHeight}};
  for (const auto& order : orders) {
    TableDoc d(1, 2);
    TQuarnTableRow* r = d.T->GetRows(0);
    bool height = false, skips = false;
    TQuarnTableRowProps* borders = nullptr;
    for (Step s : order) {
      if (s == kHeight) r->SetAHeight(18.5), height = true;
      if (s == kSkips) r->SetGridBefore(2), r->SetWidthBefore(30), r->SetWidthAfter(12), skips = true;
      if (s == kBorders) borders = r->AddProps();
    }
    std::string name = "order ";
    for (Step s : order) name += "HSB"[s];
    // A clone leaves the borders out; a copy made by Assign has its own record.
    auto check = [&](const TQuarnTableRow* ARow, bool ABorders, bool ASame) {
      EXPECT_EQ(ARow->AHeight(), height ? 18.5 : 0) << name;
      EXPECT_EQ(ARow->GridBefore(), skips ? 2 : 0) << name;
      EXPECT_EQ(ARow->WidthBefore(), skips ? 30 : 0) << name;
      EXPECT_EQ(ARow->WidthAfter(), skips ? 12 : 0) << name;
      EXPECT_EQ(ARow->Props() != nullptr, ABorders && borders) << name;
      if (ASame) {
        EXPECT_EQ(ARow->Props(), borders) << name;
      }
      if (!ASame && ARow->Props()) {
        EXPECT_NE(ARow->Props(), borders) << name;
      }
    };
    check(r, true, true);
    std::unique_ptr<TQuarnTableRow> clone(r->Clone());
    check(clone.get(), false, false);
    TQuarnTableRow* other = d.T->GetRows(1);
    other->Assign(r, false);
    check(other, true, false);
    // A height set back to none reads none; the skips stay.
    r->SetAHeight(0);
    EXPECT_EQ(r->AHeight(), 0) << name;
    EXPECT_EQ(r->GridBefore(), skips ? 2 : 0) << name;
  }
  // A row that never had a height answers none, and one set to -0 answers that.
  TableDoc plain(1, 1);
  plain.T->GetRows(0)->SetAHeight(0);
  EXPECT_EQ(plain.T->GetRows(0)->AHeight(), 0);
  EXPECT_FALSE(std::signbit(plain.T->GetRows(0)->AHeight()));
  plain.T->GetRows(0)->SetAHeight(-0.0);
  EXPECT_TRUE(std::signbit(plain.T->GetRows(0)->AHeight())) << "a -0 is kept as set";
}

TEST(TablesTest, CalculatedWidthByWidthType) {
  TableDoc d(2, 1);
  d.Cell(0, 0)->SetWidth(100);
  d.Cell(1, 0)->SetWidth(200);
  TQuarnTAPX* tapx = d.T->TAPX();
  tapx->SetCellMargLeft(5);
  tapx->SetCellMargRight(5);
  EXPECT_DOUBLE_EQ(d.T->CalculatedWidth(), 290);  // auto: widest row less the margins
  tapx->SetWidthType(atwtPoints);
  tapx->SetWidth(500);
  EXPECT_DOUBLE_EQ(d.T->CalculatedWidth(), 490);
  tapx->SetWidthType(atwtPercent);
  tapx->SetWidth(0.5);
  EXPECT_DOUBLE_EQ(d.T->CalculatedWidth(), 400);  // no parent-width event
  d.T->SetParentWidth([] { return 600.0; });
  EXPECT_DOUBLE_EQ(d.T->CalculatedWidth(), 300);
  d.Cell(1, 0)->SetPcWidth(0.5);
  EXPECT_DOUBLE_EQ(d.Cell(1, 0)->GetWidth(), 150);
  EXPECT_DOUBLE_EQ(d.Cell(1, 0)->GetPcWidth(), 0.5);
  EXPECT_DOUBLE_EQ(d.Cell(1, 0)->GetLeft(), 100);
  d.Cell(1, 0)->SetPcWidth(3);
  EXPECT_DOUBLE_EQ(d.Cell(1, 0)->GetPcWidth(), 1);
  // A percent cell of an auto-width table: the table's width does not ask for itself.
  tapx->SetWidthType(atwtAuto);
  d.Cell(1, 0)->SetPcWidth(0.5);
  EXPECT_DOUBLE_EQ(d.T->CalculatedWidth(), 90);
  d.T->SetMaxWidth(60);
  EXPECT_DOUBLE_EQ(d.Cell(0, 0)->GetWidth(), 60);
}

TEST(TablesTest, RowHitTestsUseThePixelEdges) {
  TableDoc d(2, 2);
  for (int32_t r = 0; r < 2; ++r) {
    d.T->GetRows(r)->SetPixY1(100 + 20 * r);
    d.T->GetRows(r)->SetPixY2(120 + 20 * r);
    d.Cell(0, r)->SetPixX1(10);
    d.Cell(0, r)->SetPixX2(60);
    d.Cell(1, r)->SetPixX1(60);
    d.Cell(1, r)->SetPixX2(160);
  }
  struct Case {
    int32_t Row;
    double X, Y;
    TQuarnMouseCellHit Hit;
    int32_t Cell;
  } cases[] = {
      {0, 8, 110, amchLeftEdge, 0}, {0, 62, 110, amchRightEdge, 0}, {0, 157, 110, amchRightEdge, 1},
      {0, 100, 96, amchTopEdge, 1}, {1, 100, 121, amchInside, 1},   {1, 100, 138, amchBottomEdge, 1},
      {0, 30, 110, amchInside, 0},  {0, 200, 110, amchNone, 1},
  };
  for (const Case& c : cases) {
    TQuarnTableCell* cell = nullptr;
    EXPECT_EQ(d.T->GetRows(c.Row)->Hit(c.X, c.Y, cell), c.Hit) << c.X << "," << c.Y;
    EXPECT_EQ(cell, d.Cell(c.Cell, c.Row)) << c.X << "," << c.Y;
  }
  EXPECT_EQ(d.T->Hit(105, 0, 1), d.T->GetRows(0));
  EXPECT_EQ(d.T->Hit(122, 0, 1), d.T->GetRows(0));  // within 3 pixels below the edge
  EXPECT_EQ(d.T->Hit(125, 0, 1), d.T->GetRows(1));
  EXPECT_EQ(d.T->Hit(150, 0, 1), nullptr);
  EXPECT_EQ(d.T->Hit(50, 0, 1), nullptr);
  EXPECT_EQ(d.T->Hit(100, 130, 0, 1), d.Cell(1, 1)->Paras());
  EXPECT_DOUBLE_EQ(d.T->PixWidth2(), 150);
  const double w0 = d.Cell(0, 0)->GetWidth(), w1 = d.Cell(1, 0)->GetWidth();
  d.T->GetRows(1)->Items(0)->SetPixX2(61);  // not on the dragged border
  d.T->SetColDeltaWidth(0, 60, 10);
  EXPECT_DOUBLE_EQ(d.Cell(0, 0)->GetWidth(), w0 + 10);
  EXPECT_DOUBLE_EQ(d.Cell(1, 0)->GetWidth(), w1 - 10);
  EXPECT_DOUBLE_EQ(d.Cell(0, 1)->GetWidth(), w0);
}

TEST(TablesTest, BordersFollowCellRowTablePrecedence) {
  TableDoc d(2, 2);
  TQuarnTAPX* tapx = d.T->TAPX();
  tapx->AddBorderTop()->SetVals(1, 0, stbSingle, 0);
  tapx->AddBorderInsideHoriz()->SetVals(2, 0, stbSingle, 0);
  tapx->AddBorderLeft()->SetVals(3, 0, stbSingle, 0);
  tapx->AddBorderInsideVert()->SetVals(4, 0, stbDouble, 0);
  EXPECT_EQ(d.Cell(0, 0)->BorderTop(), tapx->GetBorderTop());
  EXPECT_EQ(d.Cell(0, 1)->BorderTop(), tapx->GetBorderInsideHoriz());
  EXPECT_EQ(d.Cell(0, 0)->BorderLeft(), tapx->GetBorderLeft());
  EXPECT_EQ(d.Cell(1, 0)->BorderLeft(), tapx->GetBorderInsideVert());
  EXPECT_EQ(d.Cell(1, 1)->BorderBottom(), nullptr);
  TQuarnTableRowProps* rp = d.T->GetRows(1)->AddProps();
  TQuarnDocPropBorder* rowInside = rp->AddBorderInsideH();
  rowInside->SetVals(5, 0, stbSingle, 0);
  EXPECT_EQ(d.Cell(0, 1)->BorderTop(), rowInside);
  TQuarnDocPropBorder* own = d.Cell(0, 1)->Props()->AddBorderTop();
  EXPECT_EQ(d.Cell(0, 1)->BorderTop(), own);
  EXPECT_DOUBLE_EQ(d.Cell(0, 0)->TopHalfBorderHeight(), 0.5);
  EXPECT_DOUBLE_EQ(d.Cell(0, 1)->TopHalfBorderHeight(), 0);  // own border of style nil draws nothing
  // Row border sizes: the table's top border, its inside border, then 0.5 without any.
  EXPECT_DOUBLE_EQ(d.T->GetRows(0)->TopBorderMaxSize(false), 1);
  EXPECT_DOUBLE_EQ(d.T->GetRows(0)->TopBorderMaxSize(true), 2);
  EXPECT_DOUBLE_EQ(d.T->GetRows(0)->BottomBorderMaxSize(false), 0.5);
}

// The conditional parts of a table style format the cells the look names: header row and first
// column, banded rows counted below the header, the last row; the most specific part's fill and
// borders win, the cell's own over all of them.
TEST(TablesTest, TableStylePartsFollowTheLook) {
  TableDoc d(3, 4);
  TQuarnTableStyle* style = d.Styles->AddTable(u"Grid", u"Grid");
  d.T->TAPX()->SetStyle(style);
  TQuarnTableStyleProps* parts = style->AddProps();
  auto part = [&](TQuarnTableStylePropsType AType, uint32_t AFill) {
    TQuarnTableStyleProp* p = parts->Add();
    p->SetType_(AType);
    p->AddCellProps()->SetFillColor(AFill);
    return p;
  };
  part(atsptBand1Horz, 0x111111);
  part(atsptBand2Horz, 0x222222);
  part(atsptFirstCol, 0x333333);
  TQuarnTableStyleProp* header = part(atsptFirstRow, 0x444444);
  TQuarnDocPropBorder* headerBottom = header->CellProps()->AddBorderBottom();
  headerBottom->SetVals(2, 0, stbSingle, 0);
  part(atsptLastRow, 0x555555);
  style->AddCellProps()->SetFillColor(0x666666);

  auto fills = [&] {
    std::vector<uint32_t> v;
    for (int32_t r = 0; r < 4; ++r) v.push_back(d.Cell(1, r)->ShownFillColor());
    v.push_back(d.Cell(0, 2)->ShownFillColor());
    return v;
  };
  d.T->SetLook(0);  // no look: only the bands
  EXPECT_EQ(fills(), (std::vector<uint32_t>{0x111111, 0x222222, 0x111111, 0x222222, 0x111111}));
  d.T->SetLook(QuarnLookFirstRow | QuarnLookFirstCol | QuarnLookLastRow);
  EXPECT_EQ(fills(), (std::vector<uint32_t>{0x444444, 0x111111, 0x222222, 0x555555, 0x333333}));
  EXPECT_EQ(d.Cell(1, 0)->BorderBottom(), headerBottom);
  d.T->SetLook(QuarnLookFirstRow | QuarnLookNoHBand);
  EXPECT_EQ(d.Cell(1, 1)->ShownFillColor(), 0x666666u) << "the style's own cell fill";
  d.Cell(1, 0)->SetFillColor(0x777777);
  EXPECT_EQ(d.Cell(1, 0)->ShownFillColor(), 0x777777u);
  const TQuarnTableStyleProp* found[QuarnMaxTableStyleParts];
  EXPECT_EQ(d.Cell(0, 0)->StyleParts(found), 1);
  EXPECT_EQ(found[0], header);
}

// A cell's style parts come whole-table first, then by kind from the least to the most specific
// (bands, last and first column, last and first row, corners); parts of one kind keep the
// style's order, kinds the cell is not in are left out, and a style with more parts than the
// list holds keeps the first of that order.
TEST(TablesTest, StylePartsComeInKindOrderAndKeepTheStylesOrderWithinAKind) {
  TableDoc d(3, 3);
  TQuarnTableStyle* style = d.Styles->AddTable(u"Grid", u"Grid");
  d.T->TAPX()->SetStyle(style);
  d.T->SetLook(QuarnLookFirstRow | QuarnLookFirstCol);
  TQuarnTableStyleProps* props = style->AddProps();
  auto add = [&](TQuarnTableStyleProps* AProps, TQuarnTableStylePropsType AType) {
    TQuarnTableStyleProp* p = AProps->Add();
    p->SetType_(AType);
    return static_cast<const TQuarnTableStyleProp*>(p);
  };
  const TQuarnTableStyleProp* nw = add(props, atsptNwCell);
  const TQuarnTableStyleProp* row1 = add(props, atsptFirstRow);
  const TQuarnTableStyleProp* whole1 = add(props, atsptWholeTable);
  const TQuarnTableStyleProp* col = add(props, atsptFirstCol);
  const TQuarnTableStyleProp* row2 = add(props, atsptFirstRow);
  add(props, atsptLastRow);                                 // the look has no last row
  add(props, static_cast<TQuarnTableStylePropsType>(200));  // no kind at all
  const TQuarnTableStyleProp* band = add(props, atsptBand1Horz);
  const TQuarnTableStyleProp* whole2 = add(props, atsptWholeTable);
  using Parts = std::vector<const TQuarnTableStyleProp*>;
  auto found = [&](int32_t ACol, int32_t ARow) {
    const TQuarnTableStyleProp* parts[QuarnMaxTableStyleParts];
    return Parts(parts, parts + d.Cell(ACol, ARow)->StyleParts(parts));
  };
  const struct {
    int32_t Col, Row;
    Parts Want;
  } cases[] = {
      {0, 0, {whole1, whole2, col, row1, row2, nw}},
      {1, 0, {whole1, whole2, row1, row2}},
      {0, 1, {whole1, whole2, band, col}},
      {1, 1, {whole1, whole2, band}},
      {1, 2, {whole1, whole2}},  // the second band has no part
  };
  for (const auto& c : cases) EXPECT_EQ(found(c.Col, c.Row), c.Want) << c.Col << "," << c.Row;

  // Fourteen first-row parts, then a whole-table one: that comes first and pushes the last out.
  TQuarnTableStyle* many = d.Styles->AddTable(u"Many", u"Many");
  d.T->TAPX()->SetStyle(many);
  Parts firstRows;
  for (int32_t i = 0; i < 14; ++i) firstRows.push_back(add(many->AddProps(), atsptFirstRow));
  const TQuarnTableStyleProp* whole = add(many->AddProps(), atsptWholeTable);
  Parts want{whole};
  want.insert(want.end(), firstRows.begin(), firstRows.begin() + QuarnMaxTableStyleParts - 1);
  EXPECT_EQ(found(1, 0), want);
  EXPECT_EQ(found(1, 1), Parts{whole});
}

// Banded rows and columns take as many rows and columns a band as the style says, or the style
// it is based on when it says nothing itself, one when none does; they count from the first row
// and column that are not a header.
TEST(TablesTest, BandsTakeTheStylesBandSizes) {
  TableDoc d(5, 6);
  TQuarnTableStyle* base = d.Styles->AddTable(u"Base", u"Base");
  TQuarnTableStyle* style = d.Styles->AddTable(u"Pairs", u"Pairs");
  style->SetBasedOn(base);
  d.T->TAPX()->SetStyle(style);
  for (auto [type, fill] : {std::pair{atsptBand1Horz, 0x111111u}, std::pair{atsptBand1Vert, 0x222222u}}) {
    TQuarnTableStyleProp* p = style->AddProps()->Add();
    p->SetType_(type);
    p->AddCellProps()->SetFillColor(fill);
  }
  auto rows = [&](int32_t ACol) {
    std::vector<uint32_t> v;
    for (int32_t r = 0; r < 6; ++r) v.push_back(d.Cell(ACol, r)->ShownFillColor());
    return v;
  };
  auto cols = [&](int32_t ARow) {
    std::vector<uint32_t> v;
    for (int32_t c = 0; c < 5; ++c) v.push_back(d.Cell(c, ARow)->ShownFillColor());
    return v;
  };
  constexpr uint32_t none = 0xFF000000u, h = 0x111111u, v = 0x222222u;
  d.T->SetLook(QuarnLookFirstRow | QuarnLookNoVBand);
  EXPECT_EQ(rows(1), (std::vector<uint32_t>{none, h, none, h, none, h})) << "one row a band";
  style->SetRowBandSize(2);
  EXPECT_EQ(rows(1), (std::vector<uint32_t>{none, h, h, none, none, h}));
  style->SetRowBandSize(0);
  base->SetRowBandSize(3);
  EXPECT_EQ(rows(1), (std::vector<uint32_t>{none, h, h, h, none, none})) << "from the base style";
  d.T->SetLook(QuarnLookFirstCol | QuarnLookNoHBand);
  base->SetColBandSize(2);
  EXPECT_EQ(cols(0), (std::vector<uint32_t>{none, v, v, none, none}));
}

// A style part's inside lines stand on the edges between cells in place of the table's, the most
// specific part's first; a side a part states itself still wins, and the table's outer edges and
// the cells no part with inside lines formats keep the table's lines.
TEST(TablesTest, AStylePartsInsideLinesTakeThePlaceOfTheTables) {
  TableDoc d(3, 4);
  TQuarnTAPX* tapx = d.T->TAPX();
  tapx->AddBorderTop()->SetVals(1, 0, stbSingle, 0);
  tapx->AddBorderLeft()->SetVals(1, 0, stbSingle, 0);
  TQuarnDocPropBorder* insideH = tapx->AddBorderInsideHoriz();
  insideH->SetVals(2, 0, stbSingle, 0);
  TQuarnDocPropBorder* insideV = tapx->AddBorderInsideVert();
  insideV->SetVals(3, 0, stbSingle, 0);
  TQuarnTableStyle* style = d.Styles->AddTable(u"Bands", u"Bands");
  tapx->SetStyle(style);
  d.T->SetLook(QuarnLookFirstRow | QuarnLookFirstCol);
  auto part = [&](TQuarnTableStylePropsType AType) {
    TQuarnTableStyleProp* p = style->AddProps()->Add();
    p->SetType_(AType);
    return p->AddCellProps();
  };
  TQuarnTableCellProps* band = part(atsptBand1Horz);
  TQuarnDocPropBorder* bandH = band->AddBorderInsideH();
  bandH->SetVals(0, 0, stbNil, 0);
  TQuarnDocPropBorder* bandV = band->AddBorderInsideV();
  bandV->SetVals(0, 0, stbNil, 0);
  TQuarnTableCellProps* column = part(atsptFirstCol);
  TQuarnDocPropBorder* columnH = column->AddBorderInsideH();
  columnH->SetVals(4, 0, stbDouble, 0);
  TQuarnDocPropBorder* columnRight = column->AddBorderRight();
  columnRight->SetVals(5, 0, stbSingle, 0);

  const struct {
    int32_t Col, Row, Side;
    const TQuarnDocPropBorder* Want;
  } cases[] = {
      {1, 1, 1, bandH},                  // a band's top, between it and the header
      {1, 1, 3, bandH},                  // and its bottom
      {1, 1, 2, bandV},                  // between two of its cells
      {0, 1, 1, columnH},                // the first column is more specific than the band
      {0, 1, 2, columnRight},            // a side the column states itself
      {0, 1, 0, tapx->GetBorderLeft()},  // the table's outer edge
      {1, 0, 1, tapx->GetBorderTop()},
      {1, 0, 2, insideV},  // the header: no part with inside lines
      {1, 2, 2, insideV},  // the second band has no part
  };
  for (const auto& c : cases) {
    const TQuarnTableCell* cell = d.Cell(c.Col, c.Row);
    TQuarnDocPropBorder* const one[4] = {cell->BorderLeft(), cell->BorderTop(), cell->BorderRight(),
                                         cell->BorderBottom()};
    EXPECT_EQ(one[c.Side], c.Want) << c.Col << "," << c.Row << " side " << c.Side;
    TQuarnDocPropBorder* sides[4];
    cell->EffectiveBorders(sides);
    EXPECT_EQ(sides[c.Side], c.Want) << c.Col << "," << c.Row << " side " << c.Side;
  }
}

// The four sides read at once are those the side getters answer, wherever each comes from: the
// cell's own border, a style part's, the row's or the table's, outer or inside.
TEST(TablesTest, EffectiveBordersAnswerWhatEachSideGetterAnswers) {
  TableDoc d(3, 3);
  TQuarnTAPX* tapx = d.T->TAPX();
  tapx->AddBorderTop()->SetVals(1, 0, stbSingle, 0);
  tapx->AddBorderLeft()->SetVals(1, 0, stbSingle, 0);
  tapx->AddBorderInsideHoriz()->SetVals(2, 0, stbSingle, 0);
  tapx->AddBorderInsideVert()->SetVals(3, 0, stbDouble, 0);
  TQuarnTableStyle* style = d.Styles->AddTable(u"Grid", u"Grid");
  tapx->SetStyle(style);
  style->TAPX()->AddBorderBottom()->SetVals(4, 0, stbSingle, 0);
  d.T->SetLook(QuarnLookFirstRow);
  TQuarnTableStyleProp* header = style->AddProps()->Add();
  header->SetType_(atsptFirstRow);
  header->AddCellProps()->AddBorderBottom()->SetVals(5, 0, stbSingle, 0);
  d.T->GetRows(1)->AddProps()->AddBorderInsideV()->SetVals(6, 0, stbSingle, 0);
  d.Cell(1, 1)->Props()->AddBorderRight(7, 0, stbSingle, 0);
  d.Cell(2, 2)->Props()->AddBorderTop(8, 0, stbSingle, 0);
  d.Cell(2, 2)->Props()->AddBorderLeft(8, 0, stbSingle, 0);
  std::vector<double> widths;
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      const TQuarnTableCell* cell = d.Cell(c, r);
      TQuarnDocPropBorder* sides[4];
      cell->EffectiveBorders(sides);
      EXPECT_EQ(sides[0], cell->BorderLeft()) << c << "," << r;
      EXPECT_EQ(sides[1], cell->BorderTop()) << c << "," << r;
      EXPECT_EQ(sides[2], cell->BorderRight()) << c << "," << r;
      EXPECT_EQ(sides[3], cell->BorderBottom()) << c << "," << r;
      for (TQuarnDocPropBorder* b : sides) widths.push_back(b ? b->Width() : 0);
    }
  // Every source shows up somewhere.
  for (double w : {1, 2, 3, 4, 5, 6, 7, 8})
    EXPECT_NE(std::find(widths.begin(), widths.end(), w), widths.end()) << w;
}

TEST(TablesTest, SettingACellBorderUpdatesTheNeighbourEdge) {
  TableDoc d(2, 2);
  d.Cell(1, 1)->Props()->AddBorderLeft(1.5, 0xFF, stbSingle, 0);
  d.Cell(1, 1)->Props()->AddBorderTop(2.5, 0xFF00, stbDouble, 0);
  ASSERT_NE(d.Cell(0, 1)->Props()->Borders()->Right(), nullptr);
  EXPECT_DOUBLE_EQ(d.Cell(0, 1)->Props()->Borders()->Right()->Width(), 1.5);
  ASSERT_NE(d.Cell(1, 0)->Props()->Borders()->Bottom(), nullptr);
  EXPECT_EQ(d.Cell(1, 0)->Props()->Borders()->Bottom()->Style(), stbDouble);
  // The first cell of the first row has no neighbour: nothing else changes.
  d.Cell(0, 0)->Props()->AddBorderLeft(1, 0, stbSingle, 0);
  d.Cell(0, 0)->Props()->AddBorderTop(1, 0, stbSingle, 0);
  EXPECT_EQ(d.Cell(1, 0)->Props()->Borders()->Left(), nullptr);
}

// A cell's grid span and permission number are its own though they are kept in its property
// record: setting them copies a shared record first, records that differ only in them are not
// shared, setting the value a cell already has keeps its record shared, and copying a cell
// takes its span but not its permission number, as a new cell made after it takes neither.
TEST(TablesTest, SpanAndPermissionNumberStayTheCellsOwnInSharedRecords) {
  TableDoc d(3, 5);  // rows 0 to 2 share one record
  const TQuarnTableCellProps* shared = d.Cell(0, 0)->ReadProps();
  ASSERT_EQ(d.Cell(1, 1)->ReadProps(), shared);
  d.Cell(1, 1)->SetGridSpan(1);  // a span of one is stored as none: nothing changes
  d.Cell(1, 1)->SetPermId(0);
  EXPECT_EQ(d.Cell(1, 1)->ReadProps(), shared);

  d.Cell(1, 1)->SetGridSpan(2);
  d.Cell(2, 1)->SetPermId(7);
  EXPECT_EQ(d.Cell(1, 1)->GridSpan(), 2);
  EXPECT_EQ(d.Cell(2, 1)->PermId(), 7);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      if (r == 1 && c > 0) continue;
      EXPECT_EQ(d.Cell(c, r)->GridSpan(), 0) << c << "," << r;
      EXPECT_EQ(d.Cell(c, r)->PermId(), 0) << c << "," << r;
      EXPECT_EQ(d.Cell(c, r)->ReadProps(), shared) << c << "," << r;
    }
  EXPECT_TRUE(d.Cell(1, 1)->ReadProps()->Equal(shared));  // the other values are still equal
  EXPECT_FALSE(d.Cell(1, 1)->ShareProps(d.Cell(1, 0)));
  EXPECT_FALSE(d.Cell(2, 1)->ShareProps(d.Cell(2, 0)));
  EXPECT_FALSE(d.Cell(1, 1)->ShareProps(d.Cell(2, 1)));
  d.Cell(1, 2)->SetGridSpan(2);
  EXPECT_TRUE(d.Cell(1, 2)->ShareProps(d.Cell(1, 1)));
  EXPECT_EQ(d.Cell(1, 2)->GridSpan(), 2);
  // A change of another value keeps the span and number of the cell that makes it.
  d.Cell(1, 2)->SetFillColor(0x00FF00);
  EXPECT_EQ(d.Cell(1, 2)->GridSpan(), 2);
  EXPECT_EQ(d.Cell(1, 1)->GridSpan(), 2);
  d.Cell(2, 1)->SetFillColor(0x00FF00);
  EXPECT_EQ(d.Cell(2, 1)->PermId(), 7);

  d.Cell(0, 2)->Assign(d.Cell(2, 1), false);
  EXPECT_EQ(d.Cell(0, 2)->PermId(), 0);
  d.Cell(0, 2)->Assign(d.Cell(1, 1), false);
  EXPECT_EQ(d.Cell(0, 2)->GridSpan(), 2);
  std::unique_ptr<TQuarnTableCell> made(d.Cell(2, 1)->Clone(d.T->GetRows(1)));
  EXPECT_EQ(made->GridSpan(), 0);
  EXPECT_EQ(made->PermId(), 0);
  std::unique_ptr<TQuarnTableCell> spanned(d.Cell(1, 1)->Clone(d.T->GetRows(1)));
  EXPECT_EQ(spanned->GridSpan(), 0);
}

// Cells whose property records hold the same values share one record: rows appended at the end
// share with the row above once two more rows follow. A change through Props() copies the record
// for that cell alone, and the border hook of a record that was shared reaches the neighbours of
// the cell that now changes it.
TEST(TablesTest, CellsShareEqualPropertyRecordsAndCopyThemBeforeAChange) {
  TableDoc d(3, 5);
  // Rows 0 to 2 share one record (row 0 through the cell before, then the cell above); the last
  // two rows keep their own until more rows follow.
  const TQuarnTableCellProps* shared = d.Cell(0, 0)->ReadProps();
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(d.Cell(c, r)->ReadProps(), shared) << c << "," << r;
  EXPECT_NE(d.Cell(0, 3)->ReadProps(), shared);
  EXPECT_NE(d.Cell(0, 4)->ReadProps(), shared);
  EXPECT_TRUE(d.Cell(0, 3)->ShareProps(d.Cell(0, 2)));
  EXPECT_EQ(d.Cell(0, 3)->ReadProps(), shared);

  // A change copies first: the other cells keep their values.
  d.Cell(1, 1)->SetFillColor(0x0000FF);
  EXPECT_EQ(d.Cell(1, 1)->ShownFillColor(), 0x0000FFu);
  EXPECT_EQ(d.Cell(1, 0)->ShownFillColor(), 0xFF000000u);
  EXPECT_EQ(d.Cell(1, 2)->ShownFillColor(), 0xFF000000u);
  EXPECT_NE(d.Cell(1, 1)->ReadProps(), shared);
  // Different values are not shared; equal ones are again.
  EXPECT_FALSE(d.Cell(1, 2)->ShareProps(d.Cell(1, 1)));
  d.Cell(1, 2)->SetFillColor(0x0000FF);
  EXPECT_TRUE(d.Cell(1, 2)->ShareProps(d.Cell(1, 1)));
  EXPECT_EQ(d.Cell(1, 2)->ReadProps(), d.Cell(1, 1)->ReadProps());

  // The first holder of a record lets it go; the cell left holding it sets a left and a top
  // border: the edges of its own neighbours follow, and nobody else's.
  TQuarnTableCell* first = d.Cell(1, 1);
  TQuarnTableCell* last = d.Cell(1, 2);
  first->Props()->AddBorderBottom(3, 0, stbSingle, 0);
  last->Props()->AddBorderLeft(1.5, 0xFF, stbSingle, 0);
  last->Props()->AddBorderTop(2.5, 0xFF00, stbDouble, 0);
  ASSERT_NE(d.Cell(0, 2)->ReadProps()->Borders()->Right(), nullptr);
  EXPECT_DOUBLE_EQ(d.Cell(0, 2)->ReadProps()->Borders()->Right()->Width(), 1.5);
  EXPECT_EQ(d.Cell(0, 1)->ReadProps()->Borders()->Right(), nullptr);
  EXPECT_EQ(first->ReadProps()->Borders()->Bottom()->Style(), stbDouble);
  EXPECT_EQ(d.Cell(0, 0)->ReadProps()->Borders()->Right(), nullptr);
  EXPECT_EQ(d.Cell(0, 3)->ReadProps(), shared);

  // Copies, deleted rows and the table's end free each record once (the sanitizers watch).
  TQuarnTable* copy = d.Paras->AddTable();
  copy->Assign(d.T, true);
  EXPECT_EQ(copy->GetCells(1, 1)->ShownFillColor(), 0x0000FFu);
  EXPECT_EQ(copy->GetCells(0, 0)->ShownFillColor(), 0xFF000000u);
  d.T->DeleteRow(1);
  d.T->DeleteRow(0);
  EXPECT_EQ(d.Cell(2, 0)->ReadProps(), shared);
  EXPECT_TRUE(ModelInvariants(d.Paras.get(), false));
}

TEST(TablesTest, CellNeighboursSkipMergedCellsAndUseShortRows) {
  TableDoc d(3, 3, false, false);
  d.T->MergeCells(1, 0, 1, 1);  // column 1 of rows 0 and 1
  d.T->GetRows(2)->Delete(2);   // row 2 holds two cells
  EXPECT_EQ(d.Cell(1, 0)->NextCellDown(), d.Cell(1, 2));
  EXPECT_EQ(d.Cell(1, 2)->NextCellUp(), d.Cell(1, 0));
  EXPECT_EQ(d.Cell(2, 1)->NextCellDown(), d.Cell(1, 2));  // the short row's last cell
  EXPECT_EQ(d.Cell(0, 1)->NextCellRight(), d.Cell(2, 1));
  EXPECT_EQ(d.Cell(2, 1)->NextCellLeft(), d.Cell(0, 1));
  EXPECT_EQ(d.Cell(0, 1)->NextCellLeft(), nullptr);
  EXPECT_EQ(d.Cell(2, 0)->NextCell(), d.Cell(0, 1));
  EXPECT_EQ(d.Cell(0, 1)->PrevCell(), d.Cell(2, 0));
  EXPECT_EQ(d.Cell(1, 2)->NextCell(), nullptr);
  EXPECT_EQ(d.Cell(0, 0)->PrevCell(), nullptr);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

TEST(TablesTest, ReadingOrderEntersAndLeavesTables) {
  TableDoc d(2, 2);
  TQuarnLogPara* before = d.Paras->GetParas(0);
  TQuarnLogPara* after = d.Paras->GetParas(2);
  TQuarnTableCell* c00 = d.Cell(0, 0);
  EXPECT_EQ(before->Next(), c00->FirstPara());
  EXPECT_EQ(c00->PrevPara(c00->FirstPara()), before);
  EXPECT_EQ(d.Cell(1, 0)->PrevPara(d.Cell(1, 0)->FirstPara()), c00->LastPara());
  EXPECT_EQ(d.Cell(1, 1)->NextPara(d.Cell(1, 1)->LastPara()), after);
  EXPECT_EQ(after->Prev(), d.Cell(1, 1)->LastPara());
  // Up and down: the cell above or below, then out of the table.
  EXPECT_EQ(d.Cell(1, 0)->NextRow(d.Cell(1, 0)->LastPara()), d.Cell(1, 1)->FirstPara());
  EXPECT_EQ(d.Cell(1, 1)->NextRow(d.Cell(1, 1)->LastPara()), after);
  EXPECT_EQ(d.Cell(1, 0)->PrevRow(d.Cell(1, 0)->FirstPara()), before);
  EXPECT_EQ(after->PrevRow(), d.Cell(1, 1)->LastPara());
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));

  TableDoc first(1, 1, false, false);  // the table is its list's only item
  EXPECT_EQ(first.Cell(0, 0)->PrevPara(first.Cell(0, 0)->FirstPara()), nullptr);
  EXPECT_EQ(first.Cell(0, 0)->NextPara(first.Cell(0, 0)->FirstPara()), nullptr);
}

TEST(TablesTest, ReadingOrderClimbsOutOfNestedTables) {
  // The nested table ends its cell: leaving it continues in the next outer cell, both ways.
  TableDoc d(2, 2);
  TQuarnTable* inner = TableDoc::Nest(d.Cell(0, 0), 2, 2);
  TQuarnLogPara* innerLast = inner->GetRows(1)->Items(1)->FirstPara();
  TQuarnTableCell* innerCell = inner->GetRows(1)->Items(1);
  EXPECT_EQ(innerCell->NextPara(innerLast), d.Cell(1, 0)->FirstPara());
  EXPECT_EQ(d.Cell(1, 0)->PrevPara(d.Cell(1, 0)->FirstPara()), innerLast);
  EXPECT_EQ(innerCell->NextRow(innerLast), d.Cell(0, 1)->FirstPara());
  TQuarnTableCell* innerTop = inner->GetRows(0)->Items(0);
  EXPECT_EQ(innerTop->PrevRow(innerTop->FirstPara()), d.Cell(0, 0)->FirstPara());
  EXPECT_EQ(inner->Level(), 2);
  EXPECT_EQ(innerCell->ParentCell(), d.Cell(0, 0));
  EXPECT_EQ(innerCell->ParentCell(1), d.Cell(0, 0));
  EXPECT_EQ(innerCell->ParentCell(2), innerCell);
  EXPECT_EQ(innerCell->ParentCell(3), nullptr);
  EXPECT_EQ(innerCell->RootPara(), d.T);
  EXPECT_EQ(inner->IsTableInParas(d.Paras.get()), d.T);
  EXPECT_EQ(inner->IsTableInParas(d.Cell(0, 0)->Paras()), inner);
  EXPECT_EQ(inner->GetRows(1)->NextRow(), d.T->GetRows(1));
  EXPECT_EQ(inner->GetRows(0)->PrevRow(), nullptr);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

TEST(TablesTest, NestedCountsFollowCreationAndDestruction) {
  TableDoc d(1, 1);
  TQuarnTable* mid = TableDoc::Nest(d.Cell(0, 0), 1, 1);
  EXPECT_EQ(d.T->NestedCount(), 1);
  TQuarnTableCell* midCell = mid->GetRows(0)->Items(0);
  midCell->Paras()->AddTable(1, 1);
  EXPECT_EQ(d.T->NestedCount(), 2);
  EXPECT_EQ(mid->NestedCount(), 1);
  midCell->Paras()->Delete(midCell->Paras()->Count() - 1);
  EXPECT_EQ(d.T->NestedCount(), 1);
  EXPECT_EQ(mid->NestedCount(), 0);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

// A changed paragraph of a cell, at any depth, reaches the event of the outermost list (where the
// document learns what to lay out again); a table being freed reports none of its paragraphs.
TEST(TablesTest, ChangedCellParagraphsReachTheOuterList) {
  TableDoc d(2, 1);
  TQuarnTable* mid = TableDoc::Nest(d.Cell(1, 0), 1, 1);
  TQuarnLogPara* inner = mid->FirstCell()->FirstPara();
  TQuarnLogPara* outer = d.Cell(0, 0)->FirstPara();
  std::vector<TQuarnLogPara*> dirty;
  d.Paras->SetOnDirtyPara([&](TQuarnLogPara* APara) { dirty.push_back(APara); });
  inner->InsertText(u"x", 1);
  outer->InsertText(u"y", 1);
  ASSERT_FALSE(dirty.empty());
  EXPECT_NE(std::find(dirty.begin(), dirty.end(), inner), dirty.end());
  EXPECT_NE(std::find(dirty.begin(), dirty.end(), outer), dirty.end());
  dirty.clear();
  d.Paras->Delete(d.T->Index());
  EXPECT_TRUE(dirty.empty());
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

TEST(TablesTest, DeepNestingKeepsCountsLevelsAndOrder) {
  TableDoc d(1, 1);
  constexpr int32_t kDepth = 300;
  TQuarnTableCell* cell = d.Cell(0, 0);
  for (int32_t i = 1; i < kDepth; ++i) cell = cell->Paras()->AddTable(1, 1)->FirstCell();
  EXPECT_EQ(d.T->NestedCount(), kDepth - 1);
  EXPECT_EQ(cell->Table()->Level(), kDepth);
  EXPECT_EQ(cell->RootPara(), d.T);
  EXPECT_EQ(cell->ParentCell(1), d.Cell(0, 0));
  TQuarnLogPos deep(cell->FirstPara(), 1), top(d.Cell(0, 0)->FirstPara(), 1);
  TQuarnLogPos after(d.Paras->GetParas(2), 1);
  EXPECT_GT(top.Compare(&deep), 0);
  EXPECT_LT(deep.Compare(&top), 0);
  EXPECT_GT(deep.Compare(&after), 0);
  EXPECT_TRUE(deep.MovePosNext());  // out of every level at once
  EXPECT_EQ(deep.Para(), after.Para());
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
  d.Cell(0, 0)->Paras()->Delete(1);  // the whole nest goes
  EXPECT_EQ(d.T->NestedCount(), 0);
}

TEST(TablesTest, CellWideOperationsReachNestedTables) {
  TableDoc d(2, 1);
  TQuarnTable* inner = TableDoc::Nest(d.Cell(0, 0), 1, 1);
  TQuarnLogPara* deep = inner->GetRows(0)->Items(0)->FirstPara();
  EXPECT_NO_THROW(d.T->FormatAll(d.Bold()));
  ASSERT_NE(deep->CRFirst()->CHPX(), nullptr);
  EXPECT_TRUE(deep->CRFirst()->CHPX()->GetBold());
  EXPECT_NO_THROW(d.T->FormatAllUncond(d.Bold()));
  deep->Runs()->Add()->SetRawText(u"x");
  EXPECT_NO_THROW(d.T->CombineCharRuns());
  TQuarnRevisionData rev;
  rev.SetId(7);
  EXPECT_NO_THROW(d.T->ApplyRevision(&rev));
  EXPECT_NE(deep->CRFirst()->Revision(), nullptr);
  EXPECT_NO_THROW(d.Paras->FormatAll(d.Bold()));
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

TEST(TablesTest, FileTextAndMisuseMessages) {
  TableDoc d(2, 1, false, false);
  d.Text(0, 0, u"a");
  d.Text(1, 0, u"b");
  EXPECT_EQ(d.T->GetFileText(), u"\r\n\ta\r\n\tb\r\n");
  TQuarnLogPos p1, p2;
  TestDoc other;
  TQuarnTable* o = other.Paras->AddTable(1, 1);
  TQuarnTable* empty = d.Paras->AddTable();
  EXPECT_EQ(Message([&] { d.T->GetPlainText(); }), "Error Message");
  EXPECT_EQ(Message([&] { d.T->EndOfParaPos(); }), "Error Message");
  EXPECT_EQ(Message([&] { d.T->FormatRange(nullptr, 1, 2); }), "Can not do this with a table");
  EXPECT_EQ(Message([&] { d.T->Clone(other.Paras.get(), &p1, &p2); }), "Not implemented");
  EXPECT_EQ(Message([&] { empty->Append(); }), "Empty table");
  EXPECT_EQ(Message([&] { d.Cell(0, 0)->Compare(o->GetRows(0)->Items(0)); }),
            "Cell is not in the same table");
  EXPECT_THROW(d.T->GetRows(5), Exception);
  EXPECT_EQ(d.Cell(0, 0)->Compare(d.Cell(1, 0)), 1);
}

TEST(TablesTest, CopiesCarryCellsRowsAndText) {
  TableDoc d(2, 2);
  d.T->GetRows(1)->AddProps()->AddBorderInsideV()->SetVals(2, 0, stbSingle, 0);
  d.Cell(1, 1)->SetAlignVert(atcavBottom);
  d.Cell(1, 1)->SetGridSpan(1);
  EXPECT_EQ(d.Cell(1, 1)->GridSpan(), 0);
  TQuarnTableRow* appended = d.T->Append();
  EXPECT_EQ(appended->Count(), 2);
  EXPECT_EQ(TableDoc::CellText(appended->Items(1)), u"");
  TestDoc other;
  d.T->Clone(other.Paras.get());
  auto* copy = other.Paras->Items(0)->AsTable();
  ASSERT_EQ(copy->Count(), 3);
  EXPECT_EQ(TableDoc::CellText(copy->GetRows(1)->Items(0)), u"r1c0");
  EXPECT_EQ(copy->GetRows(1)->Items(1)->AlignVert(), atcavBottom);
  ASSERT_NE(copy->GetRows(1)->Props(), nullptr);
  EXPECT_NE(copy->GetRows(1)->Props()->BorderInsideVert(), nullptr);
  TQuarnTable* part = other.Paras->AddTable();
  part->Assign(d.T, 1, 1, false);
  ASSERT_EQ(part->Count(), 1);
  EXPECT_EQ(TableDoc::CellText(part->GetRows(0)->Items(0)), u"");
  d.T->SetEmpty(d.Cell(1, 1), d.Cell(0, 0));
  EXPECT_EQ(TableDoc::CellText(d.Cell(1, 0)), u"");
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
  EXPECT_TRUE(ModelInvariants(other.Paras.get()));
}

TEST(TablesTest, CopyingAnEnclosingTableIntoItsNestedTable) {
  TableDoc d(2, 1);
  TQuarnTable* inner = TableDoc::Nest(d.Cell(1, 0), 1, 1);
  inner->Assign(d.T, true);
  ASSERT_EQ(inner->Count(), 1);
  ASSERT_EQ(inner->GetRows(0)->Count(), 2);
  EXPECT_EQ(TableDoc::CellText(inner->GetRows(0)->Items(1)), u"r0c1/<table>");
  EXPECT_EQ(d.T->NestedCount(), 2);
  EXPECT_TRUE(ModelInvariants(d.Paras.get()));
}

TEST(TablesTest, SelectionFlags) {
  TableDoc d(3, 3);
  d.T->Select(1, 2, 0, 1);  // columns 0..1 of rows 1..2 once ordered
  EXPECT_TRUE(d.T->AnySelected());
  EXPECT_TRUE(d.Cell(0, 1)->GetSelected());
  EXPECT_TRUE(d.Cell(1, 2)->GetSelected());
  EXPECT_FALSE(d.Cell(2, 1)->GetSelected());
  EXPECT_FALSE(d.Cell(0, 0)->GetSelected());
  d.T->Select(2, 1);
  EXPECT_TRUE(d.T->GetRows(1)->GetSelected());
  EXPECT_TRUE(d.T->GetRows(2)->GetSelected());
  EXPECT_FALSE(d.T->GetRows(0)->GetSelected());
  TQuarnTable* inner = TableDoc::Nest(d.Cell(0, 0), 1, 1);
  inner->Select(true);
  d.T->Select(false);
  EXPECT_FALSE(inner->GetRows(0)->Items(0)->GetSelected());
  EXPECT_FALSE(inner->AnySelected());
  int32_t c = 9, r = -2;
  d.T->SetWithinTable(c, r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c, 2);
}

TEST(TablesTest, GridSpanFromTheNeighbourRowCountsCoveredCells) {
  TableDoc d(4, 2, false, false);
  for (TQuarnTableRow* r : *d.T->Rows())
    for (TQuarnTableCell* c : *r) c->SetWidth(100);
  d.T->GetRows(1)->MergeCells(2, 3);  // row 1: 100, 100, 200
  EXPECT_EQ(d.Cell(0, 1)->CalcGridSpan(), 1);
  EXPECT_EQ(d.Cell(2, 1)->CalcGridSpan(), 2);
  EXPECT_EQ(d.Cell(0, 0)->CalcGridSpan(), 1);  // the first row asks the next one
}

TEST(TablesTest, AutoHiddenParagraphAfterANestedTable) {
  TableDoc d(1, 1);
  TableDoc::Nest(d.Cell(0, 0), 1, 1);
  EXPECT_FALSE(d.Cell(0, 0)->LastParaIsAutoHidden());
  d.Cell(0, 0)->Paras()->AppendPara()->Runs()->Add();
  EXPECT_TRUE(d.Cell(0, 0)->LastParaIsAutoHidden());
}

// A row's border record and the columns and room it skips share one word, the skips record
// taking the border record along once a skip is set: in either order of setting them, the
// border record keeps its address and values, copies and clones carry both, and clearing a
// copy's borders leaves its skips (ASan checks that no record is lost or freed twice).
TEST(TablesTest, RowBordersAndSkipsShareAWord) {
  for (const bool bordersFirst : {true, false}) {
    TableDoc d(2, 3, false, false);
    TQuarnTableRow* row = d.T->GetRows(1);
    EXPECT_EQ(row->Props(), nullptr);
    TQuarnTableRowProps* props = nullptr;
    auto addBorders = [&] {
      props = row->AddProps();
      props->AddBorderInsideV()->SetVals(3, 0, stbSingle, 0);
    };
    if (bordersFirst) addBorders();
    row->SetGridBefore(2);
    row->SetWidthBefore(36);
    row->SetWidthAfter(18);
    if (!bordersFirst) addBorders();
    EXPECT_EQ(row->Props(), props) << bordersFirst;
    EXPECT_EQ(row->AddProps(), props);
    ASSERT_NE(props->BorderInsideVert(), nullptr);
    EXPECT_DOUBLE_EQ(props->BorderInsideVert()->Width(), 3);
    EXPECT_EQ(row->GridBefore(), 2);
    EXPECT_DOUBLE_EQ(row->WidthBefore(), 36);
    EXPECT_DOUBLE_EQ(row->WidthAfter(), 18);

    TQuarnTableRow* other = d.T->GetRows(2);
    other->Assign(row, true);
    ASSERT_NE(other->Props(), nullptr);
    EXPECT_NE(other->Props(), props);
    EXPECT_DOUBLE_EQ(other->Props()->BorderInsideVert()->Width(), 3);
    EXPECT_EQ(other->GridBefore(), 2);
    EXPECT_DOUBLE_EQ(other->WidthAfter(), 18);
    std::unique_ptr<TQuarnTableRow> clone(row->Clone());
    EXPECT_EQ(clone->GridBefore(), 2);
    EXPECT_DOUBLE_EQ(clone->WidthBefore(), 36);

    other->Assign(d.T->GetRows(0), true);  // a row without borders or skips
    EXPECT_EQ(other->Props(), nullptr);
    EXPECT_EQ(other->GridBefore(), 0);
    EXPECT_DOUBLE_EQ(other->WidthBefore(), 0);
    EXPECT_EQ(row->Props(), props);
    EXPECT_TRUE(ModelInvariants(d.Paras.get(), false));
  }
}

// A list keeps its root data in the word its rare record takes once one is made, the record then
// holding it: a cell's list and the document's answer the document's root data before and after
// the record comes, and paragraphs made afterwards resolve through it.
TEST(TablesTest, ListsKeepTheirRootDataBesideTheirRareRecord) {
  TableDoc d(2, 1, false, false);
  TQuarnLogParas* cell = d.Cell(1, 0)->Paras();
  EXPECT_EQ(cell->RootManager(), d.Root.get());
  EXPECT_EQ(cell->Iterator(), d.Cell(1, 0));
  cell->SetNumberingLevel(3);  // makes the record
  cell->SetOnWidth([] { return 100.0; });
  EXPECT_EQ(cell->RootManager(), d.Root.get());
  EXPECT_EQ(cell->NumberingLevel(), 3);
  EXPECT_EQ(cell->Iterator(), d.Cell(1, 0));
  EXPECT_NE(cell->GetFirstPos(), nullptr);
  TQuarnLogPara* p = cell->AppendPara(u"x");
  EXPECT_EQ(p->Runs()->RootData(), d.Root.get());
  EXPECT_EQ(cell->GetMasterPAP(), d.Root->MasterPAP());
  EXPECT_EQ(d.Paras->RootManager(), d.Root.get());  // the document's list has its record from the start
  EXPECT_EQ(d.Paras->Iterator(), &d);
  TQuarnLogParas loose(nullptr, nullptr);
  EXPECT_EQ(loose.RootManager(), nullptr);
  loose.SetNumberingLevel(1);
  EXPECT_EQ(loose.RootManager(), nullptr);
  EXPECT_TRUE(ModelInvariants(d.Paras.get(), false));
}

// A cell's list keeps the cell's row where a body list keeps its root data, and reaches the root
// data through the row's table (and, nested, the tables around it): the row must stand whether
// or not the list has a rare record, and follow the cell into another row.
TEST(TablesTest, ACellsListKeepsItsRowAndReachesTheRootDataThroughIt) {
  TableDoc d(2, 2, false, false);
  TQuarnTable* inner = TableDoc::Nest(d.Cell(0, 0), 2, 1);
  TQuarnTable* deepest = TableDoc::Nest(inner->GetRows(0)->Items(1), 1, 1);
  TQuarnTableCell* deep = deepest->GetRows(0)->Items(0);
  EXPECT_EQ(deep->Paras()->RootManager(), d.Root.get());
  EXPECT_EQ(deep->Paras()->GetParas(0)->RootData(), d.Root.get());
  EXPECT_EQ(deep->Paras()->GetParas(0)->ReadPAPX(), d.Root->MasterPAP()->EmptyPAPX());
  EXPECT_EQ(deep->Table(), deepest);

  TQuarnTableCell* withRecord = d.Cell(1, 0);
  TQuarnTableCell* plain = d.Cell(0, 1);
  withRecord->Paras()->SetNumberingLevel(2);  // makes the list's rare record
  EXPECT_EQ(withRecord->Row(), d.T->GetRows(0));
  EXPECT_EQ(withRecord->Paras()->RootManager(), d.Root.get());
  d.T->GetRows(1)->Add(withRecord);  // takes it from the first row
  d.T->GetRows(0)->Add(plain);
  for (TQuarnTableCell* c : {withRecord, plain}) {
    EXPECT_EQ(c->Table(), d.T);
    EXPECT_EQ(c->Paras()->RootManager(), d.Root.get());
  }
  EXPECT_EQ(withRecord->Row(), d.T->GetRows(1));
  EXPECT_EQ(plain->Row(), d.T->GetRows(0));
  EXPECT_EQ(withRecord->Paras()->NumberingLevel(), 2);
  EXPECT_TRUE(ModelInvariants(d.Paras.get(), false));
}

// The cells of a column share one record of layout edges while their edges agree: whichever cell
// then sets another edge, the others keep theirs, and a cell outlives the row whose cell it
// shared with (ASan checks the record is freed once, by its last holder).
TEST(TablesTest, SharedCellEdgesStayEachCellsOwn) {
  TableDoc d(2, 3, false, false);
  auto lay = [&](double AX1, double AX2) {
    for (int32_t r = 0; r < 3; ++r) {
      d.Cell(0, r)->SetPixX1(AX1);
      d.Cell(0, r)->SetPixX2(AX2);
      d.Cell(1, r)->SetPixX1(AX2);
      d.Cell(1, r)->SetPixX2(AX2 + 5);
    }
  };
  auto edges = [&](int32_t c, int32_t r) { return std::pair(d.Cell(c, r)->PixX1(), d.Cell(c, r)->PixX2()); };
  EXPECT_EQ(edges(1, 2), std::pair(0.0, 0.0));
  lay(1.5, 10.25);
  d.Cell(0, 1)->SetPixX1(-2);  // the middle one of three sharing
  d.Cell(1, 0)->SetPixX2(99);  // the first
  d.Cell(1, 2)->SetPixX1(7);   // the last
  const std::pair<double, double> want[3][2] = {
      {{1.5, 10.25}, {10.25, 99}}, {{-2, 10.25}, {10.25, 15.25}}, {{1.5, 10.25}, {7, 15.25}}};
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(edges(c, r), want[r][c]) << "cell " << c << "," << r;
  lay(3, 4);  // a second layout shares again
  d.T->DeleteRow(0);
  d.Cell(0, 0)->SetPixX2(8);
  EXPECT_EQ(edges(0, 0), std::pair(3.0, 8.0));
  EXPECT_EQ(edges(0, 1), std::pair(3.0, 4.0));
  EXPECT_EQ(edges(1, 1), std::pair(4.0, 9.0));
}

// The layout width lies in the shared record too: cells share it only while their widths agree,
// a width set on one cell or forgotten by editing its width leaves the others theirs, and a cell
// given no layout width never takes the width of the cell above along with its edges.
TEST(TablesTest, SharedLayoutWidthsStayEachCellsOwn) {
  TableDoc d(2, 3, false, false);
  for (int32_t r = 0; r < 3; ++r) d.Cell(0, r)->SetWidth(50);
  auto lay = [&](int32_t r, double AWidth) {
    if (AWidth >= 0) d.Cell(0, r)->SetLayoutWidth(AWidth);
    d.Cell(0, r)->SetPixX1(1);
    d.Cell(0, r)->SetPixX2(40);
  };
  lay(0, 30);
  lay(1, 30);
  lay(2, -1);  // fitted by no layout: its own width stands
  EXPECT_EQ(d.Cell(0, 0)->LayoutWidth(), 30);
  EXPECT_EQ(d.Cell(0, 1)->LayoutWidth(), 30);
  EXPECT_EQ(d.Cell(0, 2)->LayoutWidth(), 50);
  EXPECT_EQ(d.Cell(0, 2)->PixX2(), 40);
  d.Cell(0, 1)->SetLayoutWidth(33);
  EXPECT_EQ(d.Cell(0, 0)->LayoutWidth(), 30);
  EXPECT_EQ(d.Cell(0, 1)->LayoutWidth(), 33);
  lay(1, 30);                  // shares again
  d.Cell(0, 0)->SetWidth(45);  // editing forgets the layout's width, for this cell only
  EXPECT_EQ(d.Cell(0, 0)->LayoutWidth(), 45);
  EXPECT_EQ(d.Cell(0, 1)->LayoutWidth(), 30);
  EXPECT_EQ(d.Cell(0, 0)->PixX1(), 1);
  EXPECT_EQ(d.Cell(0, 1)->PixX2(), 40);
}

// A laid-out cell finds its property record through its edges record, which the cells above and
// below share only while they share the property record too: a change of a cell's properties
// after layout, or a record shared after it, leaves every other cell its own properties and every
// cell its edges, and the cell below taking equal edges from a cell with other properties keeps
// its own properties (ASan checks each record is freed once, by its last holder).
TEST(TablesTest, LaidOutCellsKeepTheirOwnPropertiesAndEdges) {
  TableDoc d(2, 4, false, false);
  for (int32_t r = 1; r < 4; ++r) ASSERT_TRUE(d.Cell(0, r)->ShareProps(d.Cell(0, 0)));
  auto lay = [&](int32_t r, double AX1) {
    d.Cell(0, r)->SetPixX1(AX1);
    d.Cell(0, r)->SetLayoutWidth(20);
    d.Cell(0, r)->SetPixX2(30);
  };
  for (int32_t r = 0; r < 4; ++r) lay(r, 1);
  auto edges = [&](int32_t r) {
    const TQuarnTableCell* c = d.Cell(0, r);
    return std::tuple(c->PixX1(), c->PixX2(), c->LayoutWidth());
  };
  auto fill = [&](int32_t r) { return d.Cell(0, r)->ReadProps()->FillColor(); };
  constexpr uint32_t kNone = 0xFF000000u;

  d.Cell(0, 1)->SetFillColor(0x0000FF);  // the second of four sharing both records
  EXPECT_EQ(fill(1), 0x0000FFu);
  for (int32_t r : {0, 2, 3}) EXPECT_EQ(fill(r), kNone) << r;
  EXPECT_EQ(d.Cell(0, 2)->ReadProps(), d.Cell(0, 0)->ReadProps());
  for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(edges(r), std::tuple(1.0, 30.0, 20.0)) << r;

  d.Cell(0, 2)->SetFillColor(0x0000FF);
  EXPECT_TRUE(d.Cell(0, 2)->ShareProps(d.Cell(0, 1)));
  EXPECT_EQ(d.Cell(0, 2)->ReadProps(), d.Cell(0, 1)->ReadProps());
  EXPECT_EQ(d.Cell(0, 3)->ReadProps(), d.Cell(0, 0)->ReadProps());
  EXPECT_EQ(edges(2), std::tuple(1.0, 30.0, 20.0));

  // Row 3 is laid out again with the edges of row 2, whose properties differ.
  lay(2, 5);
  lay(3, 5);
  d.Cell(0, 2)->SetFillColor(0x00FF00);
  EXPECT_EQ(fill(2), 0x00FF00u);
  EXPECT_EQ(fill(1), 0x0000FFu);
  EXPECT_EQ(fill(3), kNone);
  EXPECT_EQ(fill(0), kNone);
  d.Cell(0, 3)->SetPixX1(6);
  EXPECT_EQ(edges(2), std::tuple(5.0, 30.0, 20.0));
  EXPECT_EQ(edges(3), std::tuple(6.0, 30.0, 20.0));

  // Copies take the properties, never the edges.
  d.Cell(1, 0)->Assign(d.Cell(0, 2), false);
  EXPECT_EQ(d.Cell(1, 0)->ReadProps()->FillColor(), 0x00FF00u);
  EXPECT_EQ(d.Cell(1, 0)->PixX2(), 0);
  std::unique_ptr<TQuarnTableCell> made(d.Cell(0, 1)->Clone(d.T->GetRows(1)));
  EXPECT_EQ(made->ReadProps()->FillColor(), 0x0000FFu);
  EXPECT_EQ(made->PixX1(), 0);
  made.reset();
  d.T->DeleteRow(1);
  d.T->DeleteRow(0);
  EXPECT_EQ(fill(0), 0x00FF00u);
  EXPECT_EQ(fill(1), kNone);
  EXPECT_EQ(edges(0), std::tuple(5.0, 30.0, 20.0));
  EXPECT_EQ(edges(1), std::tuple(6.0, 30.0, 20.0));
}

}  // namespace
}  // namespace quarn

// Random sequences of table edits (rows, columns, merges, nested tables) checked against the
// model invariants and against document order: walking the paragraphs in reading order, every
// later paragraph must compare as lying after every earlier one.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/text/log_pos.h"
#include "tables_fixture.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::TableDoc;

// Every cell of a table tree, depth first.
void CollectCells(TQuarnTable* ATable, std::vector<TQuarnTableCell*>& ACells) {
  for (TQuarnTableRow* r : *ATable->Rows())
    for (TQuarnTableCell* c : *r) {
      // The cell goes in before the tables nested in it. The pointers hold only until an edit
      // removes cells, so the test collects them anew at each step.
      ACells.push_back(c);
      for (TQuarnLogParaItem* it : *c->Paras())
        if (it->Type_() == alptTable) CollectCells(it->AsTable(), ACells);
    }
}

::testing::AssertionResult OrderAgrees(TQuarnLogParas* AParas) {
  std::vector<TQuarnLogPara*> order;
  // The cap ends the walk even if the Next links form a loop.
  for (TQuarnLogPara* p = AParas->First(); p && order.size() < 2000; p = p->Next()) order.push_back(p);
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j) {
      TQuarnLogPos s(order[i], 1), a(order[j], 1);
      // Compare is positive when its argument lies later, so both directions are checked, and 0
      // for two different paragraphs fails too.
      if (s.Compare(&a) <= 0 || a.Compare(&s) >= 0)
        return ::testing::AssertionFailure() << "paragraphs " << i << " and " << j << " compare out of order";
    }
  return ::testing::AssertionSuccess();
}

TEST(TablesRandomTest, EditsKeepTheTreeAndTheOrderConsistent) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    TableDoc d(3, 3);
    for (int step = 0; step < 60; ++step) {
      std::vector<TQuarnTableCell*> cells;
      CollectCells(d.T, cells);
      if (cells.empty()) break;
      TQuarnTableCell* c = cells[size_t(pick(int32_t(cells.size())))];
      // The cell may lie in a nested table, so the edits below work at any depth.
      TQuarnTable* t = c->Table();
      const int op = pick(7);
      switch (op) {
        case 0:
          t->InsertRow(c, pick(2) == 0);
          break;
        case 1:
          if (t->MaxCells() < 8) t->InsertCol(c, pick(2) == 0);
          break;
        case 2:
          // The last row stays, as Append raises on a table without rows.
          if (t->Count() > 1) t->DeleteRow(c);
          break;
        case 3: {
          // Merges leave rows of unequal length, so each row must have a cell to spare, not just
          // the row of c.
          bool wide = true;
          for (TQuarnTableRow* r : *t->Rows()) wide = wide && r->Count() > 1;
          if (wide) t->DeleteCol(c, pick(2) == 0);
          break;
        }
        case 4:
          // The indices run from 0 to 3 in no set order and may lie outside the table, as 3 does
          // in a 3 x 3 one.
          t->MergeCells(pick(4), pick(4), pick(4), pick(4));
          break;
        case 5:
          if (t->Level() < 4 && d.T->NestedCount() < 6) TableDoc::Nest(c, 1 + pick(2), 1 + pick(2));
          break;
        default:
          t->Append();
          break;
      }
      ASSERT_TRUE(ModelInvariants(d.Paras.get())) << "seed " << seed << " step " << step << " op " << op;
      // Comparing all pairs is quadratic, so it runs only at steps 4, 9 and so on to 59.
      if (step % 5 == 4) {
        ASSERT_TRUE(OrderAgrees(d.Paras.get())) << "seed " << seed << " step " << step;
      }
    }
  }
}

}  // namespace
}  // namespace quarn

// Structural invariants of the document model, checked after structural tests: run indexes
// and contiguous positions, paragraph and table indexes, parent links, marker chains and the
// reading-order walk. Header-only, so test suites that do not use the model link nothing of it.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn::testing_support {

namespace detail {

// Appends each fault to AErr instead of returning at the first, so one pass reports everything
// wrong with a paragraph. CheckList calls it for each paragraph it meets, whether in the body or
// in a table cell.
inline void CheckRuns(const TQuarnLogPara* APara, std::ostringstream& AErr) {
  const TQuarnCharRuns* runs = APara->Runs();
  // Positions count from 1: runs of length 3 and 2 must start at 1 and 4, which leaves pos at 6,
  // the end position expected below.
  int32_t pos = 1;
  for (int32_t i = 0; i < runs->Count(); ++i) {
    const TQuarnCharRun* r = runs->Items(i);
    if (r->Index() != i) AErr << "run " << i << " has index " << r->Index() << "; ";
    if (r->Parent() != runs) AErr << "run " << i << " has a foreign parent; ";
    if (r->StartPos() != pos)
      AErr << "run " << i << " starts at " << r->StartPos() << ", expected " << pos << "; ";
    // Continues from the run's own start, not the expected one, so a run shifted together with all
    // its successors is reported once.
    pos = r->StartPos() + r->Len();
    if (r->Type_() == acrtLinked) {
      auto* l = static_cast<const TQuarnCharRunLinked*>(r);
      // A null neighbour is a valid end of the chain; a neighbour that is there must point back to
      // this marker.
      if (l->LinkedNext() && l->LinkedNext()->LinkedPrev() != l)
        AErr << "marker " << i << " has a broken next link; ";
      if (l->LinkedPrev() && l->LinkedPrev()->LinkedNext() != l)
        AErr << "marker " << i << " has a broken prev link; ";
    }
  }
  // An empty paragraph must answer 0, although pos is still 1 then.
  if (APara->EndOfParaPos() != (runs->Empty() ? 0 : pos)) AErr << "end position disagrees with the runs; ";
}

// Tables inside the cells of ATable at any depth.
inline int32_t CountNested(const TQuarnTable* ATable) {
  // ATable itself is not counted: a table holding one table that holds another gives 2.
  int32_t n = 0;
  for (const TQuarnTableRow* row : *ATable->Rows())
    for (const TQuarnTableCell* cell : *row)
      for (const TQuarnLogParaItem* it : *cell->Paras())
        if (it->Type_() == alptTable) n += 1 + CountNested(it->AsTable());
  return n;
}

// Walks the tree depth first, calling itself for each cell's list, and appends paragraphs to
// AOrder in tree order. ModelInvariants later compares that sequence with the First/Next and
// Last/Prev walks.
inline void CheckList(const TQuarnLogParas* AParas, bool AValidated,
                      std::vector<const TQuarnLogPara*>& AOrder, std::ostringstream& AErr) {
  if (AValidated && AParas->Empty()) AErr << "an empty list after Validate; ";
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    const TQuarnLogParaItem* it = AParas->Items(i);
    if (it->Index() != i) AErr << "item " << i << " has index " << it->Index() << "; ";
    if (it->Paras() != AParas) AErr << "item " << i << " has a foreign list; ";
    if (it->Type_() == alptPara) {
      auto* p = it->AsPara();
      if (p->Iterator() != AParas->Iterator()) AErr << "paragraph " << i << " has a foreign iterator; ";
      if (AValidated && p->Runs()->Empty()) AErr << "paragraph " << i << " has no run after Validate; ";
      CheckRuns(p, AErr);
      AOrder.push_back(p);
    } else {
      auto* t = it->AsTable();
      // A table is one level deeper than the list it stands in, and its cells' lists carry the
      // table's level: a list at level 0 holds tables of level 1, whose cell lists are at level 1
      // too.
      if (t->Level() != AParas->Level() + 1) AErr << "table " << i << " has level " << t->Level() << "; ";
      if (t->NestedCount() != detail::CountNested(t))
        AErr << "table " << i << " miscounts its nested tables; ";
      for (int32_t r = 0; r < t->Rows()->Count(); ++r) {
        const TQuarnTableRow* row = t->Rows()->Items(r);
        if (row->Index() != r || row->Table() != t) AErr << "row " << r << " is misnumbered or foreign; ";
        for (int32_t c = 0; c < row->Count(); ++c) {
          TQuarnTableCell* cell = row->GetCells(c);
          if (cell->Index() != c || cell->Row() != row)
            AErr << "cell " << c << " is misnumbered or foreign; ";
          // The cell is the iterator of its own list, which the paragraph check above then demands
          // of each paragraph in that cell.
          if (cell->Paras()->Cell() != cell || cell->Paras()->Iterator() != cell)
            AErr << "cell " << c << " list does not point back; ";
          if (cell->Paras()->RootManager() != AParas->RootManager())
            AErr << "cell list has other root data; ";
          if (cell->Table() != t || cell->Paras()->Level() != AParas->Level() + 1)
            AErr << "cell " << c << " has a foreign table or level; ";
          // The cell above must be the root of the merge or covered itself, and must not be its
          // last cell. In a merge of three rows, row 1 is checked against the root in row 0, and
          // row 2 against row 1.
          if (cell->GetMerged()) {
            const TQuarnTableCell* above = cell->CellAbove();
            if (!above || !(above->GetMergedRoot() || above->GetMerged()) || above->GetMergedLast())
              AErr << "cell " << c << " of row " << r << " is covered by no merge; ";
          }
          // Reading order passes over cells covered by a vertical merge.
          std::vector<const TQuarnLogPara*> hidden;
          // Covered cells are still checked in full, but their paragraphs, nested ones included,
          // go to a vector that is thrown away.
          CheckList(cell->Paras(), AValidated, cell->GetMerged() ? hidden : AOrder, AErr);
        }
      }
    }
  }
}

}  // namespace detail

// AValidated: the tree has been through Validate, so no list is empty and every paragraph has
// a run. The reading-order walk is checked only for a list whose owner answers it.
inline ::testing::AssertionResult ModelInvariants(const TQuarnLogParas* AParas, bool AValidated = true) {
  std::ostringstream err;
  std::vector<const TQuarnLogPara*> order;
  detail::CheckList(AParas, AValidated, order, err);
  if (AParas->Iterator() && !order.empty()) {
    const TQuarnLogPara* p = const_cast<TQuarnLogParas*>(AParas)->First();
    size_t i = 0;
    // The bound ends a walk that runs in a circle. It allows one step past the expected count, so
    // a surplus paragraph is reported; testing i first keeps order[i] in range.
    for (; p && i < order.size() + 1; p = p->Next(), ++i)
      if (i >= order.size() || order[i] != p) {
        err << "reading order leaves the tree order at paragraph " << i << "; ";
        break;
      }
    // Catches a walk that ends early: 2 steps for 3 paragraphs leave i at 2.
    if (i != order.size()) err << "reading order visits " << i << " of " << order.size() << " paragraphs; ";
    p = const_cast<TQuarnLogParas*>(AParas)->Last();
    size_t j = order.size();
    for (; p && j > 0; p = p->Prev()) {
      --j;
      if (order[j] != p) {
        err << "backward reading order breaks at paragraph " << j << "; ";
        break;
      }
    }
  }
  std::string s = err.str();
  if (s.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << s;
}

}  // namespace quarn::testing_support

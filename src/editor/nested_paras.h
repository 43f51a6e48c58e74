// Membership tests over a paragraph list and the cells of its tables at any depth. They compare
// pointers only, so an object freed since it was kept (by a search position or an undo record) is
// never read: a kept pointer is asked about before it is used.
#pragma once

#include <vector>

#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn {

// Walks AParas and every cell of its tables, depth first, until AItem (for each item of a list)
// or ACell (for each cell) returns true; returns whether one did.
template <class ItemTest, class CellTest>
bool AnyNested(const TQuarnLogParas* AParas, ItemTest AItem, CellTest ACell) {
  std::vector<const TQuarnLogParas*> stack{AParas};
  while (!stack.empty()) {
    const TQuarnLogParas* list = stack.back();
    stack.pop_back();
    for (int32_t i = 0; i < list->Count(); ++i) {
      const TQuarnLogParaItem* it = list->GetItems(i);
      if (AItem(it)) return true;
      if (it->Type_() != alptTable) continue;
      for (TQuarnTableRow* row : *it->AsTable()->Rows())
        for (TQuarnTableCell* c : *row) {
          if (ACell(c)) return true;
          stack.push_back(c->Paras());
        }
    }
  }
  return false;
}

// Whether APara is a paragraph of AParas or of its tables.
inline bool HasNestedPara(const TQuarnLogParas* AParas, const TQuarnLogPara* APara) {
  return AnyNested(
      AParas, [APara](const TQuarnLogParaItem* AIt) { return AIt == APara; },
      [](const TQuarnTableCell*) { return false; });
}

// Whether ACell is a cell of some table of AParas.
inline bool HasNestedCell(const TQuarnLogParas* AParas, const TQuarnTableCell* ACell) {
  return AnyNested(
      AParas, [](const TQuarnLogParaItem*) { return false; },
      [ACell](const TQuarnTableCell* AC) { return AC == ACell; });
}

}  // namespace quarn

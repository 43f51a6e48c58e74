// Structural checks of a laid-out page list, run after every structural test: pages in document
// order with their own indexes, each page's first position not after its last, every row of the
// document on exactly one page, hit areas inside their page, and row indexes that are valid again
// after MakeValid.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "layout/phy_pages.h"
#include "model/text/log_para.h"

namespace quarn::testing_support {

// ACheckRows: every row of every paragraph the pages cover must be on exactly one page (pages built
// without their row lists skip this).
inline void PageInvariants(TQuarnPhyPages& APages, bool ACheckRows = true) {
  std::map<const TQuarnPhyRow*, int> seen;
  for (int32_t i = 0; i < APages.Count(); ++i) {
    TQuarnPhyPage* p = APages.GetItems(i);
    SCOPED_TRACE("page " + std::to_string(i));
    EXPECT_EQ(p->Index(), i);
    EXPECT_EQ(p->Pages(), &APages);
    ASSERT_NE(p->FirstPos()->Para(), nullptr);
    ASSERT_NE(p->LastPos()->Para(), nullptr);
    EXPECT_TRUE(p->FirstPos()->LessEqual(p->LastPos()));
    if (i > 0) {
      EXPECT_TRUE(APages.GetItems(i - 1)->FirstPos()->LessEqual(p->FirstPos()));
    }
    for (TQuarnPhyRow* r : *p->Rows()) ++seen[r];
    if (p->Width() > 0 && p->Height() > 0)
      for (const TQuarnHitAreas* areas = std::as_const(*p).HitAreas();
           const TQuarnHitAreaList* list : {&areas->ByPaginate(), &areas->ByPaint()})
        for (TQuarnHitArea* a : *list) {
          EXPECT_LE(a->X1(), a->X2());
          EXPECT_LE(a->Y1(), a->Y2());
          EXPECT_TRUE(p->Hit(a->X1(), a->Y1()) && p->Hit(a->X2(), a->Y2())) << "hit area outside its page";
        }
    for (TQuarnLogPhyPosition* pos : {p->FirstPos(), p->LastPos()}) {
      TQuarnLogPhyPosition copy(*pos);
      copy.MakeValid();
      if (copy.Para()->Rows() && !copy.Para()->Rows()->Empty()) {
        const int32_t r = copy.GetRowIndex();
        EXPECT_GE(r, 0);
        EXPECT_LT(r, copy.Para()->Rows()->Count());
      }
    }
  }
  for (const auto& [row, n] : seen) EXPECT_EQ(n, 1) << "a row on more than one page";
  if (!ACheckRows || APages.Empty()) return;
  // Every row from the first page's first paragraph to the last page's last one is on a page.
  TQuarnLogPara* last = APages.Last()->LastPos()->Para();
  for (TQuarnLogPara* para = APages.GetItems(0)->FirstPos()->Para(); para; para = para->Next()) {
    if (para->Rows()) {
      for (TQuarnPhyRow* r : *para->Rows()) EXPECT_EQ(seen.count(r), 1u) << "a row on no page";
    }
    if (para == last) break;
  }
}

}  // namespace quarn::testing_support

// An editable document paginated on the test surface at 72 pixels per inch with 12 pt text, so
// rows are 12 pixels high and 15 apart (single spacing, no space after), and a small page:
// 100 x 120 pt with 10 pt margins leaves a client area of 100 pixels, room for six rows (a page
// with footnotes gives 20 of them to the gap above its notes).
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "editor/log_editor.h"
#include "layout/paginate_doc.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/tables.h"

namespace quarn::testing_support {

class PaginatedDoc : public ::testing::Test {
 protected:
  PaginatedDoc() {
    Reset();
    TQuarnSEP* sep = doc->SEP();
    sep->SetPageWidth(100);
    sep->SetPageHeight(120);
    sep->SetMargLeft(10);
    sep->SetMargRight(10);
    sep->SetMargTop(10);
    sep->SetMargBottom(10);
  }

  // An empty document with the fixture's text metrics (clearing resets the master properties).
  void Reset() {
    doc->Clear();
    doc->MasterCHP()->SetSize(12);
    doc->MasterPAP()->SetLineSpacing(1);
    doc->MasterPAP()->SetSpaceAfter(0);
  }

  // The area the painter would keep for the section, then a pagination of the main document.
  void Layout() {
    TQuarnSEP* sep = doc->SEP();
    const double k = gdi.PixelsPerInchY() / 72.0;
    area.SetX2(sep->GetPageWidth() * k);
    area.SetY2(sep->GetPageHeight() * k);
    area.SetCX1(sep->GetMargLeft() * k);
    area.SetCY1(sep->GetMargTop() * k);
    area.SetCX2((sep->GetPageWidth() - sep->GetMargRight()) * k);
    area.SetCY2((sep->GetPageHeight() - sep->GetMargBottom()) * k);
    pag.Paginate(doc.get(), sep->GetClientWidth(), false);
  }

  TQuarnPhyPages* Pages() { return doc->Pages(); }
  // The page showing ARow of the body, -1 when none does.
  int32_t PageOf(const TQuarnPhyRow* ARow) {
    for (TQuarnPhyPage* p : *Pages())
      if (p->Rows()->IndexOf(const_cast<TQuarnPhyRow*>(ARow)) >= 0) return p->Index();
    return -1;
  }

  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnGDITest gdi{72};
  TQuarnClientArea area;
  TQuarnPaginatorDoc pag{doc.get(), &gdi, &area};
};

// What every pagination of a body must hold: each row shown once, rows of one list in document
// order with y growing down each page, every row inside the client room left by the page's
// header, footer and notes unless it is alone on its page, and each note on exactly one page, on
// the page of its reference, in reference order.
inline void ExpectLayoutInvariants(TQuarnLogDocEditor* ADoc, const TQuarnClientArea& AArea) {
  std::map<const TQuarnPhyRow*, int> seen;
  std::map<const TQuarnLogParas*, std::pair<int32_t, int32_t>> lastInList;  // paragraph index, row index
  std::map<const TQuarnFootnoteItem*, int> notePages;
  for (TQuarnPhyPage* page : *ADoc->Pages()) {
    SCOPED_TRACE(testing::Message() << "page " << page->Index());
    const double room = page->PageHeight(AArea.CY2(), AArea.CY1());
    std::map<const TQuarnLogParas*, double> lastY;
    std::vector<const TQuarnFootnoteItem*> refsHere;
    for (TQuarnPhyRow* row : *page->Rows()) {
      ++seen[row];
      TQuarnLogPara* para = row->Para();
      ASSERT_NE(para, nullptr);
      const TQuarnLogParas* list = para->Paras();
      const std::pair<int32_t, int32_t> at{para->Index(), para->Rows()->IndexOf(row)};
      auto last = lastInList.find(list);
      if (last != lastInList.end()) {
        EXPECT_LT(last->second, at) << "rows out of document order";
      }
      lastInList[list] = at;
      auto y = lastY.find(list);
      if (y != lastY.end()) {
        EXPECT_GT(row->Y(), y->second) << "y does not grow";
      }
      lastY[list] = row->Y();
      if (page->Rows()->Count() > 1) {
        EXPECT_GE(row->Y1(), -0.01);
        EXPECT_LE(row->Y() + row->Descent(), room + 0.01) << "row below the client room";
      }
      if (row->CR1() && row->CR2())
        for (int32_t r = row->CR1()->Index(); r <= row->CR2()->Index(); ++r)
          if (TQuarnCharRun* run = para->Runs()->Items(r); run->IsFootnoteRef())
            refsHere.push_back(
                dynamic_cast<TQuarnFootnoteItem*>(static_cast<TQuarnCharRunFootnote*>(run)->Footnote()));
    }
    std::vector<const TQuarnFootnoteItem*> notesHere(page->Footnotes()->begin(), page->Footnotes()->end());
    EXPECT_EQ(notesHere, refsHere) << "notes differ from the references on the page, or their order";
    for (const TQuarnFootnoteItem* note : notesHere) ++notePages[note];
  }
  // Every row of the body, tables included, is shown once; only a paragraph holding nothing but a
  // page break shows none.
  std::function<void(TQuarnLogParas*)> walk = [&](TQuarnLogParas* AParas) {
    for (TQuarnLogParaItem* item : *AParas) {
      if (item->Type_() == alptTable) {
        TQuarnTable* t = item->AsTable();
        for (int32_t r = 0; r < t->Count(); ++r)
          for (int32_t c = 0; c < t->GetRows(r)->Count(); ++c) walk(t->GetCells(c, r)->Paras());
        continue;
      }
      TQuarnLogPara* p = item->AsPara();
      const bool onlyBreak = p->Runs()->Count() == 1 && p->Runs()->Items(0)->IsPageBreak();
      for (TQuarnPhyRow* row : *p->Rows()) EXPECT_EQ(seen[row], onlyBreak ? 0 : 1) << "row shown that often";
    }
  };
  walk(ADoc->Paras());
  for (TQuarnFootnoteItem* note : *ADoc->FootnotesList())
    EXPECT_EQ(notePages[note], 1) << "a note on no page or on several";
}

}  // namespace quarn::testing_support

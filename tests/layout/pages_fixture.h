// Documents laid out on the test surface (12 pt at 72 ppi: characters 6 px, spaces 3, rows 12 px
// high) with rows stacked down the canvas, for positions, pages and hit areas.
#pragma once
#include <memory>

#include "layout/layout_fixture.h"
#include "layout/phy_pages.h"

namespace quarn::testing_support {

class PagesDoc : public LayoutDoc {
 public:
  explicit PagesDoc(int32_t APPI = 72) : LayoutDoc(APPI) {
    MasterSEP->SetPageWidth(595);
    MasterSEP->SetPageHeight(842);
    MasterSEP->SetMargLeft(70);
    MasterSEP->SetMargRight(75);
    MasterSEP->SetMargTop(72);
    MasterSEP->SetMargBottom(72);
    Pages = std::make_unique<TQuarnPhyPages>(MasterSEP.get(), aldtMain);
  }
  ~PagesDoc() override { Pages.reset(); }

  // Breaks APara into rows AWidth wide and stacks them below the last laid-out row.
  TQuarnLogPara* Lay(TQuarnLogPara* APara, double AWidth = 40) {
    Break(APara, AWidth);
    for (TQuarnPhyRow* r : *APara->Rows()) {
      r->SetY(float(Y + r->Ascent()));
      Y += r->Height();
    }
    return APara;
  }
  TQuarnLogPara* LaidPara(const UString& AText, double AWidth = 40) { return Lay(Para(AText), AWidth); }

  // A cols x rows table whose cells hold the given paragraphs' texts, laid out cell by cell with the
  // cells' and rows' pixel rectangles set (cells 100 px wide).
  TQuarnTable* LaidTable(int32_t ACols, int32_t ARows,
                         const std::vector<std::vector<UString>>& ACellTexts = {}) {
    TQuarnTable* t = Paras->AddTable(ACols, ARows);
    size_t k = 0;
    for (int32_t r = 0; r < ARows; ++r) {
      TQuarnTableRow* row = t->Rows()->Items(r);
      row->SetPixY1(float(Y));
      double bottom = Y;
      for (int32_t c = 0; c < ACols; ++c) {
        TQuarnTableCell* cell = row->GetCells(c);
        cell->SetPixX1(c * 100.0);
        cell->SetPixX2(c * 100.0 + 99);
        TQuarnLogParas* ps = cell->Paras();
        if (k < ACellTexts.size()) {
          const auto& texts = ACellTexts[k];
          for (size_t i = 0; i < texts.size(); ++i) {
            TQuarnLogPara* p = i == 0 ? ps->GetParas(0) : ps->AppendPara();
            p->Runs()->Add()->SetRawText(texts[i]);
          }
        }
        ++k;
        double y = Y;
        for (TQuarnLogParaItem* item : *ps) {
          if (item->Type_() != alptPara) continue;
          TQuarnLogPara* p = item->AsPara();
          Break(p, 90);
          for (TQuarnPhyRow* pr : *p->Rows()) {
            pr->SetColX(float(c * 100.0));
            pr->SetY(float(y + pr->Ascent()));
            y += pr->Height();
          }
        }
        bottom = std::max(bottom, y);
      }
      row->SetPixY2(float(bottom));
      Y = bottom;
    }
    return t;
  }

  // One page per [first, last] paragraph pair, each holding the rows in between; the pages are
  // stacked 1000 px apart, 600 px wide and 900 px high.
  void PageOver(TQuarnLogPara* AFirst, TQuarnLogPara* ALast) {
    TQuarnPhyPage* page = Pages->BeginPage(MasterSEP.get(), AFirst);
    for (TQuarnLogPara* p = AFirst; p; p = p->Next()) {
      page->Rows()->Add(p->Rows());
      if (p == ALast) break;
    }
    Pages->EndPage(ALast, ALast->Rows()->Last());
    const double top = page->Index() * 1000.0;
    page->SetAbs(0, top, 600, top + 900);
    page->SetAbsClient(50, top + 50, 550, top + 850);
  }

  double Y = 0;
  std::unique_ptr<TQuarnPhyPages> Pages;
};

}  // namespace quarn::testing_support

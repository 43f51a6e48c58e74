// An editable document laid out by hand on the test surface (12 pt at 72 ppi: characters 6 px,
// spaces 3, rows 12 px high) for the painter: each page gets the paragraphs it is given, their
// rows stacked from the client top, so every test decides exactly what lies on which page.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/log_editor.h"
#include "layout/paginate.h"
#include "layout/paint_doc.h"
#include "layout/phy_pages.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/root_data.h"
#include "support/ustring_printer.h"

namespace quarn::testing_support {

class PaintedDoc {
 public:
  // A 300 x 400 pt page with 20 pt margins, header and footer 10 pt from the edges.
  PaintedDoc() : G(72) {
    Doc->MasterCHP()->SetSize(12);
    Doc->ParaManager()->SetPPIX(72);
    Doc->ParaManager()->SetPPIY(72);
    Doc->DOP()->SetTabWidth(36);
    Doc->DOP()->SetInterpageSpace(10);
    TQuarnSEP* sep = Doc->SEP();
    sep->SetPageWidth(300);
    sep->SetPageHeight(400);
    sep->SetMargLeft(20);
    sep->SetMargRight(20);
    sep->SetMargTop(20);
    sep->SetMargBottom(20);
    sep->SetMargHeader(10);
    sep->SetMargFooter(10);
    Paginator = std::make_unique<TQuarnPaginator>(Doc->MasterCHP(), Doc->MasterPAP());
    G.SetSize(400, 1400);
    Screen = std::make_unique<TQuarnArea>(0, 0, 399, 1399);
    Painter.SetDocument(Doc.get());
    Painter.SetScrArea(Screen.get());
  }
  ~PaintedDoc() {
    Paginator.reset();
    Doc.reset();
  }

  // Breaks the paragraphs of ADoc 260 px wide and puts them on a new page of its list, rows
  // stacked from 0; table cells are laid out 100 px wide side by side.
  TQuarnPhyPage* Page(TQuarnLogDocEditor* ADoc, std::initializer_list<TQuarnLogParaItem*> AItems,
                      double AWidth = 260) {
    TQuarnPhyPages* pages = ADoc->Pages();
    TQuarnPhyPage* page = nullptr;
    double y = 0;
    TQuarnLogPara* last = nullptr;
    for (TQuarnLogParaItem* item : AItems) {
      if (item->Type_() == alptTable) {
        y = LayTable(item->AsTable(), y, page, pages, last);
        continue;
      }
      TQuarnLogPara* p = item->AsPara();
      Lay(p, AWidth, y, 0);
      if (!page) page = pages->BeginPage(ADoc->SEP(), p);
      page->Rows()->Add(p->Rows());
      last = p;
    }
    pages->EndPage(last, last->Rows()->Last());
    return page;
  }
  // Rows of APara AWidth wide from y on, shifted right by AX.
  void Lay(TQuarnLogPara* APara, double AWidth, double& AY, double AX) {
    Paginator->Paginate(&G, APara, AWidth);
    for (TQuarnPhyRow* r : *APara->Rows()) {
      r->SetColX(float(AX));
      r->SetY(float(AY + r->Ascent()));
      AY += r->Height();
    }
  }
  double LayTable(TQuarnTable* ATable, double AY, TQuarnPhyPage*& APage, TQuarnPhyPages* APages,
                  TQuarnLogPara*& ALast) {
    for (int32_t r = 0; r < ATable->Rows()->Count(); ++r) {
      TQuarnTableRow* row = ATable->Rows()->Items(r);
      row->SetPixY1(float(AY));
      double bottom = AY;
      for (int32_t c = 0; c < row->Count(); ++c) {
        TQuarnTableCell* cell = row->GetCells(c);
        cell->SetPixX1(c * 100.0);
        cell->SetPixX2(c * 100.0 + 100);
        double y = AY;
        for (TQuarnLogParaItem* item : *cell->Paras()) {
          TQuarnLogPara* p = item->AsPara();
          Lay(p, 90, y, c * 100.0);
          if (!APage) APage = APages->BeginPage(Doc->SEP(), p);
          APage->Rows()->Add(p->Rows());
          ALast = p;
        }
        bottom = std::max(bottom, y);
      }
      row->SetPixY2(float(bottom));
      AY = bottom;
    }
    return AY;
  }
  // Lays out every page of the view and paints them.
  void Paint() {
    Painter.CalcPagesScroll();
    G.ClearOps();
    Painter.PaintDoc();
  }
  std::vector<const TQuarnGDITestOp*> Texts() const { return G.OpsNamed("TextOutF"); }
  UString AllText() const {
    UString s;
    for (const TQuarnGDITestOp* op : Texts()) s += op->Text;
    return s;
  }
  // Index of the first drawing of AText in the display list, -1 when it was not drawn.
  int32_t IndexOfText(const UString& AText) const {
    for (size_t i = 0; i < G.Ops().size(); ++i) {
      if (G.Ops()[i].Name == "TextOutF" && G.Ops()[i].Text == AText) return int32_t(i);
    }
    return -1;
  }
  std::vector<const TQuarnGDITestOp*> RectsIn(uint32_t AColor) const {
    std::vector<const TQuarnGDITestOp*> v;
    for (const TQuarnGDITestOp* op : G.OpsNamed("RectangleF")) {
      if (op->State.BrushColor == AColor) v.push_back(op);
    }
    return v;
  }

  TQuarnErrorManager Errors;
  std::unique_ptr<TQuarnLogDocEditor> Doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &Errors, nullptr);
  TQuarnGDITest G;
  std::unique_ptr<TQuarnPaginator> Paginator;
  std::unique_ptr<TQuarnArea> Screen;
  TQuarnPaintDoc Painter{&G};
};

}  // namespace quarn::testing_support

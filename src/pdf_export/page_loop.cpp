#include "pdf_export/page_loop.h"

#include <algorithm>

#include "editor/log_editor.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "layout/phy_pages.h"
#include "model/props/sep.h"

namespace quarn {

TQuarnPageLoop::TQuarnPageLoop(TQuarnLogDocEditor* ADoc, TQuarnGDI* ALayoutSurface)
    : FDoc(ADoc), FLayout(ALayoutSurface), FPainter(std::make_unique<TQuarnPaintDoc>(ALayoutSurface)) {
  FPainter->SetDocument(ADoc);
  // No screen: the view the painter places pages on is the page area itself, so every page is
  // placed at the origin.
  FPainter->SetScrArea(FPainter->Area());
}

TQuarnPageLoop::~TQuarnPageLoop() = default;

void TQuarnPageLoop::SetRange(int32_t AFirst, int32_t ALast) {
  FFirst = std::max(AFirst, 1);
  FLast = ALast;
}

void TQuarnPageLoop::Paginate(double APageWidth, double APageHeight) {
  FPainter->SetGDI(FLayout);
  FPainter->SaveArea(APageWidth, APageHeight);
  // Every paragraph is laid out again on this surface, whatever a screen laid out before.
  FDoc->SetDirty(true);
  FDoc->SetRepaint(true);
  TQuarnPaginatorDoc paginator(FDoc, FLayout, FPainter->Area());
  paginator.Paginate(FDoc, FDoc->SEP() ? FDoc->SEP()->GetClientWidth() : 0, true);
}

int32_t TQuarnPageLoop::PageCount() const {
  TQuarnPhyPages* pages = FDoc->LayoutPages();
  return pages ? pages->Count() : 0;
}

int32_t TQuarnPageLoop::Paint(TQuarnPageSink& ASink) {
  struct Relayout {
    TQuarnLogDocEditor* Doc;
    TQuarnPaintDoc* Painter;
    ~Relayout() {
      Painter->SetPageSink(nullptr);
      Doc->SetDirty(true);
    }
  } relayout{FDoc, FPainter.get()};
  FPainter->SetGDI(FLayout);
  FPainter->CalcPagesScroll();
  const int32_t count = PageCount();
  const int32_t first = FFirst - 1;
  const int32_t last = FLast == INT32_MAX ? count - 1 : std::min(FLast - 1, count - 1);
  if (first > last) return 0;
  FPainter->SetFirstPage(first);
  FPainter->SetLastPage(last);
  // The painter draws every page of the range where the range's first page lies: that page takes
  // the first page's place, at the origin.
  if (first > 0) {
    TQuarnPhyPages* pages = FDoc->LayoutPages();
    pages->GetItems(first)->AssignCoords(pages->GetItems(0));
  }
  FPainter->SetPageSink(&ASink);
  const int64_t before = FPainter->PaintedPages();
  FPainter->PaintDoc();
  return int32_t(FPainter->PaintedPages() - before);
}

}  // namespace quarn

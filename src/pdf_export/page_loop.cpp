#include "pdf_export/page_loop.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "editor/log_editor.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "layout/phy_pages.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "pdf_export/gdi_pdf.h"

namespace quarn {

namespace {

// However painting ends, the painter stops writing to the sink and the layout is marked for a
// fresh pass: the pages were laid out for this surface, not for the screen or the next export.
struct TPaintingEnds {
  TQuarnLogDocEditor* Doc;
  TQuarnPaintDoc* Painter;
  ~TPaintingEnds() {
    Painter->SetPageSink(nullptr);
    Doc->SetDirty(true);
  }
};

}  // namespace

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
  TPaintingEnds ends{FDoc, FPainter.get()};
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

int32_t TQuarnPageLoop::PaginateAndPaint(double APageWidth, double APageHeight, TQuarnPageSink& ASink) {
  FStreamed = false;
  const bool counted = FShowsPageCount.has_value() ? *FShowsPageCount : QuarnShowsPageCount(FDoc);
  if (FFirst != 1 || FLast != INT32_MAX || counted) {
    Paginate(APageWidth, APageHeight);
    return Paint(ASink);
  }
  TPaintingEnds ends{FDoc, FPainter.get()};
  FPainter->SetGDI(FLayout);
  FPainter->SaveArea(APageWidth, APageHeight);
  FDoc->SetDirty(true);
  FDoc->SetRepaint(true);
  FPainter->SetPageSink(&ASink);
  const int64_t before = FPainter->PaintedPages();
  int32_t painted = 0;
  // The PDF surface measures for the layout and draws the pages: its measuring is left while
  // pages are painted. The raster measures on a surface of its own and draws on another.
  auto* pdf = dynamic_cast<TQuarnGDIPDF*>(FLayout);
  TQuarnPaginatorDoc paginator(FDoc, FLayout, FPainter->Area());
  TQuarnPaginatorDoc::TStreamHooks hooks;
  hooks.Measured = [pdf] {
    if (pdf) pdf->MarkMeasureEnd();
  };
  hooks.PagesFinal = [&](int32_t AFinal) {
    if (pdf) pdf->LeaveMeasure();
    // The layout measures again whatever the painting ends in: the layout's own end leaves it.
    struct Reenter {
      TQuarnGDIPDF* Pdf;
      ~Reenter() {
        if (Pdf) Pdf->ReenterMeasure();
      }
    } reenter{pdf};
    for (; painted < AFinal; ++painted) FPainter->PrintPage(painted, false);
  };
  if (pdf) {
    hooks.Faces.MayAddFaces = [pdf](UStringView AText) { return pdf->MeasureMayAddFaces(AText); };
    hooks.Faces.PlainEnd = [pdf] { return pdf->PlainUnitsEnd(); };
  }
  paginator.SetStreamHooks(std::move(hooks));
  paginator.Paginate(FDoc, FDoc->SEP() ? FDoc->SEP()->GetClientWidth() : 0, true);
  FStreamed = paginator.Streamed();
  const int32_t count = PageCount();
  for (; painted < count; ++painted) FPainter->PrintPage(painted, painted == count - 1);
  FPainter->EndPrinting();
  return int32_t(FPainter->PaintedPages() - before);
}

void QuarnWalkStoryRuns(TQuarnLogDocEditor* ADoc, const std::function<void(TQuarnCharRun*)>& AOnRun) {
  if (!ADoc) return;
  std::vector<std::pair<TQuarnLogDocument*, int>> stories{{ADoc, 0}};
  for (TQuarnHeadersFooters* set : {ADoc->Headers(), ADoc->Footers()})
    if (set)
      for (TQuarnLogDocEditor* d : {set->Default_(), set->First(), set->Even()})
        if (d) stories.emplace_back(d, 0);
  for (TQuarnLogDocEditor* d : {ADoc->Footnotes(), ADoc->Endnotes()})
    if (d) stories.emplace_back(d, 0);
  std::set<TQuarnLogDocument*> seen;
  constexpr int kMaxTextBoxDepth = 16;
  auto textBoxOf = [](TQuarnGraphicObj* AGraphic) -> TQuarnLogDocument* {
    if (!AGraphic || AGraphic->Type_() != agtShape) return nullptr;
    TQuarnGrTextBox* tb = static_cast<TQuarnGraphicShape*>(AGraphic)->TextBox();
    return tb ? tb->Owner() : nullptr;
  };
  for (size_t k = 0; k < stories.size(); ++k) {
    // Plain copies, not a structured binding: the lambdas below capture them, which C++20
    // compilers do not all accept for bindings.
    TQuarnLogDocument* doc = stories[k].first;
    const int depth = stories[k].second;
    if (!doc || !seen.insert(doc).second) continue;
    auto addBox = [&](TQuarnGraphicObj* AGraphic) {
      if (TQuarnLogDocument* box = textBoxOf(AGraphic); box && depth < kMaxTextBoxDepth)
        stories.emplace_back(box, depth + 1);
    };
    TQuarnLogParasIterator walk;
    walk.FParaEvent = [&](TQuarnLogPara* APara) {
      if (TQuarnGraphicObjList* floats = APara->Graphics())
        for (int32_t g = 0; g < floats->Count(); ++g) addBox(floats->Items(g));
    };
    walk.FCharRunEvent = [&](TQuarnCharRun* ARun) {
      if (ARun->Type_() == acrtGraphic) addBox(static_cast<TQuarnCharRunGraphic*>(ARun)->Graphic());
      AOnRun(ARun);
    };
    walk.Iterate(doc->Paras());
  }
}

bool QuarnRunShowsPageCount(TQuarnCharRun* ARun) {
  // As the painter tells a page field: a simple field by its kind, a complex one by the first
  // word of its instruction.
  if (ARun->Type_() == acrtSimpleField) {
    const TQuarnSimpleField* field = static_cast<TQuarnCharRunSimpleField*>(ARun)->SimpField();
    return field && field->Type_() == asftNumpages;
  }
  if (ARun->Type_() != acrtLinked) return false;
  auto* linked = static_cast<TQuarnCharRunLinked*>(ARun);
  const TQuarnComplexField* field = linked->LinkedType() == acrltComplexField ? linked->AsComplex() : nullptr;
  if (!field) return false;
  // The page a bookmark stands on and a section's page count may lie past the page drawn: they
  // need the whole layout, as the page count does.
  return QuarnInstrFieldTypeOf(field->InstrText()) == asftNumpages || field->PlaceholderResult();
}

bool QuarnShowsPageCount(TQuarnLogDocEditor* ADoc) {
  bool shown = false;
  QuarnWalkStoryRuns(ADoc, [&](TQuarnCharRun* ARun) { shown = shown || QuarnRunShowsPageCount(ARun); });
  return shown;
}

}  // namespace quarn

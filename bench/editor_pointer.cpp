// Pointer work per event on the editing benchmarks' generated document (N paragraphs of "The quick
// brown fox jumps over the lazy dog.") paginated on the headless test surface at 96 ppi, its pages
// placed on the view as the painter places them:
// - a mouse move: the default responder's hit test, then the page, row and character under the
//   point through a row editor;
// - a caret-row refresh after the caret moves one character;
// - one step of a grip drag in the graphic editor.
// The time per iteration is the time per event. The first two must cost the same at 600, 6,000
// and 60,000 paragraphs (within 1.5 times); a grip drag step stays under a microsecond.
#include <benchmark/benchmark.h>

#include <memory>

#include "editor/graphic_editor.h"
#include "editor/keys.h"
#include "editor/log_editor.h"
#include "editor/mouse_responder.h"
#include "editor/row_editor.h"
#include "layout/log_phy_position.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_area.h"
#include "model/core/quarn_errors.h"
#include "model/graphics/graphics.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/root_data.h"

namespace {

using namespace quarn;

struct PaginatedDocument {
  explicit PaginatedDocument(int64_t AParas) {
    gdi.SetRecording(false);
    gdi.SetSize(1200, 900);
    doc->ParaManager()->SetPPIX(96);
    doc->ParaManager()->SetPPIY(96);
    doc->BeginUpdate();
    for (int64_t i = 0; i < AParas; ++i) doc->AppendPara(u"The quick brown fox jumps over the lazy dog.");
    doc->EndUpdate();
    painter.SetDocument(doc.get());
    painter.SetScrArea(&screen);
    painter.CalcArea();
    paginator.Paginate(doc.get(), doc->SEP()->GetClientWidth(), false);
    painter.CalcPagesScroll();
  }
  // A point on the first row of the paragraph in the middle of the document.
  void MiddlePoint(double& AX, double& AY) {
    TQuarnLogPara* mid = doc->Paras()->GetParas(doc->Paras()->Count() / 2);
    TQuarnPhyPage* page = doc->Pages()->FindPage(mid);
    const TQuarnPhyRow* row = mid->Rows()->GetItems(0);
    AX = page->AbsCX1() + 40;
    AY = page->AbsCY1() + row->Y() - 2;
  }

  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnGDITest gdi{96};
  TQuarnArea screen{0, 0, 1199, 899};
  TQuarnPaintDoc painter{&gdi};
  TQuarnPaginatorDoc paginator{doc.get(), &gdi, painter.Area()};
};

void BM_MouseMoveHitTest(benchmark::State& state) {
  PaginatedDocument d(state.range(0));
  TQuarnDefaultMouseResponder responder(d.painter.Area(), d.doc->Pages(), d.doc.get(), &d.gdi);
  TQuarnRowEditor rowEditor(&d.gdi, d.doc->MasterCHP(), d.painter.Area());
  double x0 = 0, y0 = 0;
  d.MiddlePoint(x0, y0);
  TQuarnLogPhyPosition pos;
  int64_t found = 0, i = 0;
  for (auto _ : state) {
    const double x = x0 + double(i++ % 200);
    responder.MouseMove(0, x, y0);
    TQuarnPhyPage* page = responder.CurrPage();
    if (page && page->XYToLogPos(x - page->AbsCX1(), y0 - page->AbsCY1(), pos)) {
      rowEditor.RowChanged(&pos);
      found += rowEditor.XToRelCharPos(x - page->AbsCX1());
    }
  }
  if (found == 0) state.SkipWithError("the point hit no character");
  benchmark::DoNotOptimize(found);
}

void BM_CaretRowRefresh(benchmark::State& state) {
  PaginatedDocument d(state.range(0));
  TQuarnCaretRowEditor rowEditor(&d.gdi, d.doc->MasterCHP(), d.painter.Area());
  TQuarnCaretLogPhyPosition* caret = d.doc->CaretPos();
  TQuarnLogPara* mid = d.doc->Paras()->GetParas(d.doc->Paras()->Count() / 2);
  int64_t i = 0;
  double sum = 0;
  for (auto _ : state) {
    caret->Assign(mid, 1 + int32_t(i++ % 40));
    rowEditor.RowChanged(caret);
    sum += rowEditor.CaretX();
  }
  benchmark::DoNotOptimize(sum);
}

void BM_GripDragStep(benchmark::State& state) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TQuarnGDITest gdi(96);
  gdi.SetRecording(false);
  TQuarnGraphicPicture picture(nullptr);
  picture.SetWidth(120);
  picture.SetHeight(60);
  picture.SetPixAbsX(100);
  picture.SetPixAbsY(100);
  picture.SetWrap(agowInFront);
  TQuarnGraphicEditor editor(&doc, &gdi, &picture, true);
  editor.CalcRealGrips();
  const TQuarnGraphicGrip* se = nullptr;
  for (const TQuarnGraphicGrip& g : editor.Grips())
    if (g.Hit == aghSE) se = &g;
  if (!se || !editor.MouseDown(QuarnSsLeft, se->RX, se->RY)) {
    state.SkipWithError("no grip under the mouse");
    return;
  }
  int64_t i = 0;
  for (auto _ : state) {
    editor.MouseMove(QuarnSsLeft, 300 + double(i % 50), 200 + double(i % 30));
    ++i;
  }
  benchmark::DoNotOptimize(editor.Coords()->FX2);
}

}  // namespace

BENCHMARK(BM_MouseMoveHitTest)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaretRowRefresh)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GripDragStep)->Unit(benchmark::kNanosecond);

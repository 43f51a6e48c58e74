// The dialogs on the main job's document (600 and 6,000 paragraphs of the editor benchmark):
// Execute to the first paint of the opened dialog (a headless window; the modal driver paints and
// cancels), the paragraph dialog applied to every paragraph (should be linear), and the tabs
// dialog opened and confirmed on two paragraphs of 1,000 stops each.
#include <benchmark/benchmark.h>

#include <memory>

#include "editor/editor.h"
#include "editor/selections.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/core/sys_options.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "os/events/event_loop.h"
#include "os/toolkit/headless_host.h"
#include "model/document/revisions.h"
#include "model/text/char_runs.h"
#include "support/editor_doc.h"
#include "ui/dialogs/doc_struct.h"
#include "ui/dialogs/revision_pane.h"
#include "ui/dialogs/find_replace_dialog.h"
#include "ui/dialogs/format_dialogs.h"
#include "ui/dialogs/small_dialogs.h"

namespace {

using namespace quarn;
using namespace quarn::os::toolkit;

struct Session {
  explicit Session(int64_t AParas) : G(96), Screen(0, 0, 1023, 767), Host(1024, 768) {
    G.SetSize(1024, 768);
    G.SetRecording(false);
    Opts.SetUnits(asoduPoints);
    Doc = quarn_bench::MakeEditorDoc(Errors, AParas);
    Editor = std::make_unique<TQuarnEditor>(&Errors, &G, &Opts, &Screen, Doc.get());
    Editor->Invalidate();
    Host.MakeCurrent();
  }
  ~Session() {
    Host.SetModalDriver(nullptr);
    Editor.reset();
    Doc.reset();
  }
  TQuarnErrorManager Errors;
  TQuarnGDITest G;
  TQuarnArea Screen;
  TQuarnSysOptions Opts;
  std::unique_ptr<TQuarnLogDocEditor> Doc;
  std::unique_ptr<TQuarnEditor> Editor;
  THost Host;
};

// Opening a dialog to its first paint; the driver cancels it once painted.
template <typename TDialog, typename F>
void OpenToFirstPaint(benchmark::State& state, F&& AExecute) {
  Session s(state.range(0));
  s.Host.SetModalDriver([&](TModalKind, TControl&) {
    benchmark::DoNotOptimize(s.Host.Paint().Width());
    s.Host.PostKey(vkEscape);
  });
  for (auto _ : state) {
    TDialog dlg;
    AExecute(s, dlg);
  }
}

void BM_ParagraphDialogToFirstPaint(benchmark::State& state) {
  OpenToFirstPaint<ui::TfrmQuarnParaProps>(
      state, [](Session& s, ui::TfrmQuarnParaProps& d) { d.Execute(s.Editor->FocusDoc()); });
}
BENCHMARK(BM_ParagraphDialogToFirstPaint)->Arg(6000)->Unit(benchmark::kMillisecond);

void BM_FontDialogToFirstPaint(benchmark::State& state) {
  OpenToFirstPaint<ui::TfrmSelectFont>(state, [](Session& s, ui::TfrmSelectFont& d) {
    TQuarnCHPX chpx(s.Doc->MasterCHP());
    d.Execute(&chpx);
  });
}
BENCHMARK(BM_FontDialogToFirstPaint)->Arg(6000)->Unit(benchmark::kMillisecond);

void BM_FindDialogToFirstPaint(benchmark::State& state) {
  OpenToFirstPaint<ui::TfrmFindReplace>(
      state, [](Session& s, ui::TfrmFindReplace& d) { d.Execute(s.Editor.get(), true); });
}
BENCHMARK(BM_FindDialogToFirstPaint)->Arg(6000)->Unit(benchmark::kMillisecond);

void BM_PageSetupToFirstPaint(benchmark::State& state) {
  OpenToFirstPaint<ui::TfrmQuarnPageSetup>(
      state, [](Session& s, ui::TfrmQuarnPageSetup& d) { d.Exceute(&s.Opts, s.Doc->SEP()); });
}
BENCHMARK(BM_PageSetupToFirstPaint)->Arg(6000)->Unit(benchmark::kMillisecond);

void BM_StructureViewerToFirstPaint(benchmark::State& state) {
  OpenToFirstPaint<ui::TfrmDocStruct>(state,
                                      [](Session& s, ui::TfrmDocStruct& d) { d.Execute(s.Doc.get()); });
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StructureViewerToFirstPaint)
    ->Arg(600)
    ->Arg(6000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A document of N tracked insertions after the main job's 600 paragraphs.
void AddChanges(Session& s, int64_t ACount) {
  for (int64_t i = 0; i < ACount; ++i) {
    TQuarnLogPara* p = s.Doc->AppendPara(u"tracked ");
    TQuarnCharRun* r = p->Runs()->Add();
    r->SetRawText(u"insertion");
    r->AddRevision(s.Doc->Revision()->Add(i % 2 ? u"Ann" : u"Bob", artInsert));
  }
  s.Doc->Revision()->Collect();
}

// Filling the pane's list from the collected changes.
void BM_RevisionPaneFill(benchmark::State& state) {
  Session s(600);
  AddChanges(s, state.range(0));
  auto* pane = new ui::TfrmQuarnRevisionPane();
  pane->Execute(nullptr, s.Doc.get());
  for (auto _ : state) pane->FillList();
  delete pane;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RevisionPaneFill)
    ->Arg(100)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// One reject through the pane's button (the manager collects again; the pane keeps its rows).
void BM_RevisionPaneReject(benchmark::State& state) {
  Session s(600);
  AddChanges(s, state.range(0) + 2000);
  auto* pane = new ui::TfrmQuarnRevisionPane();
  pane->Execute(nullptr, s.Doc.get());
  auto* list = pane->Get<TListBox>(u"lbRev");
  auto* reject = pane->Get<TButton>(u"btnReject");
  const int64_t fills = pane->FillCount();
  int64_t done = 0;
  for (auto _ : state) {
    if (list->Items().Count() == 0) break;
    list->SetItemIndex(0);
    reject->Click();
    ++done;
  }
  state.counters["refills"] = double(pane->FillCount() - fills);
  state.counters["rejects"] = double(done);
  delete pane;
}
BENCHMARK(BM_RevisionPaneReject)->Arg(100)->Arg(10000)->Iterations(50)->Unit(benchmark::kMillisecond);

// The paragraph dialog over the whole document: OK writes the first paragraph's values to all.
void BM_ParagraphDialogOverEveryParagraph(benchmark::State& state) {
  Session s(state.range(0));
  s.Editor->Command(oqcSelectAll);
  s.Host.SetModalDriver([&](TModalKind, TControl& AWindow) {
    auto* ok = static_cast<ui::TQuarnDialogForm&>(AWindow).Get<TButton>(u"btnOk");
    s.Host.PostClick(ok);
  });
  for (auto _ : state) {
    ui::TfrmQuarnParaProps dlg;
    if (!dlg.Execute(s.Editor->FocusDoc())) state.SkipWithError("not confirmed");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParagraphDialogOverEveryParagraph)
    ->Arg(600)
    ->Arg(6000)
    ->Arg(60000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Two paragraphs of 1,000 stops: listing the common ones and writing them back.
void BM_TabsDialogOnTwoParagraphsOf1000Stops(benchmark::State& state) {
  Session s(600);
  for (int32_t p = 0; p < 2; ++p) {
    TQuarnTabStops* t = s.Doc->Paras()->GetParas(p)->PAPX()->AddTabStops();
    for (int32_t i = 1; i <= 1000; ++i) t->Add(double(i) * 7);
  }
  s.Editor->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(s.Doc->Paras()->GetParas(0), 1)));
  s.Editor->Command(oqcSelectToPos,
                    TQuarnCommandValue::Position(TQuarnLogPos(s.Doc->Paras()->GetParas(1), 1)));
  s.Host.SetModalDriver([&](TModalKind, TControl& AWindow) {
    benchmark::DoNotOptimize(s.Host.Paint().Width());
    s.Host.PostClick(static_cast<ui::TQuarnDialogForm&>(AWindow).Get<TButton>(u"btnOk"));
  });
  for (auto _ : state) {
    ui::TfrmQuarnTabs dlg;
    if (!dlg.Execute(&s.Opts, s.Doc->DOP(), s.Doc.get())) state.SkipWithError("not confirmed");
  }
}
BENCHMARK(BM_TabsDialogOnTwoParagraphsOf1000Stops)->Unit(benchmark::kMillisecond);

}  // namespace

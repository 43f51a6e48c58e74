// The editor controller on documents of N paragraphs and the test surface: one typed character
// with its update cycle, an arrow key after an edit, beside one pagination and one screen of painting on
// their own (the update cycle should cost little more than their sum); and a plain-text save and load, which
// should be linear in the document.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "editor/editor.h"
#include "layout/paginate_doc.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/core/sys_options.h"
#include "model/props/sep.h"
#include "support/editor_doc.h"

namespace {

using namespace quarn;

struct Session {
  explicit Session(int64_t AParas) : G(96), Screen(0, 0, 1023, 767) {
    G.SetSize(1024, 768);
    G.SetRecording(false);
    Opts.SetUndoEnabled(true);
    Doc = quarn_bench::MakeEditorDoc(Errors, AParas);
    Editor = std::make_unique<TQuarnEditor>(&Errors, &G, &Opts, &Screen, Doc.get());
    Editor->Invalidate();
  }
  ~Session() {
    Editor.reset();
    Doc.reset();
  }
  TQuarnErrorManager Errors;
  TQuarnGDITest G;
  TQuarnArea Screen;
  TQuarnSysOptions Opts;
  std::unique_ptr<TQuarnLogDocEditor> Doc;
  std::unique_ptr<TQuarnEditor> Editor;
};

void BM_KeyPressWithUpdate(benchmark::State& state) {
  Session s(state.range(0));
  for (auto _ : state) s.Editor->KeyPress(u'x');
  state.counters["paginations"] = double(s.Editor->Paginator()->PaginateCount());
}
BENCHMARK(BM_KeyPressWithUpdate)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

// An arrow key after an edit: the document stays dirty until saved, but nothing changed since
// the last layout, so the cycle paints without paginating.
void BM_ArrowKeyAfterEdit(benchmark::State& state) {
  Session s(state.range(0));
  s.Editor->KeyPress(u'x');
  const int64_t before = s.Editor->Paginator()->PaginateCount();
  bool right = true;
  for (auto _ : state) {
    s.Editor->CommandUI(right ? oqcMoveCharRight : oqcMoveCharLeft);
    right = !right;
  }
  state.counters["paginations"] = benchmark::Counter(double(s.Editor->Paginator()->PaginateCount() - before),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ArrowKeyAfterEdit)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_Pagination(benchmark::State& state) {
  Session s(state.range(0));
  const double width = s.Doc->SEP()->GetClientWidth() + 1;
  for (auto _ : state) s.Editor->Paginator()->Paginate(s.Doc.get(), width, false);
}
BENCHMARK(BM_Pagination)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_PaintScreen(benchmark::State& state) {
  Session s(state.range(0));
  for (auto _ : state) s.Editor->RepaintUI();
}
BENCHMARK(BM_PaintScreen)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

std::string TempName(const char* AName) {
  return "/tmp/quarn_editor_session_" + std::to_string(::getpid()) + AName;
}

void BM_TxtSave(benchmark::State& state) {
  Session s(state.range(0));
  const std::string path = TempName(".txt");
  for (auto _ : state) s.Editor->SaveToFile(U(path), true);
  std::remove(path.c_str());
  state.counters["paras/s"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TxtSave)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_TxtLoad(benchmark::State& state) {
  Session s(state.range(0));
  const std::string path = TempName("_load.txt");
  s.Editor->SaveToFile(U(path), true);
  for (auto _ : state) s.Editor->LoadFromFile(U(path));
  std::remove(path.c_str());
  state.counters["paras/s"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TxtLoad)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace

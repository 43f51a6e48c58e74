// Building documents through the editable document's building interface: paragraphs with a
// bookmark every 100 and a footnote every 50; then appending one document onto another and
// assigning a copy. Reports paragraphs per second and heap bytes per paragraph.
//
// Every benchmark runs its work once untimed first. A large document is built from memory the
// process has never touched, and the first write to each fresh page costs a page fault (some
// microseconds each on a virtual machine) that lands inside malloc. Without the warm-up the
// 100,000-paragraph cases, whose first iteration already exceeds the minimum time, would report
// that one faulting iteration while the small cases average it away over hundreds: the figures
// would compare page faults with copying and look far from linear.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"

namespace {

using namespace quarn;

size_t HeapInUse() { return mallinfo2().uordblks; }

void Build(TQuarnLogDocEditor& ADoc, int64_t AParas) {
  ADoc.BeginUpdate();
  for (int64_t i = 0; i < AParas; ++i) {
    ADoc.AppendPara(u"The quick brown fox jumps over the lazy dog.");
    if (i % 100 == 0) ADoc.AppendBookmark(u"mark" + IntToStr(i), u" marked");
    if (i % 50 == 0) ADoc.AppendFootnote()->AppendPlainText(u"A note.");
  }
  ADoc.EndUpdate();
}

void BM_Build(benchmark::State& state) {
  const int64_t n = state.range(0);
  TQuarnErrorManager errors;
  {
    TQuarnLogDocEditor warm(aldtMain, &errors, nullptr);
    Build(warm, n);
  }
  size_t bytes = 0;
  for (auto _ : state) {
    size_t before = HeapInUse();
    auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    Build(*doc, n);
    bytes = HeapInUse() - before;
    benchmark::DoNotOptimize(doc->Paras()->Count());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["paras/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes/para"] = double(bytes) / double(n);
}
BENCHMARK(BM_Build)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AppendAndAssign(benchmark::State& state) {
  const int64_t n = state.range(0);
  TQuarnErrorManager errors;
  TQuarnLogDocEditor src(aldtMain, &errors, nullptr);
  Build(src, n);
  auto once = [&] {
    TQuarnLogDocEditor target(aldtMain, &errors, nullptr);
    Build(target, 10);
    target.Append(&src);
    TQuarnLogDocEditor copy(aldtMain, &errors, nullptr);
    copy.Assign(&target, true);
    benchmark::DoNotOptimize(copy.Paras()->Count());
  };
  once();
  for (auto _ : state) once();
  state.counters["paras/s"] =
      benchmark::Counter(double(2 * n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AppendAndAssign)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

using namespace quarn;

// The two halves of the copy above, apart.
void BM_AppendOnly(benchmark::State& state) {
  const int64_t n = state.range(0);
  TQuarnErrorManager errors;
  TQuarnLogDocEditor src(aldtMain, &errors, nullptr);
  Build(src, n);
  auto once = [&] {
    TQuarnLogDocEditor target(aldtMain, &errors, nullptr);
    target.Append(&src);
    benchmark::DoNotOptimize(target.Paras()->Count());
  };
  once();
  for (auto _ : state) once();
  state.counters["paras/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AppendOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AssignOnly(benchmark::State& state) {
  const int64_t n = state.range(0);
  TQuarnErrorManager errors;
  TQuarnLogDocEditor src(aldtMain, &errors, nullptr);
  Build(src, n);
  auto once = [&] {
    TQuarnLogDocEditor copy(aldtMain, &errors, nullptr);
    copy.Assign(&src, true);
    benchmark::DoNotOptimize(copy.Paras()->Count());
  };
  once();
  for (auto _ : state) once();
  state.counters["paras/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AssignOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

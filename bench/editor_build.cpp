// Building documents through the editable document's building interface: paragraphs with a
// bookmark every 100 and a footnote every 50; then appending one document onto another,
// assigning a copy, and freeing a document. Reports paragraphs per second and heap bytes per
// paragraph.
//
// Each benchmark times only the operation it is named after: the documents it makes are freed
// with the timer paused (freeing has its own benchmark), and every benchmark runs its work once
// untimed first. A large document is built from memory the process has never touched, and the
// first write to each fresh page costs a page fault (some microseconds each on a virtual
// machine) that shows up inside malloc. Without the warm-up the 100,000-paragraph cases, whose
// first iteration already exceeds the minimum time, would report that one faulting iteration
// while the small cases average it away over hundreds, and the figures would compare page
// faults with copying.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <functional>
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

using DocPtr = std::unique_ptr<TQuarnLogDocEditor>;

// Times AMake (which returns the document it made) and frees its result untimed, after one
// untimed warm-up run. APrepare, when given, runs untimed before each AMake.
void TimeMaking(benchmark::State& state, const std::function<DocPtr()>& AMake, double AParasPerRun,
                const std::function<void()>& APrepare = nullptr) {
  if (APrepare) APrepare();
  AMake().reset();
  for (auto _ : state) {
    if (APrepare) {
      state.PauseTiming();
      APrepare();
      state.ResumeTiming();
    }
    DocPtr made = AMake();
    benchmark::DoNotOptimize(made->Paras()->Count());
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
  state.counters["paras/s"] = benchmark::Counter(AParasPerRun, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Build(benchmark::State& state) {
  const int64_t n = state.range(0);
  TQuarnErrorManager errors;
  size_t bytes = 0;
  TimeMaking(
      state,
      [&] {
        const size_t before = HeapInUse();
        auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
        Build(*doc, n);
        bytes = HeapInUse() - before;
        return doc;
      },
      double(n));
  state.counters["bytes/para"] = double(bytes) / double(n);
}
BENCHMARK(BM_Build)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A document of ten paragraphs with n appended, then a copy of the whole assigned.
void BM_AppendAndAssign(benchmark::State& state) {
  const int64_t n = state.range(0);
  TQuarnErrorManager errors;
  TQuarnLogDocEditor src(aldtMain, &errors, nullptr);
  Build(src, n);
  DocPtr target;
  TimeMaking(
      state,
      [&] {
        target->Append(&src);
        auto copy = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
        copy->Assign(target.get(), true);
        return copy;
      },
      double(2 * n),
      [&] {
        target = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
        Build(*target, 10);
      });
}
BENCHMARK(BM_AppendAndAssign)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AppendOnly(benchmark::State& state) {
  const int64_t n = state.range(0);
  TQuarnErrorManager errors;
  TQuarnLogDocEditor src(aldtMain, &errors, nullptr);
  Build(src, n);
  TimeMaking(
      state,
      [&] {
        auto target = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
        target->Append(&src);
        return target;
      },
      double(n));
}
BENCHMARK(BM_AppendOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AssignOnly(benchmark::State& state) {
  const int64_t n = state.range(0);
  TQuarnErrorManager errors;
  TQuarnLogDocEditor src(aldtMain, &errors, nullptr);
  Build(src, n);
  TimeMaking(
      state,
      [&] {
        auto copy = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
        copy->Assign(&src, true);
        return copy;
      },
      double(n));
}
BENCHMARK(BM_AssignOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Freeing a built document, notes and bookmarks included.
void BM_Free(benchmark::State& state) {
  const int64_t n = state.range(0);
  TQuarnErrorManager errors;
  auto make = [&] {
    auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    Build(*doc, n);
    return doc;
  };
  make().reset();
  for (auto _ : state) {
    state.PauseTiming();
    DocPtr doc = make();
    state.ResumeTiming();
    doc.reset();
  }
  state.counters["paras/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Free)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

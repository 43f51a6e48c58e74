// Editing commands on a document of N paragraphs: typing characters and pressing Enter in the
// middle of the document, and selecting everything and deleting it. Typing and Enter touch one
// paragraph, so their cost per command must not grow with the document; select-all deletion is
// linear. Reports commands per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "editor/log_editor.h"
#include "support/editor_doc.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"

namespace {

using namespace quarn;

std::unique_ptr<TQuarnLogDocEditor> MakeDoc(TQuarnErrorManager& AErrors, int64_t AParas) {
  return quarn_bench::MakeEditorDoc(AErrors, AParas);
}

constexpr int kCommands = 10000;

// Each iteration runs kCommands commands on a fresh document, built untimed.
template <typename F>
void TimeCommands(benchmark::State& state, F ARun) {
  TQuarnErrorManager errors;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDoc(errors, state.range(0));
    state.ResumeTiming();
    ARun(*doc);
    state.PauseTiming();
    benchmark::DoNotOptimize(doc->Paras()->Count());
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["commands/s"] = benchmark::Counter(kCommands, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TypeCharacters(benchmark::State& state) {
  const TQuarnCommandValue ch = TQuarnCommandValue::Text(u"x");
  TimeCommands(state, [&](TQuarnLogDocEditor& d) {
    for (int i = 0; i < kCommands; ++i) d.Command(oqcInsertAtCaret, ch);
  });
}
BENCHMARK(BM_TypeCharacters)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

// One command typing a text of N characters: linear in the text.
void BM_TypeLongText(benchmark::State& state) {
  const TQuarnCommandValue text =
      TQuarnCommandValue::Text(UString(static_cast<size_t>(state.range(0)), u'x'));
  TQuarnErrorManager errors;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDoc(errors, 600);
    state.ResumeTiming();
    doc->Command(oqcInsertAtCaret, text);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["chars/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TypeLongText)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_Enter(benchmark::State& state) {
  TimeCommands(state, [](TQuarnLogDocEditor& d) {
    for (int i = 0; i < kCommands; ++i) d.Command(oqcControlNewPara);
  });
}
BENCHMARK(BM_Enter)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_SelectAllDelete(benchmark::State& state) {
  TQuarnErrorManager errors;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDoc(errors, state.range(0));
    state.ResumeTiming();
    doc->Command(oqcSelectAll);
    doc->Command(oqcDelSelection);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["paras/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SelectAllDelete)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace

// Editing commands on a document of N paragraphs: typing characters and pressing Enter in the
// middle of the document, and selecting everything and deleting it. Typing and Enter touch one
// paragraph, so their cost per command must not grow with the document; select-all deletion is
// linear. Reports commands per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"

namespace {

using namespace quarn;

std::unique_ptr<TQuarnLogDocEditor> MakeDoc(TQuarnErrorManager& AErrors, int64_t AParas) {
  auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &AErrors, nullptr);
  doc->BeginUpdate();
  for (int64_t i = 0; i < AParas; ++i) doc->AppendPara(u"The quick brown fox jumps over the lazy dog.");
  doc->EndUpdate();
  TQuarnLogPara* mid = doc->Paras()->GetParas(static_cast<int32_t>(AParas / 2));
  doc->Command(oqcMovePos, TQuarnCommandValue::Position(TQuarnLogPos(mid, 10)));
  return doc;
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

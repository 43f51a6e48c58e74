// Find, replace and formatting over whole documents of 600, 6,000 and 60,000 paragraphs (one
// small table every 200 paragraphs): ReplaceAll of a frequent word, FindAll of a rare one, and
// select all then bold. Each should grow linearly with the document; the counters report
// matches or paragraphs per second.
//
// ReplaceAll and the bold change the document, so every iteration works on a fresh document
// built with the timer paused; the first run of each is an untimed warm-up (see editor_build.cpp
// for why fresh memory would otherwise distort the largest cases).
#include <benchmark/benchmark.h>

#include <memory>

#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace {

using namespace quarn;

// "the" occurs three times in every body paragraph; "zebra" once every 500 paragraphs.
std::unique_ptr<TQuarnLogDocEditor> MakeDoc(TQuarnErrorManager& AErrors, int64_t AParas) {
  auto doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &AErrors, nullptr);
  doc->BeginUpdate();
  for (int64_t i = 0; i < AParas; ++i) {
    if (i % 500 == 250)
      doc->AppendPara(u"A zebra crossed the road while the others watched the sky.");
    else
      doc->AppendPara(u"The quick brown fox jumps over the lazy dog near the river bank.");
    if (i % 200 == 100) {
      TQuarnTable* t = doc->AppendTableUI(2, 2);
      for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c)
          t->GetCells(c, r)->Paras()->First()->AppendPlainText(u"cell of the table");
    }
  }
  doc->EndUpdate();
  return doc;
}

void ReplaceAllFrequent(benchmark::State& state) {
  TQuarnErrorManager errors;
  int64_t matches = 0;
  {
    auto warm = MakeDoc(errors, state.range(0));
    warm->FindReplace()->BeginFind(u"the");
    warm->FindReplace()->SetCurrReplace(u"a");
    matches = warm->FindReplace()->ReplaceAll();
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDoc(errors, state.range(0));
    doc->FindReplace()->BeginFind(u"the");
    doc->FindReplace()->SetCurrReplace(u"a");
    state.ResumeTiming();
    benchmark::DoNotOptimize(doc->FindReplace()->ReplaceAll());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["matches/s"] =
      benchmark::Counter(static_cast<double>(matches), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ReplaceAllFrequent)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void FindAllRare(benchmark::State& state) {
  TQuarnErrorManager errors;
  auto doc = MakeDoc(errors, state.range(0));
  int64_t found = 0;
  for (auto _ : state) {
    TQuarnLogSelections sels;
    doc->FindReplace()->FindAll(u"zebra", &sels);
    found = sels.Count();
    benchmark::DoNotOptimize(found);
  }
  state.counters["matches"] = static_cast<double>(found);
  state.counters["paras/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(FindAllRare)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void SelectAllBold(benchmark::State& state) {
  TQuarnErrorManager errors;
  {
    auto warm = MakeDoc(errors, state.range(0));
    warm->Selections()->SelectAll();
    warm->CmdFormat(oqcFormatBold);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDoc(errors, state.range(0));
    state.ResumeTiming();
    doc->Selections()->SelectAll();
    doc->CmdFormat(oqcFormatBold);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["paras/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(SelectAllBold)->Arg(600)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace

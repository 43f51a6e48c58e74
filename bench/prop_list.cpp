// Property lists: building, reading and copying the sparse lists runs carry, and resolving a
// value up a style's based-on chain.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/props/chp.h"
#include "model/props/styles.h"

using namespace quarn;

namespace {

// Lists as a document's runs would hold them: a few items each, set in no particular order.
std::vector<std::unique_ptr<TQuarnCHPX>> MakeRuns(TQuarnCHP* master, int64_t count) {
  std::vector<std::unique_ptr<TQuarnCHPX>> runs;
  runs.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    auto x = std::make_unique<TQuarnCHPX>(master);
    x->SetSize(8 + static_cast<double>(i % 12));
    if (i % 3 == 0) x->SetBold(true);
    if (i % 5 == 0) x->SetColor(static_cast<uint32_t>(i));
    if (i % 7 == 0) x->SetFontName(u"Courier New");
    x->SetItalic(i % 2 == 0);
    runs.push_back(std::move(x));
  }
  return runs;
}

void BM_BuildRunLists(benchmark::State& state) {
  TQuarnCHP master;
  for (auto _ : state) {
    auto runs = MakeRuns(&master, state.range(0));
    benchmark::DoNotOptimize(runs.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildRunLists)->RangeMultiplier(8)->Range(512, 32768);

void BM_ResolveRunProperties(benchmark::State& state) {
  TQuarnCHP master;
  auto runs = MakeRuns(&master, state.range(0));
  for (auto _ : state) {
    double sum = 0;
    for (const auto& x : runs) {
      sum += x->GetSize();
      sum += x->GetBold() + x->GetItalic() + x->GetUnderline();
      sum += x->GetColor() & 1u;
      sum += static_cast<double>(x->GetFontName().size());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResolveRunProperties)->RangeMultiplier(8)->Range(512, 32768);

void BM_CopyRunLists(benchmark::State& state) {
  TQuarnCHP master;
  auto runs = MakeRuns(&master, state.range(0));
  TQuarnCHPX target(&master);
  for (auto _ : state) {
    for (const auto& x : runs) target.Assign(x.get(), nullptr);
    benchmark::DoNotOptimize(target.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyRunLists)->RangeMultiplier(8)->Range(512, 32768);

// A run whose character style sits at the bottom of a based-on chain of the given depth, the
// colour set only at the top.
void BM_StyledColorChain(benchmark::State& state) {
  TQuarnStyles styles;
  TQuarnCharStyle* top = styles.AddChar(u"S");
  top->CHPX()->SetColor(0xFF0000);
  TQuarnCharStyle* s = top;
  for (int64_t i = 1; i < state.range(0); ++i) {
    TQuarnCharStyle* next = styles.AddChar(u"S");
    next->SetBasedOn(s);
    s = next;
  }
  TQuarnCHPX run(styles.MasterCHP());
  run.SetStyle(s);
  for (auto _ : state) benchmark::DoNotOptimize(run.GetStyledColor());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StyledColorChain)->RangeMultiplier(4)->Range(1, 64);

}  // namespace

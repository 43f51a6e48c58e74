// Throughput of the model utilities that run per paragraph or per run on large documents: building
// and editing self-indexing lists, parsing field instructions and adjust lists.
#include <benchmark/benchmark.h>

#include "model/core/index_object_list.h"
#include "model/core/parameters.h"

namespace {

using namespace quarn;

struct Item : TQuarnIndexObject {};

// Appending n items; renumbering starts at the change, so this grows linearly with n.
void BM_IndexListAppend(benchmark::State& state) {
  for (auto _ : state) {
    IndexObjectList<Item> list;
    for (int64_t i = 0; i < state.range(0); ++i) list.Add(new Item);
    benchmark::DoNotOptimize(list.Last()->Index());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IndexListAppend)->RangeMultiplier(10)->Range(1000, 1000000);

// Deleting from the front renumbers everything behind: the inherent cost of the design.
void BM_IndexListDeleteFront(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    IndexObjectList<Item> list;
    for (int64_t i = 0; i < state.range(0); ++i) list.Add(new Item);
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) list.Delete(0);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_IndexListDeleteFront)->RangeMultiplier(10)->Range(1000, 100000);

void BM_AssignField(benchmark::State& state) {
  UString instr = u" MERGEFIELD \"Customer Name\" \\* Upper \\@ \"dd MMMM yyyy\" \\h";
  for (auto _ : state) {
    TQuarnParameterList l;
    l.AssignField(instr);
    benchmark::DoNotOptimize(l.Count());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(instr.size() * 2));
}
BENCHMARK(BM_AssignField);

void BM_IntegerListText(benchmark::State& state) {
  UString text;
  for (int64_t i = 0; i < state.range(0); ++i) text += IntToStr(i * 37 - 5000) + u",";
  for (auto _ : state) {
    TQuarnIntegerList l;
    l.SetAsString(text);
    benchmark::DoNotOptimize(l.Count());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.size() * 2));
}
BENCHMARK(BM_IntegerListText)->Range(8, 4096);

}  // namespace

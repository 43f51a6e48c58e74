// Registering n parts below one package item (the images of a document): every AddNew first
// looks for a child with the same target, so the look-up decides whether the whole run is
// linear or quadratic in n.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "package/opc_container.h"

namespace {

using namespace quarn;

void BM_OPCAddNew(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<UString> targets;
  for (int64_t i = 0; i < n; ++i) targets.push_back(u"media/image" + IntToStr(i + 1) + u".png");
  const UString type = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
  for (auto _ : state) {
    TOPCItem root(nullptr, nullptr);
    for (const UString& t : targets) benchmark::DoNotOptimize(root.AddNew(type, t));
    // A second round finds every target already there.
    for (const UString& t : targets) benchmark::DoNotOptimize(root.AddNew(type, t));
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

BENCHMARK(BM_OPCAddNew)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

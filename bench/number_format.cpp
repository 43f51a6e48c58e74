// Values per second through number-format masks: a number, a date and a three-section code, each
// parsed once and applied to many values, with the heap allocations per value (none once the
// result text has grown).
#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "formula/number_format.h"

namespace {

using namespace quarn;

void Run(benchmark::State& state, const char16_t* ACode, double ABase, double AStep) {
  TExcelMask mask(ACode);
  UString out;
  double v = ABase;
  for (int i = 0; i < 1000; ++i) mask.FormatNumber(ABase + i * AStep, out);  // grow the buffers
  int64_t allocations = 0, values = 0;
  for (auto _ : state) {
    const int64_t before = quarn_bench::AllocationCount();
    for (int i = 0; i < 1000; ++i) {
      mask.FormatNumber(v, out);
      benchmark::DoNotOptimize(out.data());
      v = v > ABase + 1e6 * AStep ? ABase : v + AStep;
    }
    allocations += quarn_bench::AllocationCount() - before;
    values += 1000;
  }
  state.SetItemsProcessed(values);
  state.counters["allocs_per_value"] = static_cast<double>(allocations) / static_cast<double>(values);
}

void BM_MaskNumber(benchmark::State& s) { Run(s, u"#,##0.00", -5e5, 1.37); }
void BM_MaskDate(benchmark::State& s) { Run(s, u"dddd, mmmm d, yyyy hh:mm:ss", 40000, 0.731); }
void BM_MaskThreeSections(benchmark::State& s) {
  Run(s, u"[Blue]#,##0.00;[Red](#,##0.00);\"zero\"", -5e5, 1.37);
}
BENCHMARK(BM_MaskNumber);
BENCHMARK(BM_MaskDate);
BENCHMARK(BM_MaskThreeSections);

}  // namespace

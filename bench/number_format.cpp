// Values per second through number-format masks: a number, a date and a three-section code, each
// parsed once and applied to many values, with the heap allocations per value (none once the
// result text has grown).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "formula/number_format.h"

namespace {
std::atomic<int64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace quarn;

void Run(benchmark::State& state, const char16_t* ACode, double ABase, double AStep) {
  TExcelMask mask(ACode);
  UString out;
  double v = ABase;
  for (int i = 0; i < 1000; ++i) mask.FormatNumber(ABase + i * AStep, out);  // grow the buffers
  int64_t allocations = 0, values = 0;
  for (auto _ : state) {
    const int64_t before = g_allocations.load(std::memory_order_relaxed);
    for (int i = 0; i < 1000; ++i) {
      mask.FormatNumber(v, out);
      benchmark::DoNotOptimize(out.data());
      v = v > ABase + 1e6 * AStep ? ABase : v + AStep;
    }
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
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

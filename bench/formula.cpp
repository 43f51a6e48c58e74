// Throughput of the formula engine on a mix of 100,000 generated formulas: arithmetic, SUM over
// areas, IF chains and text concatenation. Encoding (text to byte code) and evaluation (byte
// code to value) are measured apart; evaluation also reports the heap allocations it makes per
// formula, which should stay near zero once the value stack has grown.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "allocation_count.h"
#include "formula/encoder.h"
#include "formula/evaluator.h"
#include "formula/xc12_manager.h"
#include "model/core/quarn_errors.h"

namespace {

using namespace quarn;

constexpr int kFormulas = 100000;

// A deterministic mix: a quarter of each kind, with varying constants and references.
std::vector<UString> MakeFormulas() {
  std::vector<UString> out;
  out.reserve(kFormulas);
  for (int i = 0; i < kFormulas; ++i) {
    const int a = i % 97 + 1, r = i % 50 + 1;
    std::string f;
    switch (i % 4) {
      case 0:
        f = std::to_string(a) + "+A" + std::to_string(r) + "*2.5-(B" + std::to_string(r) + "/4)^2";
        break;
      case 1:
        f = "SUM(A1:A" + std::to_string(r + 10) + ",B1:B" + std::to_string(r) + ")+" + std::to_string(a);
        break;
      case 2:
        f = "IF(A" + std::to_string(r) + ">" + std::to_string(a % 40) + ",IF(B" + std::to_string(r) +
            "<50,1,2),IF(" + std::to_string(a) + "=3,3,4))";
        break;
      default:
        f = "\"Item \"&A" + std::to_string(r) + "&\" of \"&" + std::to_string(a) + "&\"-\"&(B1>5)";
        break;
    }
    out.push_back(U(f));
  }
  return out;
}

struct Engine {
  TXLSErrorManager Errors;
  TXc12Manager Manager{&Errors};
  TXLSFormulaEvaluator Eval{&Manager};
  Engine() {
    for (int r = 0; r < 100; ++r) {
      Manager.Cells().SetFloat(0, r, r * 1.5);
      Manager.Cells().SetFloat(1, r, 100 - r);
    }
  }
};

void BM_EncodeMix(benchmark::State& state) {
  const std::vector<UString> formulas = MakeFormulas();
  Engine e;
  TXLSPtgsBlock block;
  for (auto _ : state) {
    for (const UString& f : formulas) {
      XLSEncodeFormula(&e.Manager, f, block, true);
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_EncodeMix)->Unit(benchmark::kMillisecond);

void BM_EvaluateMix(benchmark::State& state) {
  const std::vector<UString> formulas = MakeFormulas();
  Engine e;
  std::vector<TXLSPtgsBlock> code(formulas.size());
  for (size_t i = 0; i < formulas.size(); ++i) XLSEncodeFormula(&e.Manager, formulas[i], code[i], true);
  TXLSFormulaValue v;
  for (const auto& c : code) v = e.Eval.Evaluate(0, 5, 5, c);  // warm the stack's slots
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = quarn_bench::AllocationCount();
    for (const auto& c : code) {
      v = e.Eval.Evaluate(0, 5, 5, c);
      benchmark::DoNotOptimize(v.vFloat);
    }
    allocations += quarn_bench::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * kFormulas);
  state.counters["allocs_per_formula"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * kFormulas);
}
BENCHMARK(BM_EvaluateMix)->Unit(benchmark::kMillisecond);

// One kind at a time, to see where the evaluation time goes.
void BM_EvaluateKind(benchmark::State& state) {
  const std::vector<UString> all = MakeFormulas();
  Engine e;
  std::vector<TXLSPtgsBlock> code;
  for (size_t i = static_cast<size_t>(state.range(0)); i < all.size(); i += 4) {
    code.emplace_back();
    XLSEncodeFormula(&e.Manager, all[i], code.back(), true);
  }
  TXLSFormulaValue v;
  for (const auto& c : code) v = e.Eval.Evaluate(0, 5, 5, c);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = quarn_bench::AllocationCount();
    for (const auto& c : code) {
      v = e.Eval.Evaluate(0, 5, 5, c);
      benchmark::DoNotOptimize(v.vFloat);
    }
    allocations += quarn_bench::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(code.size()));
  state.counters["allocs_per_formula"] =
      static_cast<double>(allocations) /
      static_cast<double>(state.iterations() * static_cast<int64_t>(code.size()));
}
BENCHMARK(BM_EvaluateKind)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One formula mix per function family over test-store areas of n cells (column A numbers,
// column B texts, column C dates, column D sparse letters): the order statistics sort (n log n), the rest
// walk once, so ten times the cells should cost at most about twelve times the time for the linear ones.
const char* const kFamilyMixes[] = {
    // statistics: order statistics and dispersion
    "MEDIAN(A1:A{n})+QUARTILE(A1:A{n},1)+RANK(A5,A1:A{n})+STDEVA(A1:A{n})+KURT(A1:A{n})+SLOPE(A1:A{n},C1:C{n}"
    ")",
    // lookup: a sorted approximate scan and an exact one
    "VLOOKUP({n}/2,A1:B{n},2)&MATCH({n}/3,A1:A{n},1)&COUNTBLANK(A1:B{n})",
    // text over every cell (column D: one letter on every eighth row, so the result stays below
    // the 32,767 code units of a text)
    "LEN(CONCATENATE(D1:D{n}))",
    // dates: working days with every date a holiday candidate
    "NETWORKDAYS(C1,C{n},C1:C{n})+WORKDAY(C1,{n},C1:C{n})",
    // financial: cash flows
    "NPV(0.05,A1:A{n})+IRR(A1:A{n})+MIRR(A1:A{n},0.1,0.12)",
};

void BM_FamilyOverArea(benchmark::State& state) {
  const int family = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  Engine e;
  for (int r = 0; r < n; ++r) {
    e.Manager.Cells().SetFloat(0, r, r == 0 ? -1e6 : (r * 7919) % 1000 + r * 0.5);
    e.Manager.Cells().SetString(1, r, r % 2 ? u"banana" : u"apple");
    e.Manager.Cells().SetFloat(2, r, 44000 + r);
    if (r % 8 == 0) e.Manager.Cells().SetString(3, r, u"x");
  }
  std::string f = kFamilyMixes[family];
  for (size_t p; (p = f.find("{n}")) != std::string::npos;) f.replace(p, 3, std::to_string(n));
  TXLSPtgsBlock code;
  XLSEncodeFormula(&e.Manager, U(f), code, true);
  TXLSFormulaValue v;
  for (auto _ : state) {
    v = e.Eval.Evaluate(0, 5, 5, code);
    benchmark::DoNotOptimize(v.vFloat);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetLabel(family == 0   ? "statistics"
                 : family == 1 ? "lookup"
                 : family == 2 ? "text"
                 : family == 3 ? "dates"
                               : "financial");
}
BENCHMARK(BM_FamilyOverArea)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

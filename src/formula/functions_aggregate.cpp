// The counting, averaging and order functions that SUBTOTAL and AGGREGATE choose from: COUNT,
// COUNTA, AVERAGE, MAX, MIN, VAR, VARP, STDEV, STDEVP, MEDIAN, SMALL and PERCENTILE, with their
// variants over texts and booleans (AVERAGEA, MAXA, MINA, VARA, VARPA, STDEVA, STDEVPA) and their
// newer names (VAR.S, VAR.P, STDEV.S, STDEV.P, PERCENTILE.INC).
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/format_settings.h"
#include "formula/arg_iteration.h"
#include "formula/function_helpers.h"
#include "formula/value_stack.h"

namespace quarn {

namespace {

// Walks every argument from the first, halting on errors, and hands each number to AFn. An error
// met (unless the iterator passes over errors) becomes the result and false is returned.
template <class Fn>
bool WalkNumbers(TValueStack& S, int32_t AArgCount, Fn AFn) {
  TValStackIterator& it = S.Iterator();
  for (int32_t i = 0; i < AArgCount; ++i) {
    it.BeginIterate(ArgAt(S, AArgCount, i), true);
    while (it.Next()) {
      const TXLSFormulaValue& v = it.Result();
      if (v.ValType == xfvtError) {
        FinishArgs(S, AArgCount);
        S.Push(v.vErr());
        return false;
      }
      if (v.ValType == xfvtFloat) AFn(v.vFloat);
    }
  }
  FinishArgs(S, AArgCount);
  return true;
}

void DoCount(TValueStack& S, int32_t AArgCount, int32_t) {
  int32_t n = 0;
  TValStackIterator& it = S.Iterator();
  for (int32_t i = 0; i < AArgCount; ++i) {
    const TXLSFormulaValue& arg = ArgAt(S, AArgCount, i);
    if (arg.RefType == xfrtNone) {
      double d;
      if (arg.ValType == xfvtFloat || arg.ValType == xfvtBoolean ||
          (arg.ValType == xfvtString && TryStrToFloat(arg.vStr, d, S.Settings())))
        ++n;
      continue;
    }
    // Cells outside the store's used range do not exist, so walking the used part is enough.
    it.BeginIterate(arg, false);
    while (it.Next())
      if (it.Result().ValType == xfvtFloat) ++n;
  }
  FinishArgs(S, AArgCount);
  S.Push(n);
}

void DoCounta(TValueStack& S, int32_t AArgCount, int32_t) {
  int32_t n = 0;
  TValStackIterator& it = S.Iterator();
  const bool ignoreError = it.IgnoreError();
  it.SetIgnoreError(false);
  for (int32_t i = 0; i < AArgCount; ++i) {
    it.BeginIterate(ArgAt(S, AArgCount, i), false);
    while (it.Next()) {
      const TXLSFormulaValueType t = it.Result().ValType;
      if (t == xfvtFloat || t == xfvtBoolean || t == xfvtString || (t == xfvtError && !ignoreError)) ++n;
    }
  }
  it.SetIgnoreError(ignoreError);
  FinishArgs(S, AArgCount);
  S.Push(n);
}

void DoAverage(TValueStack& S, int32_t AArgCount, int32_t) {
  double sum = 0;
  int32_t n = 0;
  if (!WalkNumbers(S, AArgCount, [&](double d) { sum += d, ++n; })) return;
  if (n == 0) return S.Push(errDiv0);
  PushNumber(S, sum / n);
}

// Walks every argument from the first, halting on errors, and hands each number, boolean and
// text (a text 0 unless it reads as a number, TRUE 1) to AFn, as the functions ending in A do.
template <class Fn>
bool WalkNumbersA(TValueStack& S, int32_t AArgCount, Fn AFn) {
  TValStackIterator& it = S.Iterator();
  for (int32_t i = 0; i < AArgCount; ++i) {
    it.BeginIterate(ArgAt(S, AArgCount, i), true);
    while (it.Next()) {
      TXc12CellError e;
      if (it.ResIsError(e)) {
        FinishArgs(S, AArgCount);
        S.Push(e);
        return false;
      }
      if (it.ResIsFloatA()) AFn(it.AsFloatA());
    }
  }
  FinishArgs(S, AArgCount);
  return true;
}

void DoAveragea(TValueStack& S, int32_t AArgCount, int32_t) {
  double sum = 0;
  int32_t n = 0;
  if (!WalkNumbersA(S, AArgCount, [&](double d) { sum += d, ++n; })) return;
  if (n == 0) return S.Push(errDiv0);
  PushNumber(S, sum / n);
}

// MAX (7), MIN (6), MAXA (362), MINA (363); no values give 0. Both start from the infinities,
// so no finite value is ever out of reach.
void DoMaxMin(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  const bool isMax = AFuncId == 7 || AFuncId == 362;
  double r = isMax ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  bool any = false;
  auto take = [&](double d) {
    r = isMax ? std::max(r, d) : std::min(r, d);
    any = true;
  };
  if (!(AFuncId == 362 || AFuncId == 363 ? WalkNumbersA(S, AArgCount, take)
                                         : WalkNumbers(S, AArgCount, take)))
    return;
  S.Push(any ? r : 0.0);
}

// VAR (46), VARP (194), STDEV (12), STDEVP (193), their newer names VAR.S (821), VAR.P (822),
// STDEV.S (819), STDEV.P (820), and VARA (367), VARPA (365), STDEVA (366), STDEVPA (364) over
// texts and booleans too: two passes over the values. No value is #DIV/0!; a sample needs two.
void DoDispersion(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  std::vector<double> values;
  auto take = [&](double d) { values.push_back(d); };
  const bool overAll = AFuncId >= 364 && AFuncId <= 367;
  if (!(overAll ? WalkNumbersA(S, AArgCount, take) : WalkNumbers(S, AArgCount, take))) return;
  const bool sample =
      AFuncId == 46 || AFuncId == 12 || AFuncId == 821 || AFuncId == 819 || AFuncId == 366 || AFuncId == 367;
  const bool variance =
      AFuncId == 46 || AFuncId == 194 || AFuncId == 821 || AFuncId == 822 || AFuncId == 365 || AFuncId == 367;
  const size_t n = values.size();
  if (n == 0 || (sample && n < 2)) return S.Push(errDiv0);
  double mean = 0;
  for (double v : values) mean += v;
  mean /= static_cast<double>(n);
  double ss = 0;
  for (double v : values) ss += (v - mean) * (v - mean);
  const double var = ss / static_cast<double>(sample ? n - 1 : n);
  PushNumber(S, variance ? var : std::sqrt(var));
}

void DoMedian(TValueStack& S, int32_t AArgCount, int32_t) {
  std::vector<double> v;
  if (!S.DoCollectAllValues(AArgCount, v)) return;
  if (v.empty()) return S.Push(errNum);
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  S.Push(v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2);
}

void DoSmall(TValueStack& S, int32_t, int32_t) {
  int32_t k;
  if (!S.PopResPosInt(k, 1)) return;
  std::vector<double> v;
  if (!S.DoCollectValues(v)) return;
  if (static_cast<size_t>(k) > v.size()) return S.Push(errNum);
  std::nth_element(v.begin(), v.begin() + (k - 1), v.end());
  S.Push(v[static_cast<size_t>(k - 1)]);
}

// PERCENTILE (328) and PERCENTILE.INC (824).
void DoPercentile(TValueStack& S, int32_t, int32_t) {
  double k;
  if (S.PopResFloat(k)) PushPercentile(S, k);
}

}  // namespace

void RegisterAggregateFunctions(TXLSFunctionLibrary& L) {
  L.Set(0, DoCount);
  L.Set(169, DoCounta);
  L.Set(5, DoAverage);
  L.Set(361, DoAveragea);
  L.Set({6, 7, 362, 363}, DoMaxMin);
  L.Set({46, 194, 12, 193, 819, 820, 821, 822, 364, 365, 366, 367}, DoDispersion);
  L.Set(227, DoMedian);
  L.Set(326, DoSmall);
  L.Set({328, 824}, DoPercentile);
}

}  // namespace quarn

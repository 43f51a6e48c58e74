// Worksheet functions: statistics beyond the aggregates (functions_aggregate.cpp): counting of
// blanks, order statistics, dispersion shapes, single-value transforms and two-variable
// regression; and the regression operations of TValueStack that no worksheet function calls.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "formula/arg_iteration.h"
#include "formula/function_helpers.h"
#include "formula/value_stack.h"

namespace quarn {

namespace {

// These handlers gather numbers from the value stack, through its collecting calls or its shared
// iterator, and push one statistic or an error code. Order statistics sort the collected values
// first; the regression functions all go through PairSums, which reduces two arrays to a count,
// means and deviation sums. The TValueStack members at the end work on plain vectors: LogEst runs
// LinEst on logarithms, and ForecastExponential evaluates the curve LogEst finds. They report
// failure through false or a NaN and push nothing.
void DoCountblank(TValueStack& S, int32_t, int32_t) {
  TXLSFormulaValue arg;
  S.PopRes(arg);
  TValStackIterator& it = S.Iterator();
  if (arg.RefType == xfrtArea) {
    // Cells outside the used range are blank without being visited.
    int64_t n = TValueStack::AreaCellCount(arg), filled = 0;
    it.BeginIterate(arg, false);
    while (it.Next()) {
      const TXLSFormulaValue& v = it.Result();
      // Text of length zero counts as blank, whereas a number 0 counts as filled.
      if (!(v.ValType == xfvtUnknown || (v.ValType == xfvtString && v.vStr.empty()))) ++filled;
    }
    // Counting the filled cells and subtracting covers the unvisited ones: 100 cells with 30
    // filled give 70.
    return S.Push(static_cast<double>(n - filled));
  }
  const bool blank = arg.ValType == xfvtUnknown || (arg.ValType == xfvtString && arg.vStr.empty());
  S.Push(blank ? 1 : 0);
}

void DoMode(TValueStack& S, int32_t AArgCount, int32_t) {
  std::vector<double> v;
  if (!S.DoCollectAllValues(AArgCount, v)) return;
  if (v.empty()) return S.Push(errNum);
  std::sort(v.begin(), v.end());
  size_t best = 0, bestLen = 1;
  for (size_t i = 0, j; i < v.size(); i = j) {
    // Sorting puts equal values side by side, so each pass measures one run and the next starts
    // behind it. In 2, 5, 5, 7 the run at index 1 has length 2 and the result is 5.
    for (j = i + 1; j < v.size() && v[j] == v[i];) ++j;
    // The strict comparison keeps the earlier run on a tie, which is the smaller value.
    if (j - i > bestLen) best = i, bestLen = j - i;
  }
  // A longest run of 1 means that no value repeats.
  if (bestLen < 2) return S.Push(errNA);
  S.Push(v[best]);
}

// QUARTILE (327) and QUARTILE.INC (825).
void DoQuartile(TValueStack& S, int32_t, int32_t) {
  int32_t q;
  // The division is by 4.0 because integer division would turn quartiles 1 to 3 into 0. The array
  // is left on the stack for PushPercentile.
  if (S.PopResInt(q)) PushPercentile(S, q / 4.0);
}

// PERCENTRANK (329) and PERCENTRANK.INC (860); the significance is read, not used.
void DoPercentRank(TValueStack& S, int32_t AArgCount, int32_t) {
  double sig, x;
  if (AArgCount >= 3 && !S.PopResFloat(sig)) return;
  if (!S.PopResFloat(x)) return;
  std::vector<double> v;
  if (!S.DoCollectValues(v)) return;
  if (v.empty()) return S.Push(errNum);
  std::sort(v.begin(), v.end());
  if (x < v.front() || x > v.back()) return S.Push(errNA);
  if (v.size() == 1) return S.Push(x);
  // This finds the last value not above x. The range check guarantees one exists, so subtracting 1
  // cannot run below the start. The loop after it steps back to the first of several equal values.
  size_t i = static_cast<size_t>(std::upper_bound(v.begin(), v.end(), x) - v.begin()) - 1;
  while (i > 0 && v[i - 1] == x) --i;
  const double n1 = static_cast<double>(v.size() - 1);
  // In 10, 20, 20, 40 the value 20 is first found at index 1, which gives 1 / 3.
  if (v[i] == x) return S.Push(static_cast<double>(i) / n1);
  // A value between two entries is interpolated: 30 in 10, 20, 20, 40 lies halfway from index 2 to
  // 3 and gives 2.5 / 3. The entry at i + 1 exists because x is below the maximum here.
  S.Push((static_cast<double>(i) + (x - v[i]) / (v[i + 1] - v[i])) / n1);
}

// RANK (216) and RANK.EQ (862): ties share the best rank of their group, 1 + the count of values
// strictly greater (descending, order 0) or strictly smaller (ascending).
void DoRank(TValueStack& S, int32_t AArgCount, int32_t) {
  int32_t order = 0;
  if (AArgCount >= 3 && !S.PopResInt(order)) return;
  TXLSFormulaValue ref;
  S.PopRes(ref);
  double x;
  if (!S.PopResFloat(x)) return;
  int64_t greater = 0, smaller = 0;
  bool found = false;
  TValStackIterator& it = S.Iterator();
  it.BeginIterate(ref, false);
  while (it.Next()) {
    double d = 0;
    TXc12CellError e = errUnknown;
    if (!S.GetAsFloat(it.Result(), d, e)) d = 0;
    if (e != errUnknown) return S.Push(e);
    if (d > x) ++greater;
    if (d < x) ++smaller;
    if (d == x) found = true;
  }
  // A value that does not occur in the reference has no rank.
  if (!found) return S.Push(errNA);
  // In 9, 8, 7, 7, 3 the value 7 has two greater and one smaller, so it ranks 3 descending and 2
  // ascending.
  S.Push(static_cast<double>(1 + (order == 0 ? greater : smaller)));
}

void DoTrimMean(TValueStack& S, int32_t, int32_t) {
  double pct;
  if (!S.PopResFloat(pct)) return;
  std::vector<double> v;
  if (!S.DoCollectValues(v)) return;
  // Keeping the share below 1 ensures that at least one value remains for the division at the end.
  if (pct < 0 || pct >= 1 || v.empty()) return S.Push(errNum);
  std::sort(v.begin(), v.end());
  size_t t = static_cast<size_t>(std::floor(static_cast<double>(v.size()) * pct));
  // The count is made even so that both ends lose equally many: 10 values at 0.35 give 3, lowered
  // to 2, one from each end.
  if (t % 2) --t;
  double sum = 0;
  for (size_t i = t / 2; i < v.size() - t / 2; ++i) sum += v[i];
  PushNumber(S, sum / static_cast<double>(v.size() - t));
}

// AVEDEV (269), DEVSQ (318), GEOMEAN (319), KURT (322), SKEW (323).
void DoShape(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  std::vector<double> v;
  if (!S.DoCollectAllValues(AArgCount, v)) return;
  const double n = static_cast<double>(v.size());
  if (v.empty())
    return S.Push(AFuncId == 269 ? errValue : AFuncId == 318 ? errDiv0 : AFuncId == 319 ? errNum : errNA);
  if (AFuncId == 319) {
    double logs = 0;
    for (double d : v) {
      if (d <= 0) return S.Push(errNum);
      // Summing logarithms keeps a long product from overflowing. For 2 and 8 the mean logarithm
      // is 1.386, whose exponential is 4.
      logs += std::log(d);
    }
    return PushNumber(S, std::exp(logs / n));
  }
  double mean = 0;
  for (double d : v) mean += d;
  mean /= n;
  double ss = 0, sa = 0;
  // The mean must be complete before this second pass. For 2, 4, 6 it is 4, so ss is 8 and sa is
  // 4, giving DEVSQ 8 and AVEDEV 1.33.
  for (double d : v) ss += (d - mean) * (d - mean), sa += std::fabs(d - mean);
  if (AFuncId == 269) return PushNumber(S, sa / n);
  if (AFuncId == 318) return PushNumber(S, ss);
  // KURT needs four values and SKEW three; a spread of 0 has no shape.
  if (v.size() < (AFuncId == 322 ? 4u : 3u)) return S.Push(errDiv0);
  // This is the sample deviation, with n - 1 as divisor. The size test above also keeps the
  // factors n - 2 and n - 3 in the formulas below from being 0.
  const double sd = std::sqrt(ss / (n - 1));
  if (sd == 0) return S.Push(errDiv0);
  double m3 = 0, m4 = 0;
  for (double d : v) {
    const double z = (d - mean) / sd;
    m3 += z * z * z, m4 += z * z * z * z;
  }
  // For 1, 1, 4 the cubes sum to 1.155, and 3 / (2 * 1) times that is 1.73.
  if (AFuncId == 323) return PushNumber(S, n * m3 / (n - 1) / (n - 2));
  // For 1, 2, 3, 4 the fourth powers sum to 3.69; times 20 / 6 that is 12.3, and subtracting 13.5
  // leaves -1.2.
  PushNumber(S,
             m4 * n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
}

void DoStandardize(TValueStack& S, int32_t, int32_t) {
  double sd, mean, x;
  if (!S.PopResFloat(sd) || !S.PopResFloat(mean) || !S.PopResFloat(x)) return;
  if (sd <= 0) return S.Push(errNum);
  PushNumber(S, (x - mean) / sd);
}

void DoFisher(TValueStack& S, int32_t, int32_t AFuncId) {
  double x;
  if (!S.PopResFloat(x)) return;
  // Id 284 is the inverse transform and accepts any number; the forward one below needs x strictly
  // between -1 and 1. It takes 0.5 to 0.549, and this line takes 0.549 back to 0.5.
  if (AFuncId == 284) return PushNumber(S, std::tanh(x));
  if (x <= -1 || x >= 1) return S.Push(errNum);
  PushNumber(S, 0.5 * std::log((1 + x) / (1 - x)));
}

void DoProb(TValueStack& S, int32_t AArgCount, int32_t) {
  double lower, upper;
  if (AArgCount >= 4 && !S.PopResFloat(upper)) return;
  if (!S.PopResFloat(lower)) return;
  // Without an upper limit the interval shrinks to the single point lower.
  if (AArgCount < 4) upper = lower;
  TXLSFormulaValue probs, xs;
  S.PopRes(probs);
  S.PopRes(xs);
  TValStackIterator& it = S.Iterator();
  it.BeginIterate(xs, probs, false);
  double sum = 0;
  while (it.NextFloat()) {
    const double x = it.Result().vFloat, p = it.Linked()->Result().vFloat;
    // The iterator still holds the pairing at this point, so it is cleared before the error is
    // pushed.
    if (p < 0 || p > 1) return it.Clear(), S.Push(errNum);
    if (x >= lower && x <= upper) sum += p;
  }
  it.Clear();
  PushNumber(S, sum);
}

// The sums of two paired arrays: both cells or areas of the same number of cells, only the
// positions where both hold numbers.
struct TPairSums {
  // N is the number of pairs, Mx and My are the means, and the S fields are sums of products of
  // deviations from them. PairSums adds to these fields, so it needs a newly made object.
  double N = 0, Mx = 0, My = 0, Sxx = 0, Syy = 0, Sxy = 0;
};

TXc12CellError PairSums(TValueStack& S, const TXLSFormulaValue& AX, const TXLSFormulaValue& AY,
                        TPairSums& R) {
  // An errUnknown return means success. On any other code R has not been touched.
  if (AX.IsError()) return AX.vErr();
  if (AY.IsError()) return AY.vErr();
  if (AX.RefType == xfrtNone || AY.RefType == xfrtNone ||
      TValueStack::AreaCellCount(AX) != TValueStack::AreaCellCount(AY))
    return errNA;
  std::vector<double> xs, ys;
  TValStackIterator& it = S.Iterator();
  it.BeginIterate(AX, AY, false);
  while (it.NextFloat()) {
    // The pairs are stored because the deviations need a second pass after the means are known.
    xs.push_back(it.Result().vFloat);
    ys.push_back(it.Linked()->Result().vFloat);
  }
  it.Clear();
  if (xs.empty()) return errDiv0;
  R.N = static_cast<double>(xs.size());
  for (size_t i = 0; i < xs.size(); ++i) R.Mx += xs[i], R.My += ys[i];
  R.Mx /= R.N, R.My /= R.N;
  for (size_t i = 0; i < xs.size(); ++i) {
    const double dx = xs[i] - R.Mx, dy = ys[i] - R.My;
    R.Sxx += dx * dx, R.Syy += dy * dy, R.Sxy += dx * dy;
  }
  return errUnknown;
}

// CORREL (307), PEARSON (312), RSQ (313), SLOPE (315), INTERCEPT (311), FORECAST (309),
// STEYX (314). CORREL and PEARSON take (x, y); the others (known_y's, known_x's).
void DoRegression(TValueStack& S, int32_t, int32_t AFuncId) {
  TXLSFormulaValue second, first;
  S.PopRes(second);
  S.PopRes(first);
  double x = 0;
  // FORECAST has x as its first argument, below both arrays, so it is popped last and only for
  // this id.
  if (AFuncId == 309 && !S.PopResFloat(x)) return;
  const bool xFirst = AFuncId == 307 || AFuncId == 312;
  TPairSums r;
  const TXc12CellError e = PairSums(S, xFirst ? first : second, xFirst ? second : first, r);
  if (e != errUnknown) return S.Push(e);
  switch (AFuncId) {
    case 307:
    case 312:
    case 313: {
      // If either side is constant the denominator below would be 0.
      if (r.Sxx == 0 || r.Syy == 0) return S.Push(errDiv0);
      const double c = r.Sxy / std::sqrt(r.Sxx * r.Syy);
      return PushNumber(S, AFuncId == 313 ? c * c : c);
    }
    case 314:
      if (r.N < 3 || r.Sxx == 0 || r.Syy == 0) return S.Push(errDiv0);
      // Rounding can push the residual sum of a perfect fit slightly below 0, where the square
      // root would be a NaN, so it is held at 0. The divisor N - 2 is why three pairs are
      // required.
      return PushNumber(S, std::sqrt(std::max(0.0, r.Syy - r.Sxy * r.Sxy / r.Sxx) / (r.N - 2)));
    default: {
      if (r.Sxx <= 0) return S.Push(errDiv0);
      // For x values 1, 2, 3 and y values 3, 5, 7, Sxy is 4 and Sxx is 2, so the slope is 2, the
      // intercept 5 - 2 * 2 = 1 and the forecast at 10 is 21.
      const double b = r.Sxy / r.Sxx;
      if (AFuncId == 315) return PushNumber(S, b);
      if (AFuncId == 311) return PushNumber(S, r.My - r.Mx * b);
      return PushNumber(S, r.My - r.Mx * b + b * x);
    }
  }
}

}  // namespace

bool TValueStack::LinEst(const std::vector<double>& AKnownY, const std::vector<double>& AKnownX,
                         TLinEstData& LF, bool AErrorStats) {
  LF = TLinEstData();
  // Surplus values in the longer vector are ignored.
  const size_t count = std::min(AKnownY.size(), AKnownX.size());
  if (count == 0) return false;
  const double n = static_cast<double>(count);
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (size_t i = 0; i < count; ++i) {
    sx += AKnownX[i], sy += AKnownY[i];
    sxx += AKnownX[i] * AKnownX[i], syy += AKnownY[i] * AKnownY[i], sxy += AKnownX[i] * AKnownY[i];
  }
  const double mx = sx / n, my = sy / n;
  const double Sxx = sxx - n * mx * mx, Syy = syy - n * my * my, Sxy = sxy - n * mx * my;
  // A constant x or y gives no fit. Written as a negation, the test also rejects NaN. One point
  // has no spread, so at least two remain and df below cannot be negative.
  if (!(Sxx > 0 && Syy > 0)) return false;
  LF.B1 = Sxy / Sxx;
  LF.B0 = my - mx * LF.B1;
  if (AErrorStats) {
    // For x values 1, 2, 3 and y values 1, 3, 2 the slope is 0.5, SSr 0.5, SSe 1.5 and R2 0.25,
    // with one degree of freedom.
    LF.SSr = Sxy * LF.B1;
    LF.SSe = Syy - LF.SSr;
    LF.R2 = LF.SSr / Syy;
    LF.df = static_cast<int32_t>(count) - 2;
    // Two points leave no degrees of freedom, so sigma is set to 0 instead of dividing by 0.
    LF.sigma = LF.df > 0 ? std::sqrt(LF.SSe / LF.df) : 0;
    // A residual of exactly 0 would be the divisor, so F0 gets a very large finite number.
    LF.F0 = LF.SSe == 0 ? 1.7E308 : LF.df * LF.SSr / LF.SSe;
    LF.seB1 = LF.sigma / std::sqrt(Sxx);
    LF.seB0 = LF.sigma * std::sqrt(1 / n + mx * mx / Sxx);
  }
  return true;
}

bool TValueStack::LogEst(const std::vector<double>& AKnownY, const std::vector<double>& AKnownX,
                         TLinEstData& LF, bool AErrorStats) {
  std::vector<double> logs;
  logs.reserve(AKnownY.size());
  for (double y : AKnownY) {
    // Zero, negative and NaN values have no usable logarithm. LF is still unchanged when this
    // returns.
    if (!(y > 0)) return false;
    logs.push_back(std::log(y));
  }
  if (!LinEst(logs, AKnownX, LF, AErrorStats)) return false;
  // A line ln y = b0 + b1 * x is the curve y = exp(b0) * exp(b1)^x, so both coefficients are
  // converted. The error statistics, when requested, still describe the fit to the logarithms.
  LF.B0 = std::exp(LF.B0);
  LF.B1 = std::exp(LF.B1);
  return true;
}

double TValueStack::ForecastExponential(double AX, const std::vector<double>& AKnownY,
                                        const std::vector<double>& AKnownX) {
  TLinEstData lf;
  // Failure is reported as a NaN, which does not compare equal even to itself, so callers have to
  // test with std::isnan.
  if (!LogEst(AKnownY, AKnownX, lf, false)) return std::numeric_limits<double>::quiet_NaN();
  // For x values 1, 2, 3 and y values 2, 4, 8 the fit is B0 = 1 and B1 = 2, so x = 4 gives 16.
  return lf.B0 * std::pow(lf.B1, AX);
}

void RegisterStatisticsFunctions(TXLSFunctionLibrary& L) {
  L.Set(347, DoCountblank);
  L.Set(330, DoMode);
  L.Set({327, 825}, DoQuartile);
  L.Set({329, 860}, DoPercentRank);
  L.Set({216, 862}, DoRank);
  L.Set(331, DoTrimMean);
  L.Set({269, 318, 319, 322, 323}, DoShape);
  L.Set(297, DoStandardize);
  L.Set({283, 284}, DoFisher);
  L.Set(317, DoProb);
  // DoRegression handles an id it does not name as a forecast but pops x only for 309, so a new id
  // here needs its own branch there.
  L.Set({307, 312, 313, 315, 311, 309, 314}, DoRegression);
}

}  // namespace quarn

// Worksheet functions: annuities, cash flows, depreciation and accrued interest.
//
// The annuity functions solve pv*(1+r)^n + p*(1+r*t)*((1+r)^n - 1)/r + fv = 0 (pv + p*n + fv = 0
// for r = 0) in closed form; RATE, IRR and XIRR iterate. No loop is counted by an argument.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "base/date_time.h"
#include "formula/arg_iteration.h"
#include "formula/function_helpers.h"
#include "formula/value_stack.h"

namespace quarn {

namespace {

// (1+r)^n - 1 and ((1+r)^n - 1)/r, accurate for small r.
double Growth(double r, double n) { return std::expm1(n * std::log1p(r)); }
// For r = 0 the quotient would be 0 / 0, so its limit n is returned. At r = 0.1 and n = 2 the
// factor is 0.21 / 0.1 = 2.1.
double AnnuityFactor(double r, double n) { return r == 0 ? n : Growth(r, n) / r; }

// Solves the annuity equation for pv by discounting fv and the payments over n periods. With r =
// 0.1, n = 2, p = -100, fv = 0 and t = 0 this gives 210 / 1.21 = 173.55.
double AnnuityPV(double r, double n, double p, double fv, int t) {
  if (r == 0) return -(fv + p * n);
  return -(fv + p * (1 + r * t) * AnnuityFactor(r, n)) / std::pow(1 + r, n);
}

// Solves the equation for fv. The sign is the opposite of the balance, which AnnuityIPMT relies
// on.
double AnnuityFV(double r, double n, double p, double pv, int t) {
  if (r == 0) return -(pv + p * n);
  return -(pv * std::pow(1 + r, n) + p * (1 + r * t) * AnnuityFactor(r, n));
}

// Solves for the payment. A loan of pv = 1000 at r = 0.1 over n = 2 costs -1210 / 2.1 = -576.19 a
// period. NAN marks r = 0 with n = 0, which has no answer.
double AnnuityPMT(double r, double n, double pv, double fv, int t) {
  if (r == 0) return n == 0 ? NAN : -(pv + fv) / n;
  return -(fv + pv * std::pow(1 + r, n)) / ((1 + r * t) * AnnuityFactor(r, n));
}

double AnnuityNPER(double r, double p, double pv, double fv, int t) {
  if (r == 0) return p == 0 ? NAN : -(pv + fv) / p;
  // With q = p*(1+r*t)/r the equation becomes (1+r)^n = (q - fv) / (q + pv), so n is a quotient of
  // logarithms. A negative quotient gives NaN.
  const double q = p * (1 + r * t) / r;
  return std::log((q - fv) / (q + pv)) / std::log1p(r);
}

// Interest is the rate times the balance carried into the period, and AnnuityFV supplies that
// balance with its sign turned. For pv = 1000, r = 0.1, n = 2 and t = 0, period 1 gives -100 and
// period 2 gives -523.81 * 0.1 = -52.38.
double AnnuityIPMT(double r, double per, double n, double pv, double fv, int t) {
  const double pmt = AnnuityPMT(r, n, pv, fv, t);
  double ipmt;
  // With payments at the start (t = 1) no time has passed before the first one, so it holds no
  // interest. Later ones pay the interest of the period before, on the balance left just after
  // that period's payment; hence per - 2 and the extra pmt.
  if (per == 1)
    ipmt = t ? 0 : -pv;
  else
    ipmt = t ? AnnuityFV(r, per - 2, pmt, pv, 1) - pmt : AnnuityFV(r, per - 1, pmt, pv, 0);
  return ipmt * r;
}

// Newton's method from AGuess on f, at most 100 steps, until the relative step is below 1e-10;
// once two iterates bracket a sign change, steps leaving the bracket, or steps not shorter than
// half the step before the last (Newton crawls along an exponential), bisect it instead. Rates
// stay above -1, and a step into rates where f overflows (many flows at a low rate) is halved
// back unless it brackets the root. False when no root is found.
bool SolveRate(const std::function<double(double)>& f, double AGuess, double& AResult) {
  // AResult is written only on success, so callers must not read it after false.
  double x = AGuess, fx = f(x);
  if (!std::isfinite(fx)) return false;
  if (fx == 0) return AResult = x, true;
  auto differ = [](double a, double b) { return (a < 0) != (b < 0); };
  bool bracketed = false;
  double lo = 0, flo = 0, hi = 0;  // f(lo) = flo and f(hi) differ in sign
  // Infinite start values keep the half-step test from firing in the first two rounds, when there
  // is no earlier step to compare with.
  double step = INFINITY, stepBefore = INFINITY;
  for (int i = 0; i < 100; ++i) {
    // NaN means that Newton has no usable step. It fails both comparisons with the bracket, so a
    // bracketed search bisects; without a bracket the search gives up.
    double xn = NAN;
    if (std::isfinite(fx)) {
      // The slope is a central difference. Its width grows with x, so that x + h and x - h still
      // differ from x at large rates.
      const double h = 1e-7 * std::max(1.0, std::fabs(x));
      const double d = (f(x + h) - f(x - h)) / (2 * h);
      if (std::isfinite(d) && d != 0) xn = x - fx / d;
    }
    if (bracketed &&
        (!(xn > std::min(lo, hi) && xn < std::max(lo, hi)) || std::fabs(xn - x) > std::fabs(stepBefore) / 2))
      xn = (lo + hi) / 2;
    if (!std::isfinite(xn)) return false;
    // From x = 0.1 this tries -0.45, keeping 1 + r positive.
    if (xn <= -1) xn = (x - 1) / 2;  // halfway to -1
    double fn = f(xn);
    // NaN is always backed away from. An infinite value is kept if it has the other sign or a
    // bracket exists, because its sign alone is enough to bisect.
    for (int k = 0; k < 60 && (std::isnan(fn) || (std::isinf(fn) && !bracketed && !differ(fn, fx))); ++k)
      fn = f(xn = (x + xn) / 2);
    if (std::isnan(fn) || (std::isinf(fn) && !bracketed && !differ(fn, fx))) return false;
    if (fn == 0) return AResult = xn, true;
    if (!bracketed) {
      // The old iterate becomes lo even when it is the larger of the two, which is why the bracket
      // test above takes min and max.
      if (differ(fn, fx)) bracketed = true, lo = x, flo = fx, hi = xn;
    } else if (differ(fn, flo)) {
      // The new point replaces the end that has its sign, so the root stays between lo and hi.
      hi = xn;
    } else {
      lo = xn, flo = fn;
    }
    stepBefore = step;
    step = xn - x;
    // A short step counts only where f is finite. For rates below 1 in size the tolerance is an
    // absolute 1e-10.
    if (std::isfinite(fn) && std::fabs(xn - x) <= 1e-10 * std::max(1.0, std::fabs(xn)))
      return AResult = xn, true;
    x = xn, fx = fn;
  }
  return false;
}

// The values of each argument from the first to the last, each area in reading order.
bool CollectInOrder(TValueStack& S, int32_t AArgCount, int32_t AFirst, std::vector<double>& AValues) {
  for (int32_t i = AFirst; i < AArgCount; ++i) {
    TXLSFormulaValue arg = ArgAt(S, AArgCount, i);
    TValStackIterator& it = S.Iterator();
    it.BeginIterate(arg, true);
    while (it.Next()) {
      const TXLSFormulaValue& v = it.Result();
      if (v.ValType == xfvtError) return S.Push(v.vErr()), false;
      double d;
      // Numbers count wherever they stand. Booleans and numeric text count only in an argument
      // that is no reference; in referenced cells they are skipped.
      if (v.ValType == xfvtFloat)
        AValues.push_back(v.vFloat);
      else if (arg.RefType == xfrtNone && v.ValType == xfvtBoolean)
        AValues.push_back(v.vBool() ? 1 : 0);
      else if (arg.RefType == xfrtNone && v.ValType == xfvtString && TryStrToFloat(v.vStr, d, S.Settings()))
        AValues.push_back(d);
    }
  }
  return true;
}

// PV (56), FV (57), NPER (58), PMT (59), RATE (60).
void DoAnnuity(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  // Arguments come off the stack last first, so a1 is the first one written. For RATE a1 to a4 are
  // nper, pmt, pv, fv; for NPER rate, pmt, pv, fv; for the others rate, nper, then pv or pmt, then
  // fv.
  double guess = 0.1, a4 = 0, a3, a2, a1;
  int32_t type = 0;
  if (AArgCount >= 6 && !S.PopResFloat(guess)) return;
  if (AArgCount >= 5 && !S.PopResInt(type)) return;
  if (AArgCount >= 4 && !S.PopResFloat(a4)) return;
  if (AArgCount >= 3 && !S.PopResFloat(a3)) return;
  // With two arguments there is no third value to pop, and popping one would take a value that
  // belongs to the caller.
  if (AArgCount < 3) a3 = 0;
  if (!S.PopResFloat(a2) || !S.PopResFloat(a1)) return;
  const int t = type != 0 ? 1 : 0;
  switch (AFuncId) {
    case 56:
      // PV, FV and PMT use whole periods, so 2.9 counts as 2. NPER must not truncate a2, which is
      // its payment.
      return PushNumber(S, AnnuityPV(a1, std::trunc(a2), a3, a4, t));
    case 57:
      return PushNumber(S, AnnuityFV(a1, std::trunc(a2), a3, a4, t));
    case 58:
      if (a1 == 0 && a2 == 0) return S.Push(errDiv0);
      return PushNumber(S, AnnuityNPER(a1, a2, a3, a4, t));
    case 59:
      // The test truncates as the call below does, so nper = 0.5 at rate 0 is also a division by
      // zero.
      if (a1 == 0 && std::trunc(a2) == 0) return S.Push(errDiv0);
      return PushNumber(S, AnnuityPMT(a1, std::trunc(a2), a3, a4, t));
    default: {
      // RATE rounds where the others truncate: 2.5 becomes 2 and 3.5 becomes 4.
      const double n = std::nearbyint(a1);  // halves to even
      const double p = a2, pv = a3, fv = a4;
      auto f = [&](double r) {
        // Close to zero the linear form of the equation is used, the limit of the line below.
        if (std::fabs(r) < 1e-12) return pv + p * n + fv;
        return pv * std::pow(1 + r, n) + p * (1 + r * t) * AnnuityFactor(r, n) + fv;
      };
      double r;
      if (!SolveRate(f, guess, r)) return S.Push(errNum);
      return PushNumber(S, r);
    }
  }
}

// IPMT (167), PPMT (168): rate, per, nper, pv, [fv], [type].
void DoIPMT(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  if (AArgCount < 4 || AArgCount > 6) {
    FinishArgs(S, AArgCount);
    return S.Push(errValue);
  }
  int32_t type = 0, per, nper;
  double fv = 0, pv, rate;
  if (AArgCount >= 6 && !S.PopResPosInt(type, 0)) return;
  if (AArgCount >= 5 && !S.PopResFloat(fv)) return;
  if (!S.PopResFloat(pv) || !S.PopResInt(nper) || !S.PopResInt(per) || !S.PopResFloat(rate)) return;
  // The period must lie in 1 to nper; AnnuityIPMT relies on this for its per - 1 and per - 2.
  if (per < 1 || per > nper || nper <= 0) return S.Push(errNum);
  const int t = type != 0 ? 1 : 0;
  const double ipmt = AnnuityIPMT(rate, per, nper, pv, fv, t);
  if (AFuncId == 167) return PushNumber(S, ipmt);
  if (rate == 0 && nper == 0) return S.Push(errDiv0);
  // Principal is what the payment leaves after interest: -576.19 - (-100) = -476.19 in the first
  // period of the loan of 1000 at 0.1 over 2.
  PushNumber(S, AnnuityPMT(rate, nper, pv, fv, t) - ipmt);
}

// Interest on a loan whose principal falls by pv / nper each period, with per counted from 0. For
// pv = 1000, nper = 4 and rate = 0.1, per 0 gives -100 and per 1 gives -75.
void DoISPMT(TValueStack& S, int32_t, int32_t) {
  double pv, rate;
  int32_t nper, per;
  if (!S.PopResFloat(pv) || !S.PopResPosInt(nper, 1) || !S.PopResPosInt(per, 0) || !S.PopResFloat(rate))
    return;
  PushNumber(S, -(pv - pv / nper * per) * rate);
}

// NPV: the values in argument and reading order; the first is discounted least.
void DoNPV(TValueStack& S, int32_t AArgCount, int32_t) {
  std::vector<double> values;
  // The rate is copied here but resolved only after the values, so an error among the values is
  // reported before one in the rate.
  TXLSFormulaValue rateArg = ArgAt(S, AArgCount, 0);
  if (!CollectInOrder(S, AArgCount, 1, values)) return;
  FinishArgs(S, AArgCount);
  double rate = 0;
  TXc12CellError e = errUnknown;
  TXLSFormulaValue cell;
  e = S.Resolve(rateArg, cell);
  // errUnknown means no error. A rate that cannot be converted but carries no error counts as 0.
  if (e == errUnknown && !S.GetAsFloat(cell, rate, e)) rate = 0;
  if (e != errUnknown) return S.Push(e);
  if (rate == -1) return S.Push(errDiv0);
  // TValueStack::NPV discounts the front element most, so the first flow has to go to the back.
  std::reverse(values.begin(), values.end());
  PushNumber(S, TValueStack::NPV(rate, values));
}

// Values and dates of XNPV and XIRR; false with the error pushed.
bool FlowsAndDates(TValueStack& S, std::vector<double>& AValues, std::vector<double>& ADates) {
  // The dates are the later argument and so lie on top of the stack; swapping these two calls
  // would swap flows and dates.
  if (!S.DoCollectValues(ADates) || !S.DoCollectValues(AValues)) return false;
  if (AValues.size() < 2 || AValues.size() != ADates.size()) return S.Push(errNum), false;
  // The first date is the base of the discounting and must be the earliest. The others may come in
  // any order.
  for (double d : ADates)
    if (d < ADates[0]) return S.Push(errNum), false;
  return true;
}

// Each flow is discounted by its days since the first date over 365; the first flow is taken in
// full. 110 due 365 days later is worth 100 at a rate of 0.1.
double XNPVAt(double ARate, const std::vector<double>& AValues, const std::vector<double>& ADates) {
  double sum = 0;
  for (size_t i = 0; i < AValues.size(); ++i)
    sum += AValues[i] / std::pow(1 + ARate, (ADates[i] - ADates[0]) / 365);
  return sum;
}

// The rate is the first argument and is popped last, after both lists.
void DoXNPV(TValueStack& S, int32_t, int32_t) {
  std::vector<double> values, dates;
  if (!FlowsAndDates(S, values, dates)) return;
  double rate;
  if (!S.PopResFloat(rate)) return;
  PushNumber(S, XNPVAt(rate, values, dates));
}

void DoXIRR(TValueStack& S, int32_t AArgCount, int32_t) {
  double guess = 0.1;
  if (AArgCount >= 3 && !S.PopResFloat(guess)) return;
  std::vector<double> values, dates;
  if (!FlowsAndDates(S, values, dates)) return;
  auto f = [&](double x) { return XNPVAt(x, values, dates); };
  double scale = 0;
  // The sum of sizes makes the root test independent of the amounts: flows of -1000 and 1100 allow
  // a residue of 2100 * 1e-7 = 0.00021.
  for (double v : values) scale += std::fabs(v);
  // The secant iteration can come to rest where f is far from 0 (its steps shrink while f stays
  // large); such a rate is no root, and the bracketed Newton iteration takes over.
  auto settle = [&](double x) {
    if (std::fabs(f(x)) <= 1e-7 * scale) return PushNumber(S, x);
    double r;
    if (SolveRate(f, guess, r)) return PushNumber(S, r);
    S.Push(errNum);
  };
  double x0 = guess, x1 = guess + 1, f0 = f(x0), f1 = f(x1), damping = 1;
  for (int count = 0;;) {
    // No progress: a root only when the guess already is one.
    if (f1 == f0 || x1 == x0) return f0 == 0 ? PushNumber(S, x0) : S.Push(errNum);
    // Secant step through the last two points, x0 being the newer. Damping shortens it after a
    // rejected step.
    const double x = x0 - f0 * (x1 - x0) / (f1 - f0) / damping;
    double fx = 0;
    if (x > -100) fx = f(x);
    ++count;
    // The step is measured against x0, so at x0 = 0 this test cannot succeed and the loop goes on.
    if (std::fabs(x - x0) / std::fabs(x0) < 5E-7) return settle(x);
    // Running out of steps gives errValue, whereas a failed SolveRate gives errNum.
    if (count >= 100) return S.Push(errValue);
    if (x > -100) {
      damping = 1;
      x1 = x0, f1 = f0, x0 = x, f0 = fx;
    } else {
      // A rate of -100 or below is not evaluated. The same two points are tried again with half
      // the step, and each try counts towards the 100.
      damping *= 2;
    }
  }
}

void DoIRR(TValueStack& S, int32_t AArgCount, int32_t) {
  double guess = 0.1;
  if (AArgCount >= 2 && !S.PopResFloat(guess)) return;
  std::vector<double> v;
  if (!S.DoCollectValues(v)) return;
  // One flow alone cannot determine a rate.
  if (v.size() < 2) return S.Push(errNum);
  // Sum of v[i] / (1+r)^i by Horner's scheme in 1/(1+r): linear in the number of flows.
  auto f = [&](double r) {
    const double a = 1 / (1 + r);
    double s = 0;
    // Starts at the last flow, and the test before the decrement ends the loop at index 0 without
    // wrapping. Flows -100 and 110 at r = 0.1 give 110 / 1.1 - 100 = 0.
    for (size_t i = v.size(); i-- > 0;) s = s * a + v[i];
    return s;
  };
  double r;
  if (!SolveRate(f, guess, r)) return S.Push(errNum);
  PushNumber(S, r);
}

void DoMIRR(TValueStack& S, int32_t, int32_t) {
  double reinvest, finance;
  if (!S.PopResFloat(reinvest) || !S.PopResFloat(finance)) return;
  std::vector<double> v;
  if (!S.DoCollectValues(v)) return;
  // Two values are also needed to keep the exponent 1 / (n - 1) finite.
  if (v.size() < 2) return S.Push(errValue);
  const double n = static_cast<double>(v.size());
  double p = 0, q = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const double k = static_cast<double>(i + 1);
    // Income is discounted at the reinvestment rate and outlays at the finance rate, both with
    // exponents starting at 1.
    if (v[i] > 0)
      p += v[i] / std::pow(1 + reinvest, k);
    else
      q += v[i] / std::pow(1 + finance, k);
  }
  // Without a negative flow there is nothing to relate the income to.
  if (q == 0) return S.Push(errDiv0);
  // Income is carried forward to the last flow and outlays back to the first, n - 1 periods apart.
  // Flows -100 and 121 with both rates 0.1 give p = 100 and q = -90.91, so 121 / 100 - 1 = 0.21.
  PushNumber(S, std::pow(-p * std::pow(1 + reinvest, n) / (q * (1 + finance)), 1 / (n - 1)) - 1);
}

void DoSLN(TValueStack& S, int32_t, int32_t) {
  double life, salvage, cost;
  if (!S.PopResFloat(life) || !S.PopResFloat(salvage) || !S.PopResFloat(cost)) return;
  if (life == 0) return S.Push(errDiv0);
  PushNumber(S, (cost - salvage) / life);
}

void DoSYD(TValueStack& S, int32_t, int32_t) {
  double per, life, salvage, cost;
  if (!S.PopResFloat(per) || !S.PopResFloat(life) || !S.PopResFloat(salvage) || !S.PopResFloat(cost)) return;
  if (salvage < 0 || life <= 0 || per <= 0 || per > life) return S.Push(errNum);
  // The weights fall from life to 1 and sum to life * (life + 1) / 2. For cost 1000, salvage 100
  // and life 3, period 1 takes 900 * 3 / 6 = 450 and period 3 takes 150.
  PushNumber(S, (cost - salvage) * (life - per + 1) * 2 / (life * (life + 1)));
}

void DoDB(TValueStack& S, int32_t AArgCount, int32_t) {
  if (AArgCount < 4 || AArgCount > 5) {
    FinishArgs(S, AArgCount);
    return S.Push(errValue);
  }
  int32_t month = 12, period, life;
  double salvage, cost;
  if (AArgCount >= 5 && !S.PopResPosInt(month, 1)) return;
  if (!S.PopResPosInt(period, 1) || !S.PopResPosInt(life, 1) || !S.PopResFloat(salvage) ||
      !S.PopResFloat(cost))
    return;
  // One period past the life is allowed, for the months a short first year leaves over. The sum is
  // 64-bit so that the largest life cannot overflow.
  if (cost <= 0 || cost < salvage || life <= 1 || period > static_cast<int64_t>(life) + 1)
    return S.Push(errValue);
  PushNumber(S, TValueStack::DB(cost, salvage, life, period, month));
}

void DoDDB(TValueStack& S, int32_t AArgCount, int32_t) {
  double factor = 2, period, life, salvage, cost;
  if (AArgCount >= 5 && !S.PopResFloat(factor)) return;
  if (!S.PopResFloat(period) || !S.PopResFloat(life) || !S.PopResFloat(salvage) || !S.PopResFloat(cost))
    return;
  if (salvage < 0 || cost < 0 || period <= 0 || life <= 0 || factor <= 0 || period > life)
    return S.Push(errNum);
  PushNumber(S, TValueStack::DDB(cost, salvage, life, period, factor));
}

void DoVDB(TValueStack& S, int32_t AArgCount, int32_t) {
  bool noSwitch = false;
  double factor = 2, end, start, life, salvage, cost;
  if (AArgCount >= 7 && !S.PopResBoolean(noSwitch)) return;
  if (AArgCount >= 6 && !S.PopResFloat(factor)) return;
  if (!S.PopResFloat(end) || !S.PopResFloat(start) || !S.PopResFloat(life) || !S.PopResFloat(salvage) ||
      !S.PopResFloat(cost))
    return;
  // Start and end may be fractions of a period, but must be in order and within the life.
  if (salvage < 0 || cost < 0 || start < 0 || end < 0 || life <= 0 || factor <= 0 || start > life ||
      end > life || start > end)
    return S.Push(errNum);
  PushNumber(S, TValueStack::VDB(cost, salvage, life, start, end, factor, noSwitch));
}

void DoAccrInt(TValueStack& S, int32_t AArgCount, int32_t) {
  int32_t basis = 0, frequency = 1;
  double par = 1000, rate, settlement, first, issue;
  if (AArgCount >= 7 && !S.PopResPosInt(basis, 0)) return;
  if (AArgCount >= 6 && !S.PopResPosInt(frequency, 0)) return;
  if (AArgCount >= 5 && !S.PopResFloat(par)) return;
  if (!S.PopResFloat(rate) || !S.PopResFloat(settlement) || !S.PopResFloat(first) || !S.PopResFloat(issue))
    return;
  if (rate <= 0 || par <= 0 || (frequency != 1 && frequency != 2 && frequency != 4) || basis > 4 ||
      issue >= settlement || issue < 0 || settlement > 2958465)
    return S.Push(errNum);
  // The range check on basis above has to come before this cast.
  const auto method = static_cast<TXLSDateDiffMethod>(basis);
  const int32_t days = TValueStack::CoupDaysBetween(issue, settlement, method);
  const int32_t year = TValueStack::CoupDaysYear(settlement, method);
  if (year == 0) return S.Push(errNum);
  // Simple interest: par 1000 at 0.06 for 90 days of a 360-day year gives 15.
  PushNumber(S, par * rate * days / year);
}

}  // namespace

// Expects the flows last first; the closing factor discounts the earliest by one period. Flows 110
// then 121 at 0.1 arrive as 121, 110: s = 121 / 1.1 + 110 = 220, and 220 / 1.1 = 200. The caller
// must exclude a rate of -1.
double TValueStack::NPV(double ARate, const std::vector<double>& AValues) {
  if (AValues.empty()) return 0;
  const double a = 1 / (1 + ARate);
  double s = 0;
  for (double c : AValues) s = s * a + c;
  return a * s;
}

double TValueStack::DB(double ACost, double ASalvage, double ALife, double APeriod, double AMonth) {
  if (AMonth == 0) AMonth = 12;
  // A salvage of 0 would make the rate 1 and write off everything at once, so a small value takes
  // its place.
  const double s = ASalvage == 0 ? 0.001 : ASalvage;
  // The rate, rounded to three decimals with halves away from zero.
  const double q = std::round((1 - std::pow(s / ACost, 1 / ALife)) * 1000) / 1000;
  // The first period covers AMonth months. Cost 1000, salvage 100 and life 3 give q = 0.536: 536
  // for a full first year, then 464 * 0.536 = 248.70.
  const double first = ACost * q * AMonth / 12;
  if (APeriod <= 1) return first;
  // After the first period the remaining value shrinks by (1 - q) per period.
  const double rest = (ACost - first) * std::pow(1 - q, APeriod - 2);
  // The period after the life gets only the months the first one lacked, which is nothing when
  // AMonth is 12.
  if (APeriod - 1 >= ALife) return rest * q * (12 - AMonth) / 12;
  return rest * q;
}

double TValueStack::DDB(double ACost, double ASalvage, double ALife, double APeriod, double AFactor) {
  if (ALife <= 2) return APeriod == 1 ? ACost - ASalvage : 0;
  const double a = AFactor / ALife;
  const double b = ACost * std::pow(1 - a, APeriod - 1);
  // b is the value at the start of the period, and the cap stops the write-off at the salvage. For
  // cost 1000, salvage 100, life 5 and factor 2, period 4 takes 216 * 0.4 = 86.4, but period 5
  // only 129.6 - 100 = 29.6.
  return std::max(0.0, std::min(b - ASalvage, a * b));
}

double TValueStack::VDB(double ACost, double ASalvage, double ALife, double AStartPeriod, double AEndPeriod,
                        double AFactor, bool ANoSwitch) {
  // A factor above the life would make the remaining share negative, so it is held at 0: all is
  // written off in the first period.
  const double a = std::max(0.0, 1 - (AFactor == 0 ? 2 : AFactor) / ALife);
  auto depreciation = [&](double from, double to) {
    double d = ACost * (std::pow(a, from) - std::pow(a, to));
    // Straight-line depreciation takes over where it is larger, compared over the whole span and
    // not period by period.
    if (!ANoSwitch) d = std::max(d, (ACost - ASalvage) * (to - from) / ALife);
    return d;
  };
  const double book = ACost - depreciation(0, AStartPeriod);
  // The result never takes the book value below the salvage. Cost 1000, salvage 100, life 5 and
  // factor 2 over periods 0 to 5 give 922.24, cut to 900.
  return std::max(0.0, std::min(depreciation(AStartPeriod, AEndPeriod), book - ASalvage));
}

int32_t TValueStack::CoupDaysBetween(double ADate1, double ADate2, TXLSDateDiffMethod ABasis) {
  int y1, m1, d1, y2, m2, d2;
  DecodeDate(std::floor(ADate1), y1, m1, d1);
  DecodeDate(std::floor(ADate2), y2, m2, d2);
  // Every month counts as 30 days: 15 January to 10 March is 2 * 30 - 5 = 55.
  const int32_t days30 = ((y2 - y1) * 12 + m2 - m1) * 30 + d2 - d1;
  switch (ABasis) {
    case xddmUS30_360:
      if (m1 == 2 && m2 != 2 && y1 == y2) return days30 - (IsLeapYear(y1) ? 1 : 2);
      return days30;
    case xddmActaul:
    case xddm360:
    case xddm365:
      // These bases share the actual day count and differ only in the year length from
      // CoupDaysYear.
      return static_cast<int32_t>(std::nearbyint(ADate2 - ADate1));
    case xddmEU30_360:
      return days30;
    default:
      return 0;
  }
}

int32_t TValueStack::CoupDaysYear(double ADate, TXLSDateDiffMethod ABasis) {
  int y, m, d;
  DecodeDate(std::floor(ADate), y, m, d);
  switch (ABasis) {
    case xddmActaul:
      return IsLeapYear(y) ? 366 : 365;
    case xddm365:
      return 365;
    case xddmUS30_360:
    case xddm360:
    case xddmEU30_360:
      return 360;
    default:
      // An unknown basis gives 0, which DoAccrInt must catch before dividing.
      return 0;
  }
}

// Ids listed together share a handler, which tells them apart by AFuncId. In DoAnnuity RATE is the
// default case, so an id added to that list needs its own case.
void RegisterFinancialFunctions(TXLSFunctionLibrary& L) {
  L.Set({56, 57, 58, 59, 60}, DoAnnuity);
  L.Set({167, 168}, DoIPMT);
  L.Set(350, DoISPMT);
  L.Set(11, DoNPV);
  L.Set(872, DoXNPV);
  L.Set(871, DoXIRR);
  L.Set(62, DoIRR);
  L.Set(61, DoMIRR);
  L.Set(142, DoSLN);
  L.Set(143, DoSYD);
  L.Set(247, DoDB);
  L.Set(144, DoDDB);
  L.Set(222, DoVDB);
  L.Set(868, DoAccrInt);
}

}  // namespace quarn

// Worksheet functions: rounding, powers, logarithms, trigonometry, sums and products, SUMIF,
// SUBTOTAL and AGGREGATE.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "formula/arg_iteration.h"
#include "formula/criteria.h"
#include "formula/formula_support.h"
#include "formula/function_helpers.h"
#include "formula/value_stack.h"

namespace quarn {

namespace {

// Most handlers here take their arguments from the value stack, last argument first, and leave one
// number, text or error code on it; a pop that returns false ends the handler with no push of its
// own. Several handlers over lists and areas read arguments in place through ArgAt and the stack's
// iterator, then call FinishArgs before pushing. Approx15 and SnapQuotient remove binary noise
// ahead of the rounding steps. SUBTOTAL and AGGREGATE set flags on that shared iterator, call
// another library function by id and clear the flags again. RegisterMathFunctions binds the ids to
// the handlers.
constexpr double kPi = 3.14159265358979323846;

// The powers of ten that the digit-count functions scale by.
double Pow10(int32_t ADigits) {
  // A double holds each of these powers exactly, so scaling by one adds no error beyond that of
  // the single multiplication or division.
  static constexpr double table[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (ADigits >= 0 && ADigits < 16) return table[ADigits];
  // std::pow gives infinity for counts above 308. DoTrunc and DoRoundUp can ask for as much as 400
  // and test the result for that.
  return std::pow(10.0, ADigits);
}

// A scaled value snapped to 15 significant digits, so that 2.345 * 100 (234.49999999999997 in
// binary) rounds like the 234.5 the user sees.
double Approx15(double x) {
  // Zero and non-finite values have no digits to trim, so they skip the trip through text.
  if (!std::isfinite(x) || x == 0) return x;
  char buf[40];
  // Printing 15 significant digits and reading them back drops the binary noise behind them. Sign,
  // digits, point and exponent fit easily in 40 characters, and r.ptr marks the end because
  // to_chars writes no terminator.
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
  double y = x;
  std::from_chars(buf, r.ptr, y);
  return y;
}

// Rounds to an integer with halves away from zero.
double RoundHalfAway(double x) { return std::round(Approx15(x)); }

// Ceiling and floor of a quotient that lies within a relative 1e-12 of an integer are that
// integer: 2.1 / 0.1 is 21.000000000000004 in binary, and its ceiling is 21.
double SnapQuotient(double q) {
  const double r = std::nearbyint(q);
  // The tolerance grows with the quotient but does not shrink below 1e-12, so a quotient of 1e-13
  // snaps to 0. A real fraction such as 21.001 is far outside it and stays as it is.
  if (std::fabs(q - r) <= 1e-12 * std::max(1.0, std::fabs(q))) return r;
  return q;
}

// --- one number in, one number out -------------------------------------------------------------

void DoMath1(TValueStack& S, int32_t, int32_t AFuncId) {
  double x;
  if (!S.PopResFloat(x)) return;
  double r = 0;
  switch (AFuncId) {
    case 15:
      r = std::sin(x);
      break;
    case 16:
      r = std::cos(x);
      break;
    case 17:
      r = std::tan(x);
      break;
    case 18:
      r = std::atan(x);
      break;
    case 20:
      // Arguments outside a function's domain are answered with an error here, before the math
      // library could return a NaN or an infinity.
      if (x < 0) return S.Push(errNum);
      r = std::sqrt(x);
      break;
    case 21:
      r = std::exp(x);
      break;
    case 22:
      if (x <= 0) return S.Push(errNum);
      r = std::log(x);
      break;
    case 23:
      if (x <= 0) return S.Push(errNum);
      r = std::log10(x);
      break;
    case 24:
      r = std::fabs(x);
      break;
    case 25:
      r = std::floor(x);
      break;  // INT rounds down: INT(-2.5) is -3
    case 26:
      r = x > 0 ? 1 : (x < 0 ? -1 : 0);
      break;
    case 98:
      if (x < -1 || x > 1) return S.Push(errNum);
      r = std::asin(x);
      break;
    case 99:
      if (x < -1 || x > 1) return S.Push(errNum);
      r = std::acos(x);
      break;
    case 229:
      r = std::sinh(x);
      break;
    case 230:
      r = std::cosh(x);
      break;
    case 231:
      r = std::tanh(x);
      break;
    case 232:
      r = std::asinh(x);
      break;
    case 233:
      if (x < 1) return S.Push(errNum);
      r = std::acosh(x);
      break;
    case 234:
      // Both ends are excluded because atanh is infinite at -1 and 1, whereas asin and acos above
      // accept them.
      if (x <= -1 || x >= 1) return S.Push(errNum);
      r = std::atanh(x);
      break;
    case 279:
      // Halving, rounding away from zero and doubling gives the even number: 3 becomes 1.5, then
      // 2, then 4, and -1 becomes -0.5, then -1, then -2.
      r = x >= 0 ? 2 * std::ceil(Approx15(x / 2)) : 2 * std::floor(Approx15(x / 2));
      break;
    case 298: {
      // The nearest odd integer away from zero: ODD(2.5) is 3, ODD(2) is 3, ODD(0) is 1.
      const double a = std::ceil(Approx15(std::fabs(x)));
      // The magnitude is already a whole number here, so an even one needs just one more step. The
      // sign returns on the next line, which makes -2 into -3.
      const double odd = std::fmod(a, 2) == 1 ? a : a + 1;
      r = x < 0 ? -odd : odd;
      break;
    }
    case 342:
      r = x * kPi / 180;
      break;
    case 343:
      r = x * 180 / kPi;
      break;
    default:
      // Reached when an id is registered for this handler without a case in the switch.
      return S.Push(errNA);
  }
  PushNumber(S, r);
}

void DoPi(TValueStack& S, int32_t, int32_t) { S.Push(3.1415926535897932385); }

void DoRand(TValueStack& S, int32_t, int32_t) {
  // 0 <= r < 2147483647, so the value stays below 1.
  S.Push(static_cast<double>(G_XLSRandom().RandomInt(2147483647)) / 2147483647.0);
}

void DoPower(TValueStack& S, int32_t, int32_t) {
  double base, exponent;
  // The exponent is the second argument and therefore lies on top of the base.
  if (!S.PopResFloat(exponent) || !S.PopResFloat(base)) return;
  // A negative base has a real power only for a whole exponent: (-8)^3 goes on to std::pow,
  // (-8)^0.5 does not.
  if (base < 0 && exponent != std::trunc(exponent)) return S.Push(errNum);
  if (base == 0 && exponent < 0) return S.Push(errDiv0);
  PushNumber(S, std::pow(base, exponent));
}

void DoLog(TValueStack& S, int32_t AArgCount, int32_t) {
  double base = 10, x;
  if (AArgCount >= 2 && !S.PopResFloat(base)) return;
  if (!S.PopResFloat(x)) return;
  if (x <= 0 || base <= 0) return S.Push(errNum);
  // log10 is used directly because the quotient of two natural logarithms can miss whole results:
  // log(1000) / log(10) comes out just under 3.
  if (base == 10) return PushNumber(S, std::log10(x));
  // The logarithm of 1 is 0, which would be the divisor in the last line.
  if (base == 1) return S.Push(errDiv0);
  PushNumber(S, std::log(x) / std::log(base));
}

void DoAtan2(TValueStack& S, int32_t, int32_t) {
  double x, y;
  if (!S.PopResFloat(y) || !S.PopResFloat(x)) return;
  // The origin has no angle.
  if (x == 0 && y == 0) return S.Push(errDiv0);
  // The worksheet order is x, then y, while std::atan2 takes y first.
  PushNumber(S, std::atan2(y, x));
}

void DoMod(TValueStack& S, int32_t, int32_t) {
  double n, d;
  if (!S.PopResFloat(d) || !S.PopResFloat(n)) return;
  if (d == 0) return S.Push(errDiv0);
  // The result takes the divisor's sign: MOD(-7, 3) is 2, MOD(7, -3) is -2.
  const double q = std::floor(SnapQuotient(n / d));
  // For MOD(-7, 3), n / d is -2.33, q is -3 and r is -7 + 9 = 2.
  double r = n - q * d;
  if (r != 0 && (r < 0) != (d < 0)) r += d;
  PushNumber(S, r);
}

void DoQuotient(TValueStack& S, int32_t, int32_t) {
  double n, d;
  if (!S.PopResFloat(d) || !S.PopResFloat(n)) return;
  if (d == 0) return S.Push(errNum);
  // Truncation goes toward zero, so -7 and 2 give -3, where the floor used by DoMod would give -4.
  PushNumber(S, std::trunc(SnapQuotient(n / d)));
}

// --- rounding ------------------------------------------------------------------------------------

// TRUNC and ROUNDDOWN.
void DoTrunc(TValueStack& S, int32_t AArgCount, int32_t) {
  int32_t digits = 0;
  double x;
  if (AArgCount >= 2 && !S.PopResInt(digits)) return;
  if (!S.PopResFloat(x)) return;
  digits = std::clamp(digits, -400, 400);  // past the range of doubles either way
  // From 16 decimals on, no scaling is tried and the value is returned unchanged.
  if (digits >= 16) return S.Push(x);
  if (digits == 0) return PushNumber(S, std::trunc(x));
  // Without the snap, 1.15 to two decimals would scale to 114.99999999999999 and truncate to 1.14;
  // snapped to 115 it stays 1.15.
  if (digits > 0) return PushNumber(S, std::trunc(Approx15(x * Pow10(digits))) / Pow10(digits));
  const double p = Pow10(-digits);
  // When the unit overflows to infinity, x / p would be 0 and 0 times infinity a NaN, so the
  // result 0 is pushed directly.
  if (!std::isfinite(p)) return S.Push(0.0);
  // Negative digits truncate to the left of the decimal point: 1234 with -2 divides by 100,
  // truncates 12.34 to 12 and gives 1200.
  PushNumber(S, std::trunc(Approx15(x / p)) * p);
}

void DoRound(TValueStack& S, int32_t, int32_t) {
  double x, digits;
  if (!S.PopResFloat(digits) || !S.PopResFloat(x)) return;
  // The limits are tested on the unrounded count, so 20.4 is refused. They also keep the
  // conversion to an integer in range and the power of ten finite.
  if (digits < -20 || digits > 20) return S.Push(errValue);
  const int32_t d = static_cast<int32_t>(std::nearbyint(digits));
  if (d == 0) return PushNumber(S, RoundHalfAway(x));
  // Halves go away from zero whatever the digits: ROUND(0.125, 2) is 0.13.
  if (d > 0) {
    const double p = Pow10(d);
    const double r = RoundHalfAway(x * p) / p;
    // Scaling a huge value can overflow: 1e300 with 20 digits reaches 1e320, which is infinite.
    // Such a value has no decimals to round, so x itself is the answer.
    return PushNumber(S, std::isfinite(r) ? r : x);
  }
  const double p = Pow10(-d);
  // With -2 digits 1250 becomes 12.5, rounds to 13 and comes back as 1300.
  PushNumber(S, RoundHalfAway(x / p) * p);
}

void DoRoundUp(TValueStack& S, int32_t, int32_t) {
  int32_t digits;
  double x;
  if (!S.PopResInt(digits) || !S.PopResFloat(x)) return;
  digits = std::clamp(digits, -400, 400);  // past the range of doubles either way
  // The sign is taken off and put back so that the ceiling moves away from zero on both sides:
  // -2.1 with 0 digits gives ceil(2.1) = 3, then -3.
  const double sign = x < 0 ? -1 : 1;
  const double a = std::fabs(x);
  if (digits > 15) return S.Push(x);
  if (digits >= 0) return PushNumber(S, sign * std::ceil(Approx15(a * Pow10(digits))) / Pow10(digits));
  const double p = Pow10(-digits);
  // An infinite unit would make the last line multiply 0 by infinity. Zero stays zero, and any
  // other value is passed on as an infinity.
  if (!std::isfinite(p)) return PushNumber(S, x == 0 ? 0.0 : HUGE_VAL);
  PushNumber(S, sign * std::ceil(Approx15(a / p)) * p);
}

void DoCeiling(TValueStack& S, int32_t, int32_t) {
  double x, sig;
  if (!S.PopResFloat(sig) || !S.PopResFloat(x)) return;
  if (sig == 0 || x == 0) return S.Push(0.0);
  // A positive number has no multiple of a negative significance above it.
  if (x > 0 && sig < 0) return S.Push(errNum);
  // The signs decide the direction for negative numbers: -2.5 with 2 gives ceil(-1.25) * 2 = -2,
  // toward zero, while -2.5 with -2 gives ceil(1.25) * -2 = -4, away from it.
  PushNumber(S, std::ceil(SnapQuotient(x / sig)) * sig);
}

// CEILING.PRECISE and ISO.CEILING: the sign of the significance does not matter.
void DoCeilingPrecise(TValueStack& S, int32_t AArgCount, int32_t) {
  double x, sig = 1;
  if (AArgCount >= 2 && !S.PopResFloat(sig)) return;
  if (!S.PopResFloat(x)) return;
  sig = std::fabs(sig);
  if (sig == 0) return S.Push(0.0);
  // With a positive step the ceiling moves toward positive infinity for either sign of x: -4.3
  // with 2 gives -2 * 2 = -4.
  PushNumber(S, std::ceil(SnapQuotient(x / sig)) * sig);
}

void DoFloor(TValueStack& S, int32_t, int32_t) {
  double x, sig;
  if (!S.PopResFloat(sig) || !S.PopResFloat(x)) return;
  if (x > 0 && sig < 0) return S.Push(errNum);
  if (sig == 0) return S.Push(errDiv0);
  // Here -2.5 with 2 gives floor(-1.25) * 2 = -4, and -2.5 with -2 gives floor(1.25) * -2 = -2.
  PushNumber(S, std::floor(SnapQuotient(x / sig)) * sig);
}

void DoFloorPrecise(TValueStack& S, int32_t AArgCount, int32_t) {
  double x, sig = 1;
  if (AArgCount >= 2 && !S.PopResFloat(sig)) return;
  if (!S.PopResFloat(x)) return;
  sig = std::fabs(sig);
  if (sig == 0) return S.Push(0.0);
  PushNumber(S, std::floor(SnapQuotient(x / sig)) * sig);
}

void DoRoman(TValueStack& S, int32_t AArgCount, int32_t) {
  int32_t form = 0, n;
  if (AArgCount >= 2 && !S.PopResInt(form)) return;
  if (!S.PopResPosInt(n, 0)) return;
  if (form < 0 || form > 4 || n >= 4000) return S.Push(errValue);
  static constexpr struct {
    int32_t Value;
    const char16_t* Text;
  } pairs[] = {{1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
               {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"}};
  UString out;
  for (const auto& p : pairs) {
    // The greedy subtraction relies on the table running from large to small with the subtractive
    // pairs included: 1994 takes M, CM, XC and IV. Without the 900 entry that part would come out
    // as DCCCC. A 0 enters no loop and gives an empty text.
    while (n >= p.Value) {
      out += p.Text;
      n -= p.Value;
    }
  }
  S.Push(out);
}

// --- sums and products ---------------------------------------------------------------------------

void DoSum(TValueStack& S, int32_t AArgCount, int32_t) {
  double sum = 0;
  TValStackIterator& it = S.Iterator();
  for (int32_t i = 0; i < AArgCount; ++i) {
    it.BeginIterate(ArgAt(S, AArgCount, i), true);
    while (it.Next()) {
      const TXLSFormulaValue& v = it.Result();
      // The first error in argument order becomes the result. Values that are neither errors nor
      // numbers are passed over.
      if (v.ValType == xfvtError) return FinishArgs(S, AArgCount), S.Push(v.vErr());
      if (v.ValType == xfvtFloat) sum += v.vFloat;
    }
  }
  FinishArgs(S, AArgCount);
  PushNumber(S, sum);
}

void DoProduct(TValueStack& S, int32_t AArgCount, int32_t) {
  double product = 1;
  bool any = false;
  TValStackIterator& it = S.Iterator();
  for (int32_t i = 0; i < AArgCount; ++i) {
    const TXLSFormulaValue& arg = ArgAt(S, AArgCount, i);
    // Whether the argument is an area is noted before iterating, because cells and directly typed
    // values follow different conversion rules below.
    const bool area = arg.RefType == xfrtArea;
    it.BeginIterate(arg, true);
    while (it.Next()) {
      const TXLSFormulaValue& v = it.Result();
      if (v.ValType == xfvtUnknown) continue;
      if (v.ValType == xfvtError) return FinishArgs(S, AArgCount), S.Push(v.vErr());
      // Cells of an area count only when they hold numbers, as in every other aggregate; a
      // label above a column of numbers is no error.
      if (area && v.ValType != xfvtFloat) continue;
      double d = 0;
      TXc12CellError e = errUnknown;
      // Only values outside areas can reach this conversion without already being numbers. One
      // that yields no number is skipped, while one that yields an error ends the product.
      if (!S.GetAsFloatNum(v, d, e)) continue;
      if (e != errUnknown) return FinishArgs(S, AArgCount), S.Push(e);
      product *= d;
      any = true;
    }
  }
  FinishArgs(S, AArgCount);
  // The running product starts at 1, so the flag is needed to return 0 when no factor was found.
  PushNumber(S, any ? product : 0);
}

void DoSumsq(TValueStack& S, int32_t AArgCount, int32_t) {
  std::vector<double> values;
  if (!S.DoCollectAllValues(AArgCount, values)) return;
  if (values.empty()) return S.Push(errNA);
  double sum = 0;
  for (double v : values) sum += v * v;
  PushNumber(S, sum);
}

void DoSumProduct(TValueStack& S, int32_t AArgCount, int32_t) {
  std::vector<TXLSFormulaValue> args(static_cast<size_t>(AArgCount));
  // The arguments are copied out before FinishArgs because the loops below still need them
  // afterwards.
  for (int32_t i = 0; i < AArgCount; ++i) args[static_cast<size_t>(i)] = ArgAt(S, AArgCount, i);
  FinishArgs(S, AArgCount);
  for (const TXLSFormulaValue& a : args) {
    if (a.RefType == xfrtNone) return S.Push(errValue);
    // Rows and columns must both agree; a row of three cells does not pair with a column of three
    // although the counts match.
    if (a.Cols() != args[0].Cols() || a.Rows() != args[0].Rows()) return S.Push(errValue);
  }
  // Only offsets where some argument has a cell in the store's used range can contribute (or
  // hold an error); the rest multiply empty cells. This keeps whole-column areas cheap.
  int32_t r1 = INT32_MAX, r2 = -1, c1 = INT32_MAX, c2 = -1;
  for (const TXLSFormulaValue& a : args) {
    // An argument without stored cells adds nothing to the bounds. If no argument adds anything,
    // r1 and c1 stay above r2 and c2, the loops do not run and the sum is 0.
    if (!a.Cells || a.Cells->CellCount() == 0) continue;
    const TXLSCellArea& d = a.Cells->Dimension();
    const int32_t ar1 = std::max(a.Row1, d.Row1), ar2 = std::min(a.Row2, d.Row2);
    const int32_t ac1 = std::max(a.Col1, d.Col1), ac2 = std::min(a.Col2, d.Col2);
    if (ar1 > ar2 || ac1 > ac2) continue;
    // Bounds are kept as offsets from each area's own corner, since the areas may start in
    // different rows. An area from row 5 with used rows 8 to 20 contributes offsets 3 to 15, and
    // the union over all arguments is scanned.
    r1 = std::min(r1, ar1 - a.Row1);
    r2 = std::max(r2, ar2 - a.Row1);
    c1 = std::min(c1, ac1 - a.Col1);
    c2 = std::max(c2, ac2 - a.Col1);
  }
  double sum = 0;
  for (int32_t r = r1; r <= r2; ++r) {
    for (int32_t c = c1; c <= c2; ++c) {
      double product = 1;
      for (const TXLSFormulaValue& a : args) {
        bool empty;
        double d;
        const TXc12CellError e = S.GetCellValueFloat(a.Cells, a.Col1 + c, a.Row1 + r, empty, d, false);
        // An error in one argument ends the sum even where another factor at that offset is 0.
        if (e != errUnknown) return S.Push(e);
        product *= d;
      }
      sum += product;
    }
  }
  PushNumber(S, sum);
}

// SUMX2MY2 (304), SUMX2PY2 (305) and SUMXMY2 (303).
void DoSumXY(TValueStack& S, int32_t, int32_t AFuncId) {
  TXLSFormulaValue x, y;
  S.PopRes(y);
  S.PopRes(x);
  // Only the number of cells is compared, so a row of four may pair with a column of four.
  if (x.RefType == xfrtNone || y.RefType == xfrtNone ||
      TValueStack::AreaCellCount(x) != TValueStack::AreaCellCount(y))
    return S.Push(errNA);
  if (TValueStack::AreaCellCount(x) <= 1) return S.Push(errDiv0);
  TValStackIterator& it = S.Iterator();
  it.BeginIterate(x, y, false);
  double sum = 0;
  // The linked iterator holds the y cell that belongs to the current x cell. For a pair 5 and 3
  // the three ids add 16 (304), 34 (305) and 4 (303).
  while (it.NextFloat()) {
    const double a = it.Result().vFloat, b = it.Linked()->Result().vFloat;
    switch (AFuncId) {
      case 304:
        sum += a * a - b * b;
        break;
      case 305:
        sum += a * a + b * b;
        break;
      default:
        sum += (a - b) * (a - b);
        break;
    }
  }
  // The iterator belongs to the stack and is shared with other functions, so the pairing is
  // cleared before leaving.
  it.Clear();
  PushNumber(S, sum);
}

void DoSumif(TValueStack& S, int32_t AArgCount, int32_t) {
  TXLSFormulaValue sumRange, crit, range;
  const bool hasSum = AArgCount >= 3;
  // The optional sum range is the last argument and must come off first, or the criterion would be
  // read from the wrong slot.
  if (hasSum) S.PopRes(sumRange);
  S.PopRes(crit);
  S.PopRes(range);

  // The criterion: one value, an area giving the cell implicit intersection finds (else its
  // top-left cell).
  if (crit.RefType == xfrtArea && !S.MakeIntersect(crit)) {
    // A separate variable receives the cell so that crit's own coordinates stay intact while they
    // are being used.
    TXLSFormulaValue cell;
    S.GetCellValue(crit.Cells, crit.Col1, crit.Row1, cell);
    crit = cell;
  }
  TXLSDbCondOperator op = xdcoEQ;
  TXLSVarValue cond;
  switch (crit.ValType) {
    case xfvtString:
      // Text such as ">5" is split into an operator and a value. Text that does not parse is tried
      // again with "=" in front, with the operator set back to equality.
      if (!ConditionStrToVarValue(crit.vStr, op, cond, S.Settings())) {
        op = xdcoEQ;
        ConditionStrToVarValue(u"=" + crit.vStr, op, cond, S.Settings());
      }
      break;
    case xfvtUnknown:
      cond.ValType = xfvtFloat;  // an empty criterion matches zeros
      break;
    default:
      cond = VarValueOf(crit);
      break;
  }

  // A sum range must be a reference, because the code below addresses its cells by position.
  if (hasSum && sumRange.RefType == xfrtNone) return S.Push(errValue);
  if (range.RefType == xfrtNone) {
    // A single typed value as the range: compared once.
    TXLSVarValue v = VarValueOf(range);
    bool match = false;
    // A mask exception raised while comparing becomes an error value instead of leaving the
    // function.
    try {
      match = CompareVarValue(v, cond, op);
    } catch (const EMaskException&) {
      return S.Push(errValue);
    }
    if (!match) return S.Push(0.0);
    if (range.ValType == xfvtError) return S.Push(range.vErr());
    if (!hasSum) return S.Push(range.ValType == xfvtFloat ? range.vFloat : 0.0);
    TXLSFormulaValue sv;
    // One value as the criteria range pairs with the top-left cell of the sum range only.
    S.GetCellValue(sumRange.Cells, sumRange.Col1, sumRange.Row1, sv);
    if (sv.ValType == xfvtError) return S.Push(sv.vErr());
    return S.Push(sv.ValType == xfvtFloat ? sv.vFloat : 0.0);
  }

  // The sum range takes the criteria range's shape from its own top-left cell, so each criteria
  // cell pairs with the cell at the same offset.
  TXLSCellMMU* cells = range.Cells;
  double sum = 0;
  if (cells && cells->CellCount() > 0) {
    const TXLSCellArea& d = cells->Dimension();
    // Only the overlap with the used range is scanned, which keeps whole-column criteria ranges
    // cheap.
    const int32_t r1 = std::max(range.Row1, d.Row1), r2 = std::min(range.Row2, d.Row2);
    const int32_t c1 = std::max(range.Col1, d.Col1), c2 = std::min(range.Col2, d.Col2);
    TXLSFormulaValue v, sv;
    for (int32_t r = r1; r <= r2; ++r) {
      for (int32_t c = c1; c <= c2; ++c) {
        S.GetCellValue(cells, c, r, v);
        // Empty cells never count as matches, which is also why clipping to the used range loses
        // nothing.
        if (v.ValType == xfvtUnknown && v.Empty) continue;
        bool match;
        try {
          match = CompareVarValue(VarValueOf(v), cond, op);
        } catch (const EMaskException&) {
          return S.Push(errValue);
        }
        if (!match) continue;
        if (v.ValType == xfvtError) return S.Push(v.vErr());
        if (!hasSum) {
          if (v.ValType == xfvtFloat) sum += v.vFloat;
          continue;
        }
        // With criteria from A2 and a sum range starting at C5, a match in A4 is two rows down and
        // reads C7.
        const int32_t sr = sumRange.Row1 + (r - range.Row1), sc = sumRange.Col1 + (c - range.Col1);
        // A sum range near the sheet's edge may be shorter than the criteria range; offsets beyond
        // the last row or column are skipped.
        if (sr > XLS_MAXROW || sc > XLS_MAXCOL) continue;
        S.GetCellValue(sumRange.Cells, sc, sr, sv);
        // Errors in the sum range matter only where the criteria cell matched.
        if (sv.ValType == xfvtError) return S.Push(sv.vErr());
        if (sv.ValType == xfvtFloat) sum += sv.vFloat;
      }
    }
  }
  PushNumber(S, sum);
}

// --- SUBTOTAL and AGGREGATE -----------------------------------------------------------------------

// Reads the leading number of a call (the first argument is argument 0) without consuming it.
bool LeadingNumber(TValueStack& S, int32_t AArgCount, int32_t AIndex, int32_t& AValue) {
  double d = 0;
  TXc12CellError e = errUnknown;
  const bool has = S.GetAsFloat(ArgAt(S, AArgCount, AIndex), d, e);
  // On failure this function finishes the arguments and pushes the error itself, so the caller has
  // only to return.
  if (e != errUnknown || !has) {
    FinishArgs(S, AArgCount);
    S.Push(e != errUnknown ? e : errValue);
    return false;
  }
  // Fractions are cut off, so 9.9 selects 9. Converting a double outside the integer range is
  // undefined, so such values are held at the limits.
  AValue =
      d >= 2147483647.0 ? INT32_MAX : (d <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(std::trunc(d)));
  return true;
}

void DoSubtotal(TValueStack& S, int32_t AArgCount, int32_t) {
  // Indexed by function number minus 1, these are ids in the function library: number 9 selects id
  // 4, which is DoSum, and number 6 selects id 183, DoProduct.
  static constexpr int32_t ids[] = {5, 0, 169, 7, 6, 183, 12, 193, 4, 46, 194};
  int32_t fn;
  if (!LeadingNumber(S, AArgCount, 0, fn)) return;
  // Numbers above 100 name the same computations with the hidden flag set: 109 becomes 9. The
  // value 100 itself is not shifted and fails the range check.
  const bool hidden = fn > 100;
  if (hidden) fn -= 100;
  if (fn < 1 || fn > 11) {
    FinishArgs(S, AArgCount);
    return S.Push(errValue);
  }
  // The bottom slot is the function number; the chosen computation reads the rest.
  FinishArgs(S, AArgCount);
  TValStackIterator& it = S.Iterator();
  // The called function iterates through this same iterator, so the flag has to be set before the
  // call.
  it.SetIgnoreHidden(hidden);
  try {
    S.CallFunction(ids[fn - 1], AArgCount - 1, 1);
  } catch (...) {
    // The flag must not outlive this call, even on an exception, or the next function to use the
    // iterator would run with it still set.
    it.SetIgnoreHidden(false);
    throw;
  }
  it.SetIgnoreHidden(false);
}

void DoAggregate(TValueStack& S, int32_t AArgCount, int32_t) {
  static constexpr int32_t ids[] = {5,   0,   169, 7,  6,   183, 819, 820, 4,  821,
                                    822, 227, -1,  -1, 326, 824, 825, 826, 827};
  int32_t fn, options;
  if (!LeadingNumber(S, AArgCount, 0, fn)) return;
  // Neither read consumes its argument, so index 1 still means the second argument here.
  if (!LeadingNumber(S, AArgCount, 1, options)) return;
  FinishArgs(S, AArgCount);
  // Numbers from 14 up need a further parameter after the array, hence at least four arguments in
  // all.
  if (options < 0 || options > 7 || fn < 1 || fn > 19 || (fn >= 14 && AArgCount < 4)) return S.Push(errValue);
  if (ids[fn - 1] < 0) {
    S.Push(errNA);
    return;
  }
  TValStackIterator& it = S.Iterator();
  // Odd options set the hidden flag. The options test above has already limited the value to 0 to
  // 7.
  it.SetIgnoreHidden(options == 1 || options == 3 || options == 5 || options == 7);
  it.SetIgnoreError(options == 3 || options == 6 || options == 7);
  try {
    // The count drops by two and reading starts at argument 2, past the function number and the
    // options.
    S.CallFunction(ids[fn - 1], AArgCount - 2, 2);
  } catch (...) {
    it.SetIgnoreHidden(false);
    it.SetIgnoreError(false);
    throw;
  }
  it.SetIgnoreHidden(false);
  it.SetIgnoreError(false);
}

}  // namespace

void RegisterMathFunctions(TXLSFunctionLibrary& L) {
  // This list must agree with the cases in DoMath1; an id added only here would produce errNA.
  L.Set(
      {15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 98, 99, 229, 230, 231, 232, 233, 234, 279, 298, 342, 343},
      DoMath1);
  L.Set(19, DoPi);
  L.Set(63, DoRand);
  L.Set(337, DoPower);
  L.Set(109, DoLog);
  L.Set(97, DoAtan2);
  L.Set(39, DoMod);
  L.Set(381, DoQuotient);
  L.Set({197, 213}, DoTrunc);
  L.Set(27, DoRound);
  L.Set(212, DoRoundUp);
  L.Set(288, DoCeiling);
  L.Set({830, 840}, DoCeilingPrecise);
  L.Set(285, DoFloor);
  L.Set(837, DoFloorPrecise);
  L.Set(354, DoRoman);
  L.Set(4, DoSum);
  L.Set(183, DoProduct);
  L.Set(321, DoSumsq);
  L.Set(228, DoSumProduct);
  // DoSumXY treats any id other than 304 and 305 as the squared difference, so a new id here needs
  // its own case there.
  L.Set({303, 304, 305}, DoSumXY);
  L.Set(345, DoSumif);
  L.Set(344, DoSubtotal);
  L.Set(818, DoAggregate);
}

}  // namespace quarn

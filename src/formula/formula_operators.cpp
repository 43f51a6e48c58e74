// The arithmetic, concatenation, comparison and unary operators of the value stack. Each works in
// place: a binary operator leaves its result in the left operand's slot.
#include <cmath>

#include "base/exception.h"
#include "formula/value_stack.h"

namespace quarn {

namespace {

void SetFloat(TXLSFormulaValue& v, double d) {
  v.Empty = false;
  v.RefType = xfrtNone;
  v.ValType = xfvtFloat;
  v.vFloat = d;
  v.vStr.clear();
}

void SetError(TXLSFormulaValue& v, TXc12CellError e) {
  v.Empty = false;
  v.RefType = xfrtNone;
  v.ValType = xfvtError;
  v.SetErr(e);
  v.vStr.clear();
}

void SetBool(TXLSFormulaValue& v, bool b) {
  v.Empty = false;
  v.RefType = xfrtNone;
  v.ValType = xfvtBoolean;
  v.SetBool(b);
  v.vStr.clear();
}

// Texts compare with a-z folded onto A-Z and every other code unit by its value.
int CompareTextAscii(UStringView a, UStringView b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    UChar ca = a[i], cb = b[i];
    if (ca >= u'a' && ca <= u'z') ca = static_cast<UChar>(ca - 32);
    if (cb >= u'a' && cb <= u'z') cb = static_cast<UChar>(cb - 32);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <class T>
int Cmp(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Ranks of the kinds when two values of different kinds meet: every number sorts before every
// text and every text before every boolean.
int KindRank(TXLSFormulaValueType t) {
  switch (t) {
    case xfvtFloat: return 0;
    case xfvtString: return 1;
    default: return 2;
  }
}

}  // namespace

void TValueStack::OpFloat(uint8_t AOperator) {
  if (FStackPtr - 1 < -1) throw Exception("Missing operand in expression");
  if (FStackPtr - 1 == -1) throw Exception("Empty stack");
  --FStackPtr;
  TXLSFormulaValue& left = FStack[static_cast<size_t>(FStackPtr)];
  const TXLSFormulaValue& right = FStack[static_cast<size_t>(FStackPtr) + 1];
  double a = 0, b = 0;
  TXc12CellError ea = errUnknown, eb = errUnknown;
  GetAsFloat(left, a, ea);
  GetAsFloat(right, b, eb);
  if (ea != errUnknown) return ::quarn::SetError(left, ea);
  if (eb != errUnknown) return ::quarn::SetError(left, eb);
  double r;
  switch (AOperator) {
    case xptgAdd: r = a + b; break;
    case xptgSub: r = a - b; break;
    case xptgMul: r = a * b; break;
    case xptgDiv:
      if (b == 0) return ::quarn::SetError(left, errDiv0);
      r = a / b;
      break;
    case xptgPower:
      // A root of a negative number has no real value; zero to a negative power divides by zero.
      if (a < 0 && b != std::trunc(b)) return ::quarn::SetError(left, errNum);
      if (a == 0 && b < 0) return ::quarn::SetError(left, errDiv0);
      r = std::pow(a, b);
      break;
    default: throw Exception("Illegal ptgs");
  }
  // Overflow has no number to show: the spreadsheet answer is #NUM!.
  if (!std::isfinite(r)) return ::quarn::SetError(left, errNum);
  SetFloat(left, r);
}

void TValueStack::OpConcat() {
  if (FStackPtr - 1 < -1) throw Exception("Missing operand in expression");
  if (FStackPtr - 1 == -1) throw Exception("Empty stack");
  --FStackPtr;
  TXLSFormulaValue& left = FStack[static_cast<size_t>(FStackPtr)];
  const TXLSFormulaValue& right = FStack[static_cast<size_t>(FStackPtr) + 1];
  UString sa, sb;
  const TXc12CellError ea = GetAsString(left, sa);
  const TXc12CellError eb = GetAsString(right, sb);
  if (ea != errUnknown) return ::quarn::SetError(left, ea);
  if (eb != errUnknown) return ::quarn::SetError(left, eb);
  left.Empty = false;
  left.RefType = xfrtNone;
  left.ValType = xfvtString;
  left.vStr = std::move(sa);
  left.vStr += sb;
}

void TValueStack::OpBoolean(uint8_t AOperator) {
  if (FStackPtr - 1 < -1) throw Exception("Missing operand in expression");
  if (FStackPtr - 1 == -1) throw Exception("Empty stack");
  --FStackPtr;
  TXLSFormulaValue& left = FStack[static_cast<size_t>(FStackPtr)];
  const TXLSFormulaValue& right = FStack[static_cast<size_t>(FStackPtr) + 1];
  TXLSFormulaValue a, b;
  const TXc12CellError ea = Resolve(left, a);
  const TXc12CellError eb = Resolve(right, b);
  if (ea != errUnknown) return ::quarn::SetError(left, ea);
  if (eb != errUnknown) return ::quarn::SetError(left, eb);
  if (a.ValType == xfvtError) return ::quarn::SetError(left, a.vErr());
  if (b.ValType == xfvtError) return ::quarn::SetError(left, b.vErr());

  // An empty operand takes the blank value of the other's kind: 0, "" or FALSE.
  TXLSFormulaValueType ka = a.ValType, kb = b.ValType;
  if (ka == xfvtUnknown && kb != xfvtUnknown) {
    ka = kb;
    a.vFloat = 0;
    a.vStr.clear();
    a.SetBool(false);
  } else if (kb == xfvtUnknown && ka != xfvtUnknown) {
    kb = ka;
    b.vFloat = 0;
    b.vStr.clear();
    b.SetBool(false);
  }
  int cmp;
  bool sameKind = ka == kb;
  if (!sameKind) {
    cmp = Cmp(KindRank(ka), KindRank(kb));
  } else {
    switch (ka) {
      case xfvtFloat: cmp = Cmp(a.vFloat, b.vFloat); break;
      case xfvtBoolean: cmp = Cmp(a.vBool() ? 1 : 0, b.vBool() ? 1 : 0); break;
      case xfvtString: cmp = CompareTextAscii(a.vStr, b.vStr); break;
      default: cmp = 0; break;  // two empty operands are equal
    }
  }
  bool r;
  switch (AOperator) {
    case xptgLT: r = cmp < 0; break;
    case xptgLE: r = cmp <= 0; break;
    case xptgEQ: r = cmp == 0; break;
    case xptgGE: r = cmp >= 0; break;
    case xptgGT: r = cmp > 0; break;
    case xptgNE: r = cmp != 0; break;
    default: throw Exception("Illegal ptgs");
  }
  SetBool(left, r);
}

void TValueStack::OpUnary(uint8_t AOperator) {
  if (FStackPtr < 0) throw Exception("Missing operand in expression");
  TXLSFormulaValue& v = FStack[static_cast<size_t>(FStackPtr)];
  double d = 0;
  TXc12CellError e = errUnknown;
  GetAsFloat(v, d, e);
  if (e != errUnknown) return ::quarn::SetError(v, e);
  SetFloat(v, AOperator == xptgPercent ? d * 0.01 : -d);
}

}  // namespace quarn

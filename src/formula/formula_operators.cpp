// The arithmetic, concatenation, comparison and unary operators of the value stack. Each works in
// place: a binary operator leaves its result in the left operand's slot.
#include <cmath>

#include "base/exception.h"
#include "formula/value_stack.h"

namespace quarn {

namespace {

// A plain (non-reference) value of AType; the caller stores the payload.
void MakePlain(TXLSFormulaValue& v, TXLSFormulaValueType AType) {
  v.Empty = false;
  v.RefType = xfrtNone;
  v.ValType = AType;
  v.vStr.clear();
}

void SetFloat(TXLSFormulaValue& v, double d) {
  MakePlain(v, xfvtFloat);
  v.vFloat = d;
}

void SetError(TXLSFormulaValue& v, TXc12CellError e) {
  MakePlain(v, xfvtError);
  v.SetErr(e);
}

void SetBool(TXLSFormulaValue& v, bool b) {
  MakePlain(v, xfvtBoolean);
  v.SetBool(b);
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
    case xfvtFloat:
      return 0;
    case xfvtString:
      return 1;
    default:
      return 2;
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
    case xptgAdd:
      r = a + b;
      break;
    case xptgSub:
      r = a - b;
      break;
    case xptgMul:
      r = a * b;
      break;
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
    default:
      throw Exception("Illegal ptgs");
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
  // Plain texts are used where they lie and the left slot's text grows in place, so a chain of
  // joins reuses the slot's buffer instead of building new strings.
  const bool leftText = left.RefType == xfrtNone && left.ValType == xfvtString;
  const bool rightText = right.RefType == xfrtNone && right.ValType == xfvtString;
  TXc12CellError ea = errUnknown, eb = errUnknown;
  if (!leftText) ea = GetAsString(left, FScratch1);
  if (!rightText) eb = GetAsString(right, FScratch2);
  if (ea != errUnknown) return ::quarn::SetError(left, ea);
  if (eb != errUnknown) return ::quarn::SetError(left, eb);
  if (!leftText) left.vStr.assign(FScratch1);
  left.vStr.append(rightText ? right.vStr : FScratch2);
  left.Empty = false;
  left.RefType = xfrtNone;
  left.ValType = xfvtString;
}

namespace {

// One comparison operand reduced to its kind and value.
struct TCmpOperand {
  TXLSFormulaValueType Kind = xfvtUnknown;
  double Num = 0;
  UStringView Str;
};

TCmpOperand CmpOperand(const TXLSFormulaValue& v) {
  TCmpOperand o;
  o.Kind = v.ValType;
  if (v.ValType == xfvtFloat) o.Num = v.vFloat;
  if (v.ValType == xfvtBoolean) o.Num = v.vBool() ? 1 : 0;
  if (v.ValType == xfvtString) o.Str = v.vStr;
  return o;
}

}  // namespace

void TValueStack::OpBoolean(uint8_t AOperator) {
  if (FStackPtr - 1 < -1) throw Exception("Missing operand in expression");
  if (FStackPtr - 1 == -1) throw Exception("Empty stack");
  --FStackPtr;
  TXLSFormulaValue& left = FStack[static_cast<size_t>(FStackPtr)];
  const TXLSFormulaValue& right = FStack[static_cast<size_t>(FStackPtr) + 1];
  // Areas are reduced to the cell implicit intersection finds; other operands are read in place.
  TXLSFormulaValue cellA, cellB;
  const TXLSFormulaValue* pa = &left;
  const TXLSFormulaValue* pb = &right;
  TXc12CellError ea = errUnknown, eb = errUnknown;
  if (left.RefType == xfrtArea) {
    ea = Resolve(left, cellA);
    pa = &cellA;
  }
  if (right.RefType == xfrtArea) {
    eb = Resolve(right, cellB);
    pb = &cellB;
  }
  if (ea != errUnknown) return ::quarn::SetError(left, ea);
  if (eb != errUnknown) return ::quarn::SetError(left, eb);
  if (pa->ValType == xfvtError) return ::quarn::SetError(left, pa->vErr());
  if (pb->ValType == xfvtError) return ::quarn::SetError(left, pb->vErr());

  TCmpOperand a = CmpOperand(*pa), b = CmpOperand(*pb);
  // An empty operand takes the blank value of the other's kind: 0, "" or FALSE.
  if (a.Kind == xfvtUnknown) a.Kind = b.Kind;
  if (b.Kind == xfvtUnknown) b.Kind = a.Kind;
  int cmp;
  if (a.Kind != b.Kind) {
    cmp = Cmp(KindRank(a.Kind), KindRank(b.Kind));
  } else if (a.Kind == xfvtString) {
    cmp = CompareTextAscii(a.Str, b.Str);
  } else {
    cmp = Cmp(a.Num, b.Num);  // numbers, booleans, and two empty operands (equal)
  }
  bool r;
  switch (AOperator) {
    case xptgLT:
      r = cmp < 0;
      break;
    case xptgLE:
      r = cmp <= 0;
      break;
    case xptgEQ:
      r = cmp == 0;
      break;
    case xptgGE:
      r = cmp >= 0;
      break;
    case xptgGT:
      r = cmp > 0;
      break;
    case xptgNE:
      r = cmp != 0;
      break;
    default:
      throw Exception("Illegal ptgs");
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

/*
 * Reads a criteria text into an operator and a typed value, and tests values against each other
 * under such an operator. ConditionStrToVarValue strips the operator and leaves the rest to
 * ConvertValue, which picks the kind of the value; CompareVarValue then compares within one kind.
 * CompareFVValue is the entry for formula values, which it first reduces with VarValueOf.
 */
#include "formula/criteria.h"

#include "formula/formula_support.h"
#include "formula/formula_types.h"

namespace quarn {
namespace {

// Sets ValType and the field that goes with it. The other numeric field and Empty keep what they
// held, so read the result through ValType.
void ConvertValue(UStringView s, TXLSVarValue& v, const FormatSettings& fs) {
  double d;
  if (XLSTryStrToNumberOrDate(s, d, fs)) {
    v.ValType = xfvtFloat;
    v.vFloat = d;
    v.vStr.clear();
    return;
  }
  if (s == u"TRUE" || s == u"FALSE") {
    v.ValType = xfvtBoolean;
    v.vBoolErr = s == u"TRUE" ? 1 : 0;
    v.vStr.clear();
    return;
  }
  if (!s.empty() && s[0] == u'#') {
    const UString upper = UpperCase(s);
    for (int e = errNull; e <= errGettingData; ++e) {
      if (upper == Xc12CellErrorNames[e]) {
        v.ValType = xfvtError;
        v.vBoolErr = static_cast<uint8_t>(e);
        v.vStr.clear();
        return;
      }
    }
    return;  // another "#" text leaves the value as it was
  }
  v.ValType = xfvtString;
  v.vStr = UString(s);
}

template <class T>
bool CompareOrdered(const T& a, const T& b, TXLSDbCondOperator op) {
  switch (op) {
    case xdcoLT:
      return a < b;
    case xdcoLE:
      return a <= b;
    case xdcoEQ:
      return a == b;
    case xdcoGE:
      return a >= b;
    case xdcoGT:
      return a > b;
    case xdcoNE:
      return a != b;
    default:
      return true;  // xdcoNone, xdcoError: any two values of one kind
  }
}

// Areas and values of the unknown kind compare with nothing.
bool Comparable(const TXLSFormulaValue& f) { return f.RefType != xfrtArea && f.ValType != xfvtUnknown; }

}  // namespace

TXLSVarValue VarValueOf(const TXLSFormulaValue& A) {
  TXLSVarValue v;
  v.Empty = A.Empty;
  v.ValType = A.ValType;
  v.vStr = A.vStr;
  v.vBoolErr = A.vBoolErr;
  v.vFloat = A.vFloat;
  return v;
}

bool ConditionStrToVarValue(UStringView AText, TXLSDbCondOperator& AOperator, TXLSVarValue& AValue,
                            const FormatSettings& AFS) {
  // A lone "<" therefore becomes a text, not an operator. The caller must preset AOperator for
  // this case.
  if (AText.size() < 2) {
    ConvertValue(AText, AValue, AFS);
    return true;
  }
  struct OpText {
    UStringView Text;
    TXLSDbCondOperator Op;
  };
  // The two-character operators stand before their own first characters: with "<" tested first,
  // "<=5" would give xdcoLT and the value text "=5".
  static constexpr OpText ops[] = {{u"<=", xdcoLE}, {u"<>", xdcoNE}, {u"<", xdcoLT},
                                   {u"=", xdcoEQ},  {u">=", xdcoGE}, {u">", xdcoGT}};
  for (const OpText& o : ops) {
    if (AText.substr(0, o.Text.size()) == o.Text) {
      AOperator = o.Op;
      ConvertValue(AText.substr(o.Text.size()), AValue, AFS);
      return true;
    }
  }
  return false;
}

bool CompareVarValue(const TXLSVarValue& A, const TXLSVarValue& B, TXLSDbCondOperator AOperator) {
  if (A.ValType != B.ValType) return false;
  switch (A.ValType) {
    case xfvtFloat:
      return CompareOrdered(A.vFloat, B.vFloat, AOperator);
    case xfvtBoolean:
    case xfvtError:
      return CompareOrdered(A.vBoolErr, B.vBoolErr, AOperator);
    case xfvtString:
      if (AOperator == xdcoEQ) return MatchesMask(A.vStr, B.vStr);
      // CompareText gives a signed order, so testing it against 0 applies the operator: "apple"
      // against "Pear" is negative, and xdcoLT holds.
      return CompareOrdered(CompareText(A.vStr, B.vStr), 0, AOperator);
    default:
      return true;  // two values of the unknown kind
  }
}

bool CompareFVValue(const TXLSFormulaValue& A, const TXLSFormulaValue& B, TXLSDbCondOperator AOperator) {
  // Comparable has to come first, since CompareVarValue gives true for two values of the unknown
  // kind.
  return Comparable(A) && Comparable(B) && CompareVarValue(VarValueOf(A), VarValueOf(B), AOperator);
}

}  // namespace quarn

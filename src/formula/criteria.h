// Database-style criteria of the criteria functions: an operator such as "<", ">=" or "=" followed
// by a value or a mask.
#pragma once

#include <cstdint>

#include "base/format_settings.h"
#include "base/ustring.h"
#include "formula/formula_value.h"

namespace quarn {

enum TXLSDbCondOperator : uint8_t { xdcoNone, xdcoLT, xdcoLE, xdcoEQ, xdcoGE, xdcoGT, xdcoNE, xdcoError };

struct TXLSVarValue {
  bool Empty = false;
  UString vStr;
  TXLSFormulaValueType ValType = xfvtUnknown;
  uint8_t vBoolErr = 0;  // the boolean, or the TXc12CellError code
  double vFloat = 0;
};

// The value a formula value holds, without its reference.
TXLSVarValue VarValueOf(const TXLSFormulaValue& A);

// Splits a criteria text into its operator and value. A text of fewer than two characters is a
// value only (the operator is left as it was). Otherwise the text must start with "<=", "<>",
// "<", "=", ">=" or ">", else the result is false and both outputs are unchanged. The value text
// becomes, in this order: a number in the record's format, a date/time serial, the booleans
// "TRUE"/"FALSE" (upper case only), one of the error texts, or a text.
bool ConditionStrToVarValue(UStringView AText, TXLSDbCondOperator& AOperator, TXLSVarValue& AValue,
                            const FormatSettings& AFS = DefaultFormatSettings());

// Values of different kinds never compare true. Texts compare without regard to case; under
// xdcoEQ the right text is a mask ("*", "?", "[...]"; EMaskException when malformed).
bool CompareVarValue(const TXLSVarValue& A, const TXLSVarValue& B, TXLSDbCondOperator AOperator);

// As CompareVarValue for formula values; areas and values of the unknown kind give false.
bool CompareFVValue(const TXLSFormulaValue& A, const TXLSFormulaValue& B, TXLSDbCondOperator AOperator);

}  // namespace quarn

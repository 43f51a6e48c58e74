// Helpers of the evaluation tests: a workbook facade with a fillable cell store, an evaluator on
// it, and a compact text form of values for tables of cases.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "base/format.h"
#include "base/format_settings.h"
#include "formula/encoder.h"
#include "formula/evaluator.h"
#include "formula/xc12_manager.h"
#include "formula_test_util.h"
#include "model/core/quarn_errors.h"

namespace quarn::test {

// "6", "-2.5", "TRUE", "#DIV/0!", "\"ab\"" (texts quoted), "<empty>", "ref:R1C0", "area:R0C0:R2C1".
inline std::string Describe(const TXLSFormulaValue& v) {
  if (v.RefType == xfrtArea) return Format("area:R%dC%d:R%dC%d", v.Row1, v.Col1, v.Row2, v.Col2);
  std::string prefix = v.RefType == xfrtRef ? Format("ref:R%dC%d=", v.Row1, v.Col1) : std::string();
  switch (v.ValType) {
    case xfvtFloat:
      return prefix + Format("%.15g", v.vFloat);
    case xfvtBoolean:
      return prefix + (v.vBool() ? "TRUE" : "FALSE");
    case xfvtError:
      return prefix + S(Xc12CellErrorNames[v.vErr() <= errGettingData ? v.vErr() : 0]);
    case xfvtString:
      return prefix + "\"" + S(v.vStr) + "\"";
    default:
      return prefix + "<empty>";
  }
}

struct EvalFixture {
  TXLSErrorManager Errors;
  TXc12Manager Manager{&Errors};
  TXLSFormulaEvaluator Eval{&Manager};
  // The evaluation cell, 0-based (D5 by default).
  int32_t Col = 3;
  int32_t Row = 4;

  TXLSCellMMU& Cells() { return Manager.Cells(); }

  TXLSPtgsBlock Compile(const std::string& AFormula) {
    TXLSPtgsBlock block;
    EXPECT_TRUE(XLSEncodeFormula(&Manager, U(AFormula), block, true)) << AFormula;
    return block;
  }
  TXLSFormulaValue Value(const std::string& AFormula) {
    return Eval.Evaluate(0, Col, Row, Compile(AFormula));
  }
  std::string Calc(const std::string& AFormula) { return Describe(Value(AFormula)); }
  std::string Text(const std::string& AFormula) {
    return S(Eval.EvaluateStr(0, Col, Row, Compile(AFormula)));
  }
};

struct FormulaCase {
  const char* Formula;
  const char* Expected;
};

}  // namespace quarn::test

// The formula evaluator: runs byte code on a value stack and returns the formula's value.
//
// Constants and references are pushed, operators work on the top of the stack, built-in
// functions are dispatched by id once their argument count has been checked, and names or
// functions the table does not know go to the host's OnUserFunction event.
//
// An evaluation may start another one on the same evaluator (a user function that evaluates a
// formula of its own): every nesting level gets a value stack of its own, so the outer
// evaluation's operands survive. Nesting is bounded.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/no_copy.h"
#include "base/ustring.h"
#include "formula/arg_iteration.h"
#include "formula/formula_types.h"
#include "formula/formula_value.h"
#include "formula/value_stack.h"
#include "formula/xc12_manager.h"

namespace quarn {

class TXLSFormulaEvaluator {
 public:
  // Deeper nesting of evaluations raises "Formula evaluation nested too deeply".
  static constexpr int32_t MaxNesting = 64;

  explicit TXLSFormulaEvaluator(TXc12Manager* AManager);
  ~TXLSFormulaEvaluator();
  QUARN_NO_COPY(TXLSFormulaEvaluator);

  TXLSFormulaValue Evaluate(int32_t ASheetIndex, int32_t ACol, int32_t ARow, PXLSPtgs APtgs,
                            int32_t APtgsSize);
  TXLSFormulaValue Evaluate(int32_t ASheetIndex, int32_t ACol, int32_t ARow, const TXLSPtgsBlock& APtgs) {
    return Evaluate(ASheetIndex, ACol, ARow, APtgs.data(), static_cast<int32_t>(APtgs.size()));
  }
  UString EvaluateStr(int32_t ASheetIndex, int32_t ACol, int32_t ARow, PXLSPtgs APtgs, int32_t APtgsSize);
  UString EvaluateStr(int32_t ASheetIndex, int32_t ACol, int32_t ARow, const TXLSPtgsBlock& APtgs) {
    return EvaluateStr(ASheetIndex, ACol, ARow, APtgs.data(), static_cast<int32_t>(APtgs.size()));
  }

  TXc12Manager* Manager() const { return FManager; }
  // The stack of the evaluation running now (the outermost one between evaluations).
  TValueStack& Stack() const { return *FStacks[static_cast<size_t>(FDepth > 0 ? FDepth - 1 : 0)]; }
  bool Volatile() const { return FVolatile; }
  bool PostProcess() const { return FPostProcess; }
  void SetPostProcess(bool AValue) { FPostProcess = AValue; }
  const TUserFunctionEvent& OnUserFunction() const { return FUserFuncEvent; }
  void SetOnUserFunction(TUserFunctionEvent AEvent) { FUserFuncEvent = std::move(AEvent); }
  // The locale record for text-to-number conversions; the process-wide one when none is set.
  void SetSettings(const FormatSettings* AValue);
  int32_t Depth() const { return FDepth; }

 private:
  void DoEvaluate(TValueStack& AStack, PXLSPtgs APtgs, int32_t APtgsSize, TXLSFormulaValue& AResult);
  void DoFunction(TValueStack& AStack, int32_t AFuncId);
  void DoFunction(TValueStack& AStack, int32_t AFuncId, int32_t AArgCount);
  void DoFunction(TValueStack& AStack, const UString& AName, int32_t AArgCount, bool AIsName);
  void DoIndirect(TValueStack& AStack, int32_t AArgCount);
  void RunFunction(TValueStack& AStack, int32_t AFuncId, int32_t AArgCount);

  TXc12Manager* FManager;  // not owned
  int32_t FSheetIndex = 0;
  int32_t FCol = 0;
  int32_t FRow = 0;
  TUserFunctionEvent FUserFuncEvent;
  // One stack per nesting level; level 0 is created with the evaluator.
  std::vector<std::unique_ptr<TValueStack>> FStacks;
  int32_t FDepth = 0;
  bool FVolatile = false;
  bool FPostProcess = false;
  const FormatSettings* FSettings = nullptr;
};

}  // namespace quarn

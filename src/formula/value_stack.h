// The operand stack of the formula evaluator, and the home of the operators and the worksheet
// functions that work on it.
//
// Constants and references are pushed; an operator or function takes its operands from the top
// and leaves one value in their place. A function with n arguments finds them in the n slots above
// the stack pointer after SetResult(n), reads them from the last to the first with the typed reads
// (PopRes...) and pushes its result, which lands in the slot of its first argument.
//
// Slots are never released during the stack's life: a push overwrites a stale slot in place, so
// evaluating a formula allocates nothing once the stack has grown to the formula's depth (texts
// aside).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "base/format_settings.h"
#include "base/no_copy.h"
#include "base/ustring.h"
#include "formula/formula_types.h"
#include "formula/formula_value.h"
#include "formula/xc12_manager.h"

namespace quarn {

class TValStackIterator;
class TValueStack;

// The results of a simple linear regression (TValueStack::LinEst).
struct TLinEstData {
  double B0 = 0;     // intercept
  double B1 = 0;     // slope
  double seB0 = 0;   // standard error of the intercept
  double seB1 = 0;   // standard error of the slope
  double R2 = 0;     // coefficient of determination
  double sigma = 0;  // standard error of the estimate
  double SSr = 0;    // regression sum of squares
  double SSe = 0;    // residual sum of squares
  double F0 = 0;     // the F statistic
  int32_t df = 0;    // degrees of freedom
};

// The day-count bases of the financial functions.
enum TXLSDateDiffMethod : uint8_t { xddmUS30_360, xddmActaul, xddm360, xddm365, xddmEU30_360 };

// One worksheet function: reads its AArgCount arguments from AStack (SetResult has been called)
// and pushes exactly one value. AFuncId is the id it was called by.
using TXLSFunctionImpl = void (*)(TValueStack& AStack, int32_t AArgCount, int32_t AFuncId);

// The computations of the built-in functions by id. Ids without one push #N/A when called.
class TXLSFunctionLibrary {
 public:
  TXLSFunctionLibrary() { FImpls.fill(nullptr); }
  void Set(int32_t AFuncId, TXLSFunctionImpl AImpl);
  // One computation that serves several ids.
  void Set(std::initializer_list<int32_t> AFuncIds, TXLSFunctionImpl AImpl);
  TXLSFunctionImpl Get(int32_t AFuncId) const {
    return AFuncId >= 0 && AFuncId <= TXLSExcelFuncNames::MaxId ? FImpls[static_cast<size_t>(AFuncId)]
                                                                : nullptr;
  }

 private:
  std::array<TXLSFunctionImpl, TXLSExcelFuncNames::MaxId + 1> FImpls;
};

// Each family of functions registers its computations here. A new family adds its own
// Register...Functions and one call in G_XLSFunctionLibrary.
void RegisterMathFunctions(TXLSFunctionLibrary& ALib);
void RegisterAggregateFunctions(TXLSFunctionLibrary& ALib);
void RegisterLogicalFunctions(TXLSFunctionLibrary& ALib);
void RegisterTextFunctions(TXLSFunctionLibrary& ALib);
void RegisterDateTimeFunctions(TXLSFunctionLibrary& ALib);
void RegisterStatisticsFunctions(TXLSFunctionLibrary& ALib);
void RegisterLookupFunctions(TXLSFunctionLibrary& ALib);
void RegisterFinancialFunctions(TXLSFunctionLibrary& ALib);

// The one library, built on first use.
const TXLSFunctionLibrary& G_XLSFunctionLibrary();

class TValueStack {
 public:
  explicit TValueStack(TXc12Manager* AManager);
  ~TValueStack();
  QUARN_NO_COPY(TValueStack);

  // --- life cycle ---
  void Clear(int32_t ASheetIndex, int32_t ACol, int32_t ARow);
  void ClearStack() { FStackPtr = -1; }
  // The index of the top value, -1 when empty.
  int32_t StackSize() const { return FStackPtr; }
  // Slots allocated so far (grows by 127, never shrinks).
  int32_t Capacity() const { return static_cast<int32_t>(FStack.size()); }
  void IncStackPtr();
  void DecStackPtr();
  int32_t ResultPtr() const { return FResultPtr; }

  TXc12Manager* Manager() const { return FManager; }
  TXLSCellMMU* Cells() const { return FCells; }
  int32_t SheetIndex() const { return FSheetIndex; }
  int32_t Col() const { return FCol; }
  int32_t Row() const { return FRow; }
  TValStackIterator& Iterator() { return *FIterator; }

  // The locale record that text-to-number conversions and number texts follow; the process-wide
  // record when none is set.
  const FormatSettings& Settings() const { return FSettings ? *FSettings : DefaultFormatSettings(); }
  void SetSettings(const FormatSettings* AValue) { FSettings = AValue; }

  // --- pushes ---
  void Push();
  void Push(double AValue);
  void Push(long double AValue) { Push(static_cast<double>(AValue)); }
  void Push(int32_t AValue) { Push(static_cast<double>(AValue)); }
  void Push(bool AValue);
  void Push(TXc12CellError AValue);
  void Push(const UString& AValue);
  void Push(UStringView AValue);
  void Push(const char16_t* AValue) { Push(UStringView(AValue)); }
  void Push(const TXLSFormulaValue& AValue);
  // The error of AFVValue when that is a plain error value, else AValue.
  void Push(TXc12CellError AValue, const TXLSFormulaValue& AFVValue);
  void Push(int32_t ACol, int32_t ARow);
  void Push(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);
  void Push(int32_t ASheetIndex, int32_t ACol, int32_t ARow);
  void Push(int32_t ASheetIndex, int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);
  // A cell reference without a store whose value is the error.
  void Push(int32_t ASheetIndex, TXc12CellError AError);
  void Push(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow);
  void Push(TXLSCellMMU* ACells, int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);

  // --- reads from the top ("Empty stack" below the bottom) ---
  void Pop(TXLSFormulaValue& AValue);
  void Peek(int32_t ALevel, TXLSFormulaValue& AValue) const;
  void PeekRes(int32_t ALevel, TXLSFormulaValue& AValue) const;
  // The top slot itself, for operators that work in place.
  TXLSFormulaValue& Top();
  bool PeekFloat(int32_t ALevel, double& AValue);
  // The evaluator's final pop: an unknown plain value becomes the number 0.
  void PopResult(TXLSFormulaValue& AValue);
  void SetError(TXc12CellError AError);
  bool HandleError(TXc12CellError AError);

  // --- the function-argument protocol ---
  void SetResult(int32_t ACount);
  void PopRes(TXLSFormulaValue& AValue);
  // The slot PopRes reads next, without copying; "Empty stack" below the bottom.
  const TXLSFormulaValue& PeekResRef(int32_t ALevel = 0) const;
  void SkipRes() { --FResultPtr; }
  bool PopResFloat(double& AValue);
  bool PopResInt(int32_t& AValue);
  bool PopResPosInt(int32_t& AValue, int32_t AOkNum);
  bool PopResBoolean(bool& AValue);
  bool PopResStr(UString& AValue, bool AEmptyOk);
  bool PopResDateTime(double& AValue);

  // --- conversions (the stack is not changed) ---
  bool GetAsFloat(const TXLSFormulaValue& AValue, double& AResult, TXc12CellError& AError) const;
  bool GetAsFloatNum(const TXLSFormulaValue& AValue, double& AResult, TXc12CellError& AError) const;
  bool GetAsFloatNumOnly(const TXLSFormulaValue& AValue, double& AResult, TXc12CellError& AError) const;
  TXc12CellError GetAsBoolean(const TXLSFormulaValue& AValue, bool& AResult) const;
  TXc12CellError GetAsString(const TXLSFormulaValue& AValue, UString& AResult) const;
  // GetAsString; an error is pushed and false returned.
  bool GetAsString2(const TXLSFormulaValue& AValue, UString& AResult);
  TXc12CellError GetAsError(const TXLSFormulaValue& AValue) const;
  TXc12CellError GetAsValueType(const TXLSFormulaValue& AValue, TXLSFormulaValueType& AType) const;
  // A plain or cell value as it is; an area reduced by implicit intersection to its cell's
  // value (errValue when there is none). The result is always a plain or cell value.
  TXc12CellError Resolve(const TXLSFormulaValue& AValue, TXLSFormulaValue& AResult) const;

  // --- cell reads ---
  void GetCellValue(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow, TXLSFormulaValue& AValue) const;
  // Errors come back as the result; AIsEmpty for blank, missing (and, converting, non-numeric) cells.
  TXc12CellError GetCellValueFloat(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow, bool& AIsEmpty,
                                   double& AResult, bool AConvert) const;
  bool GetCellBlank(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow) const;
  TXLSFormulaValueType GetCellType(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow) const;

  // --- reference operations ---
  bool Intersect(const TXLSFormulaValue& AValue, int32_t& ACol, int32_t& ARow) const;
  bool MakeIntersect(TXLSFormulaValue& AValue) const;
  static bool IsVector(const TXLSFormulaValue& AValue);
  static void MakeVector(TXLSFormulaValue& AValue, bool AFirst);
  static int64_t AreaCellCount(const TXLSFormulaValue& AValue);
  static bool AreasEqualSize(const TXLSFormulaValue& AValue1, const TXLSFormulaValue& AValue2);

  // --- operators (byte-code ids) ---
  void OpFloat(uint8_t AOperator);
  void OpConcat();
  void OpBoolean(uint8_t AOperator);
  void OpUnary(uint8_t AOperator);

  // --- collecting numbers (argument iteration) ---
  bool DoCollectValues(std::vector<double>& AResult);
  bool DoCollectValuesA(std::vector<double>& AResult);
  bool DoCollectAllValues(int32_t AArgCount, std::vector<double>& AResult);
  bool DoCollectAllValuesA(int32_t AArgCount, std::vector<double>& AResult);
  int32_t Sum2Arrays(const TXLSFormulaValue& AFV1, const TXLSFormulaValue& AFV2, double& ASum1,
                     double& ASum2);

  // --- regression (no worksheet function calls these) ---
  // Pairs AKnownY[i] with AKnownX[i]; false unless both spreads are above 0.
  static bool LinEst(const std::vector<double>& AKnownY, const std::vector<double>& AKnownX, TLinEstData& LF,
                     bool AErrorStats);
  // LinEst on ln(y); then B0 := e^B0, B1 := e^B1 (the model y = B0 * B1^x).
  static bool LogEst(const std::vector<double>& AKnownY, const std::vector<double>& AKnownX, TLinEstData& LF,
                     bool AErrorStats);
  // B0 * B1^AX of LogEst; NaN when LogEst fails.
  static double ForecastExponential(double AX, const std::vector<double>& AKnownY,
                                    const std::vector<double>& AKnownX);

  // --- financial operations ---
  // With a = 1 / (1 + ARate): the sum of AValues[k] * a^(n - k), so the first value is discounted
  // most; 0 for no values.
  static double NPV(double ARate, const std::vector<double>& AValues);
  // Fixed-declining-balance depreciation of APeriod (closed form: no loop over periods).
  static double DB(double ACost, double ASalvage, double ALife, double APeriod, double AMonth);
  static double DDB(double ACost, double ASalvage, double ALife, double APeriod, double AFactor);
  // Never more than the book value at AStartPeriod less the salvage.
  static double VDB(double ACost, double ASalvage, double ALife, double AStartPeriod, double AEndPeriod,
                    double AFactor, bool ANoSwitch);
  static int32_t CoupDaysBetween(double ADate1, double ADate2, TXLSDateDiffMethod ABasis);
  static int32_t CoupDaysYear(double ADate, TXLSDateDiffMethod ABasis);

  // --- calling another function's computation on the arguments above ASkip leading ones ---
  // Used by SUBTOTAL and AGGREGATE: the chosen function reads the remaining arguments and its
  // value becomes the caller's.
  void CallFunction(int32_t AFuncId, int32_t AArgCount, int32_t ASkip);

 private:
  // A plain value as a number: strings convert (also as dates with ADates), errors pass through.
  bool ScalarAsFloat(const TXLSFormulaValue& v, bool ADates, double& AResult, TXc12CellError& AError) const;
  TXLSFormulaValue& NewTop();
  void CheckIndex(int32_t AIndex) const;

  int32_t FStackPtr = -1;
  int32_t FResultPtr = -1;
  TXc12Manager* FManager;  // not owned
  int32_t FCol = 0;
  int32_t FRow = 0;
  TXLSCellMMU* FCells = nullptr;  // not owned
  int32_t FSheetIndex = 0;
  std::vector<TXLSFormulaValue> FStack;
  std::unique_ptr<TValStackIterator> FIterator;
  const FormatSettings* FSettings = nullptr;  // not owned
  // Reused text buffers of the operators.
  UString FScratch1;
  UString FScratch2;
};

}  // namespace quarn

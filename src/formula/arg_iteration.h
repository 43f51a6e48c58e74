// Walking function arguments that may be single values, cells or areas, and the record through
// which the evaluator hands a call of an unknown function to the host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/event.h"
#include "base/no_copy.h"
#include "base/ustring.h"
#include "formula/formula_value.h"
#include "formula/xc12_manager.h"

namespace quarn {

class TValueStack;

// Hands out the values of one argument one at a time: a plain value or a cell once, an area cell
// by cell in reading order over its intersection with the store's used range (cells outside it
// do not exist). A linked iterator walks a second argument in step.
class TValStackIterator {
 public:
  explicit TValStackIterator(TValueStack* AOwner) : FOwner(AOwner) {}
  QUARN_NO_COPY(TValStackIterator);

  void BeginIterate(const TXLSFormulaValue& AValue, bool AHaltOnError);
  void BeginIterate(const TXLSFormulaValue& AValue1, const TXLSFormulaValue& AValue2, bool AHaltOnError);
  TValStackIterator* AddLinked();
  void Clear() { FLinked.reset(); }

  bool Next();
  bool NextFloat();
  bool NextFloatA();
  bool NextNotEmpty();
  bool ResIsFloat() const;
  bool ResIsFloatA() const;
  bool ResIsNotEmpty() const;
  bool ResIsError(TXc12CellError& AError) const;
  double AsFloatA() const;

  const TXLSFormulaValue& Result() const { return FResult; }
  TXLSFormulaValue* PResult() { return &FResult; }
  TValStackIterator* Linked() const { return FLinked.get(); }
  bool IgnoreHidden() const { return FIgnoreHidden; }
  void SetIgnoreHidden(bool AValue) { FIgnoreHidden = AValue; }
  bool IgnoreError() const { return FIgnoreError; }
  void SetIgnoreError(bool AValue) { FIgnoreError = AValue; }
  int32_t Col() const { return FCol; }
  int32_t Row() const { return FRow; }

 private:
  bool Step();

  TValueStack* FOwner;  // not owned
  TXLSCellArea FDimension;
  TXLSCellArea FWalk;  // the cells an area walk visits
  bool FIgnoreHidden = false;
  bool FIgnoreError = false;
  TXLSCellMMU* FSource = nullptr;  // not owned
  TXLSFormulaValue FFV;
  int32_t FCol = 0;
  int32_t FRow = 0;
  TXLSFormulaValue FResult;
  bool FDone = true;
  bool FHaltOnError = false;
  std::unique_ptr<TValStackIterator> FLinked;
};

// The arguments and the result of a call that the function table does not know (or of a bare
// name), handed to the host's user-function event. Argument 0 is the call's LAST argument.
class TXLSUserFuncData {
 public:
  TXLSUserFuncData() = default;
  QUARN_NO_COPY(TXLSUserFuncData);

  int32_t ArgCount() const { return static_cast<int32_t>(FArgs.size()); }
  void Clear();
  void Assign(const TXLSUserFuncData& AFuncData);
  // Filled by the evaluator.
  void AddArg(const TXLSFormulaValue& AValue) { FArgs.push_back(AValue); }
  const TXLSFormulaValue& Arg(int32_t AIndex) const;

  TXLSFormulaValueType GetArgType(int32_t AIndex) const { return Arg(AIndex).ValType; }
  TXLSFormulaRefType GetRefType(int32_t AIndex) const { return Arg(AIndex).RefType; }
  double GetAsFloat(int32_t AIndex) const;
  int32_t GetAsInteger(int32_t AIndex) const;
  bool GetAsBoolean(int32_t AIndex) const;
  TXc12CellError GetAsError(int32_t AIndex) const;
  UString GetAsString(int32_t AIndex) const;
  double GetAreaAsFloat(int32_t AIndex, int32_t ACol, int32_t ARow) const;
  bool GetAreaAsBoolean(int32_t AIndex, int32_t ACol, int32_t ARow) const;
  TXc12CellError GetAreaAsError(int32_t AIndex, int32_t ACol, int32_t ARow) const;
  UString GetAreaAsString(int32_t AIndex, int32_t ACol, int32_t ARow) const;
  int32_t GetCols(int32_t AIndex) const;
  int32_t GetRows(int32_t AIndex) const;
  void Dimensions(int32_t AIndex, int32_t& ACol1, int32_t& ARow1, int32_t& ACol2, int32_t& ARow2) const;

  void SetResultAsFloat(double AValue);
  void SetResultAsBoolean(bool AValue);
  void SetResultAsString(const UString& AValue);
  void SetResultAsError(TXc12CellError AValue);
  // The evaluator presets the result (#NAME?) without marking it as set.
  void PresetResult(const TXLSFormulaValue& AValue) { FResult = AValue; }

  const TXLSFormulaValue& Result() const { return FResult; }
  bool HasResult() const { return FHasResult; }
  bool IsName() const { return FIsName; }
  void SetIsName(bool AValue) { FIsName = AValue; }
  bool PostProcess() const { return FPostProcess; }
  void SetPostProcess(bool AValue) { FPostProcess = AValue; }

 private:
  double ReadFloat(const TXLSFormulaValue& v, int32_t ACol, int32_t ARow) const;
  bool ReadBoolean(const TXLSFormulaValue& v, int32_t ACol, int32_t ARow) const;
  TXc12CellError ReadError(const TXLSFormulaValue& v, int32_t ACol, int32_t ARow) const;
  UString ReadString(const TXLSFormulaValue& v, int32_t ACol, int32_t ARow) const;
  const TXLSFormulaValue& SingleArg(int32_t AIndex) const;

  std::vector<TXLSFormulaValue> FArgs;
  TXLSFormulaValue FResult;
  bool FHasResult = false;
  bool FIsName = false;
  bool FPostProcess = false;
};

using TUserFunctionEvent = Event<void(const UString& AName, TXLSUserFuncData& AData)>;

}  // namespace quarn

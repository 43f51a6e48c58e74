// The workbook facade of the formula engine and its cell store.
//
// Documents and reports evaluate formulas without a workbook behind them: every sheet or defined
// name resolves to index 0, no structured table exists and the cell store starts empty, so every
// reference reads as a missing cell. The store is nevertheless a real one: callers (and tests) can
// put cells into it and the engine reads them through the same interface.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <memory>
#include <utility>

#include "base/no_copy.h"
#include "base/ustring.h"
#include "formula/formula_types.h"
#include "base/error_sink.h"

namespace quarn {

struct TXLSCellArea {
  int32_t Row1 = 0;
  int32_t Row2 = 0;
  int32_t Col1 = 0;
  int32_t Col2 = 0;
};

enum TXLSCellType : uint8_t {
  xctNone,
  xctBlank,
  xctBoolean,
  xctError,
  xctString,
  xctFloat,
  xctFloatFormula,
  xctStringFormula,
  xctBooleanFormula,
  xctErrorFormula
};

// One stored cell. A formula cell holds its last computed value.
struct TXLSCellItem {
  TXLSCellType Type = xctNone;
  bool vBool = false;
  TXc12CellError vErr = errUnknown;
  double vFloat = 0;
  UString vStr;
};

class TXLSCellMMU {
 public:
  TXLSCellMMU() = default;
  QUARN_NO_COPY(TXLSCellMMU);

  // --- reading (what the engine uses) ---
  // ACell points into the store until the store changes; nullptr when there is no cell.
  bool FindCell(int32_t ACol, int32_t ARow, const TXLSCellItem*& ACell) const;
  TXLSCellType CellType(const TXLSCellItem* ACell) const { return ACell ? ACell->Type : xctNone; }
  bool GetBoolean(const TXLSCellItem* ACell) const;
  bool GetFormulaValBoolean(const TXLSCellItem* ACell) const;
  TXc12CellError GetError(const TXLSCellItem* ACell) const;
  TXc12CellError GetFormulaValError(const TXLSCellItem* ACell) const;
  double GetFloat(const TXLSCellItem* ACell) const;
  double GetFormulaValFloat(const TXLSCellItem* ACell) const;
  UString GetString(const TXLSCellItem* ACell) const;
  UString GetFormulaValString(const TXLSCellItem* ACell) const;
  // By position. GetFloat is 0 where there is no number.
  double GetFloat(int32_t ACol, int32_t ARow) const;
  // True with the value when the cell holds a boolean (an error); AValue unchanged otherwise.
  bool GetBoolean(int32_t ACol, int32_t ARow, bool& AValue) const;
  bool GetError(int32_t ACol, int32_t ARow, TXc12CellError& AValue) const;
  // True with the text when the cell holds a text; AValue emptied otherwise.
  bool GetString(int32_t ACol, int32_t ARow, UString& AValue) const;
  // A number cell gives its value, a blank cell AIsEmpty = true and 0; both are true. Other
  // cells and missing ones give false and leave both outputs unchanged.
  bool AsFloat(int32_t ACol, int32_t ARow, double& AResult, bool& AIsEmpty) const;
  // The used area; all zero while the store is empty.
  const TXLSCellArea& Dimension() const { return FDimension; }
  int32_t CellCount() const { return static_cast<int32_t>(FCells.size()); }

  // --- filling (hosts and tests) ---
  // Positions outside A1:XFD1048576 raise Exception "Cell out of range".
  void SetBlank(int32_t ACol, int32_t ARow);
  void SetBoolean(int32_t ACol, int32_t ARow, bool AValue, bool AIsFormula = false);
  void SetError(int32_t ACol, int32_t ARow, TXc12CellError AValue, bool AIsFormula = false);
  void SetFloat(int32_t ACol, int32_t ARow, double AValue, bool AIsFormula = false);
  void SetString(int32_t ACol, int32_t ARow, const UString& AValue, bool AIsFormula = false);
  void Delete(int32_t ACol, int32_t ARow);
  void Clear();

 private:
  TXLSCellItem& Put(int32_t ACol, int32_t ARow, TXLSCellType AType);
  void UpdateDimension();
  // Hashed by row and column: walks over large areas look every cell up, so a look-up must not
  // grow with the store.
  static uint64_t Key(int32_t ACol, int32_t ARow) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(ARow)) << 16) | static_cast<uint32_t>(ACol);
  }
  std::unordered_map<uint64_t, TXLSCellItem> FCells;
  TXLSCellArea FDimension;
};

class TXc12Manager {
 public:
  explicit TXc12Manager(TQuarnErrorSink* AErrors);
  virtual ~TXc12Manager() = default;
  QUARN_NO_COPY(TXc12Manager);

  TQuarnErrorSink* Errors() const { return FErrors; }
  TXLSCellMMU& Cells() { return *FCells; }
  const TXLSCellMMU& Cells() const { return *FCells; }
  // The sheet index of a sheet prefix and the index of a defined name: always 0 here; a host
  // with a real workbook behind it overrides this (negative for an unknown name).
  virtual int32_t FindBookmark(UStringView AName) const;
  // Structured tables: none exist, -1.
  virtual int32_t FindTable(UStringView AName) const;

 private:
  TQuarnErrorSink* FErrors;  // not owned
  std::unique_ptr<TXLSCellMMU> FCells;
};

}  // namespace quarn

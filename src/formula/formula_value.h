// One value of the formula engine: a number, boolean, error, text, or a reference to a cell or an
// area of the cell store.
//
// The record is copied by value everywhere. A cell reference carries the value its cell held when
// it was pushed; an area carries no value of its own (kind xfvtUnknown) and is read cell by cell
// or reduced to one cell by implicit intersection.
#pragma once

#include <cstdint>

#include "base/ustring.h"
#include "formula/formula_types.h"

namespace quarn {

class TXLSCellMMU;

enum TXLSFormulaValueType : uint8_t { xfvtUnknown, xfvtFloat, xfvtBoolean, xfvtError, xfvtString };
enum TXLSFormulaRefType : uint8_t { xfrtNone, xfrtRef, xfrtArea };

struct TXLSFormulaValue {
  bool Empty = false;  // for a cell reference: the cell does not exist in the store
  TXLSFormulaRefType RefType = xfrtNone;
  TXLSCellMMU* Cells = nullptr;  // not owned
  int32_t Col1 = 0;
  int32_t Col2 = 0;
  int32_t Row1 = 0;
  int32_t Row2 = 0;
  UString vStr;
  TXLSFormulaValueType ValType = xfvtUnknown;
  // The boolean of an xfvtBoolean or the TXc12CellError of an xfvtError share one byte.
  uint8_t vBoolErr = 0;
  double vFloat = 0;

  bool vBool() const { return vBoolErr != 0; }
  TXc12CellError vErr() const { return static_cast<TXc12CellError>(vBoolErr); }
  void SetBool(bool b) { vBoolErr = b ? 1 : 0; }
  void SetErr(TXc12CellError e) { vBoolErr = e; }

  bool IsArea() const { return RefType == xfrtArea; }
  bool IsRef() const { return RefType == xfrtRef; }
  // A plain value or a cell whose loaded value is an error.
  bool IsError() const { return RefType != xfrtArea && ValType == xfvtError; }
  int32_t Cols() const { return Col2 - Col1 + 1; }
  int32_t Rows() const { return Row2 - Row1 + 1; }

  // Plain values, for hosts and tests.
  static TXLSFormulaValue Float(double AValue) {
    TXLSFormulaValue v;
    v.ValType = xfvtFloat;
    v.vFloat = AValue;
    return v;
  }
  static TXLSFormulaValue Boolean(bool AValue) {
    TXLSFormulaValue v;
    v.ValType = xfvtBoolean;
    v.SetBool(AValue);
    return v;
  }
  static TXLSFormulaValue Error(TXc12CellError AValue) {
    TXLSFormulaValue v;
    v.ValType = xfvtError;
    v.SetErr(AValue);
    return v;
  }
  static TXLSFormulaValue String(UStringView AValue) {
    TXLSFormulaValue v;
    v.ValType = xfvtString;
    v.vStr.assign(AValue);
    return v;
  }
};

}  // namespace quarn

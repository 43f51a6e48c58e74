// One value of the formula engine: a number, boolean, error, text, or a reference to a cell or an
// area of the cell store.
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
};

}  // namespace quarn

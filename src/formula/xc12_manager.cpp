#include "formula/xc12_manager.h"

#include <algorithm>

#include "base/exception.h"

namespace quarn {

bool TXLSCellMMU::FindCell(int32_t ACol, int32_t ARow, const TXLSCellItem*& ACell) const {
  auto it = FCells.find(Key(ACol, ARow));
  ACell = it == FCells.end() ? nullptr : &it->second;
  return ACell != nullptr;
}

bool TXLSCellMMU::GetBoolean(const TXLSCellItem* ACell) const {
  return ACell && ACell->Type == xctBoolean && ACell->vBool;
}
bool TXLSCellMMU::GetFormulaValBoolean(const TXLSCellItem* ACell) const {
  return ACell && ACell->Type == xctBooleanFormula && ACell->vBool;
}
TXc12CellError TXLSCellMMU::GetError(const TXLSCellItem* ACell) const {
  return ACell && ACell->Type == xctError ? ACell->vErr : errUnknown;
}
TXc12CellError TXLSCellMMU::GetFormulaValError(const TXLSCellItem* ACell) const {
  return ACell && ACell->Type == xctErrorFormula ? ACell->vErr : errUnknown;
}
double TXLSCellMMU::GetFloat(const TXLSCellItem* ACell) const {
  return ACell && ACell->Type == xctFloat ? ACell->vFloat : 0;
}
double TXLSCellMMU::GetFormulaValFloat(const TXLSCellItem* ACell) const {
  return ACell && ACell->Type == xctFloatFormula ? ACell->vFloat : 0;
}
UString TXLSCellMMU::GetString(const TXLSCellItem* ACell) const {
  return ACell && ACell->Type == xctString ? ACell->vStr : UString();
}
UString TXLSCellMMU::GetFormulaValString(const TXLSCellItem* ACell) const {
  return ACell && ACell->Type == xctStringFormula ? ACell->vStr : UString();
}

double TXLSCellMMU::GetFloat(int32_t ACol, int32_t ARow) const {
  const TXLSCellItem* c;
  if (!FindCell(ACol, ARow, c)) return 0;
  return c->Type == xctFloat || c->Type == xctFloatFormula ? c->vFloat : 0;
}

bool TXLSCellMMU::GetBoolean(int32_t ACol, int32_t ARow, bool& AValue) const {
  const TXLSCellItem* c;
  if (!FindCell(ACol, ARow, c) || (c->Type != xctBoolean && c->Type != xctBooleanFormula)) return false;
  AValue = c->vBool;
  return true;
}

bool TXLSCellMMU::GetError(int32_t ACol, int32_t ARow, TXc12CellError& AValue) const {
  const TXLSCellItem* c;
  if (!FindCell(ACol, ARow, c) || (c->Type != xctError && c->Type != xctErrorFormula)) return false;
  AValue = c->vErr;
  return true;
}

bool TXLSCellMMU::GetString(int32_t ACol, int32_t ARow, UString& AValue) const {
  const TXLSCellItem* c;
  if (!FindCell(ACol, ARow, c) || (c->Type != xctString && c->Type != xctStringFormula)) {
    AValue.clear();
    return false;
  }
  AValue = c->vStr;
  return true;
}

bool TXLSCellMMU::AsFloat(int32_t ACol, int32_t ARow, double& AResult, bool& AIsEmpty) const {
  const TXLSCellItem* c;
  if (!FindCell(ACol, ARow, c)) return false;
  switch (c->Type) {
    case xctBlank:
      AResult = 0;
      AIsEmpty = true;
      return true;
    case xctFloat:
    case xctFloatFormula:
      AResult = c->vFloat;
      AIsEmpty = false;
      return true;
    default:
      return false;
  }
}

TXLSCellItem& TXLSCellMMU::Put(int32_t ACol, int32_t ARow, TXLSCellType AType) {
  if (ACol < 0 || ACol > XLS_MAXCOL || ARow < 0 || ARow > XLS_MAXROW) throw Exception("Cell out of range");
  const bool wasEmpty = FCells.empty();
  TXLSCellItem& c = FCells[Key(ACol, ARow)];
  c = TXLSCellItem();
  c.Type = AType;
  if (wasEmpty) {
    FDimension = {ARow, ARow, ACol, ACol};
  } else {
    FDimension.Row1 = std::min(FDimension.Row1, ARow);
    FDimension.Row2 = std::max(FDimension.Row2, ARow);
    FDimension.Col1 = std::min(FDimension.Col1, ACol);
    FDimension.Col2 = std::max(FDimension.Col2, ACol);
  }
  return c;
}

void TXLSCellMMU::SetBlank(int32_t ACol, int32_t ARow) { Put(ACol, ARow, xctBlank); }
void TXLSCellMMU::SetBoolean(int32_t ACol, int32_t ARow, bool AValue, bool AIsFormula) {
  Put(ACol, ARow, AIsFormula ? xctBooleanFormula : xctBoolean).vBool = AValue;
}
void TXLSCellMMU::SetError(int32_t ACol, int32_t ARow, TXc12CellError AValue, bool AIsFormula) {
  Put(ACol, ARow, AIsFormula ? xctErrorFormula : xctError).vErr = AValue;
}
void TXLSCellMMU::SetFloat(int32_t ACol, int32_t ARow, double AValue, bool AIsFormula) {
  Put(ACol, ARow, AIsFormula ? xctFloatFormula : xctFloat).vFloat = AValue;
}
void TXLSCellMMU::SetString(int32_t ACol, int32_t ARow, const UString& AValue, bool AIsFormula) {
  Put(ACol, ARow, AIsFormula ? xctStringFormula : xctString).vStr = AValue;
}

void TXLSCellMMU::Delete(int32_t ACol, int32_t ARow) {
  if (FCells.erase(Key(ACol, ARow))) UpdateDimension();
}

void TXLSCellMMU::Clear() {
  FCells.clear();
  UpdateDimension();
}

void TXLSCellMMU::UpdateDimension() {
  FDimension = TXLSCellArea();
  if (FCells.empty()) return;
  FDimension = {XLS_MAXROW, 0, XLS_MAXCOL, 0};
  for (const auto& [key, cell] : FCells) {
    const int32_t row = static_cast<int32_t>(key >> 16), col = static_cast<int32_t>(key & 0xFFFF);
    FDimension.Row1 = std::min(FDimension.Row1, row);
    FDimension.Row2 = std::max(FDimension.Row2, row);
    FDimension.Col1 = std::min(FDimension.Col1, col);
    FDimension.Col2 = std::max(FDimension.Col2, col);
  }
}

TXc12Manager::TXc12Manager(TQuarnErrorSink* AErrors)
    : FErrors(AErrors), FCells(std::make_unique<TXLSCellMMU>()) {}

int32_t TXc12Manager::FindBookmark(UStringView) const { return 0; }

int32_t TXc12Manager::FindTable(UStringView) const { return -1; }

}  // namespace quarn

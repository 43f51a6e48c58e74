/*
 * Walks formula arguments value by value and gives user functions typed access to their arguments
 * and result. A TValStackIterator is started with BeginIterate and then advanced through the Next
 * methods, each of which leaves the current value in FResult for the ResIs tests and AsFloatA. A
 * linked iterator is stepped along with its owner, so two arguments are read as pairs.
 * TXLSUserFuncData holds the argument list and one result; its getters find the argument through
 * Arg and read either the value it carries or the cell it refers to.
 */
#include "formula/arg_iteration.h"

#include <algorithm>
#include <cmath>

#include "base/exception.h"
#include "base/format_settings.h"
#include "formula/value_stack.h"

namespace quarn {

// --- TValStackIterator ---------------------------------------------------------------------------

void TValStackIterator::BeginIterate(const TXLSFormulaValue& AValue, bool AHaltOnError) {
  FDone = false;
  FResult.ValType = xfvtUnknown;
  FResult.RefType = xfrtNone;
  FFV = AValue;
  FHaltOnError = AHaltOnError;
  // Starting a walk drops the previous partner, so a second value has to be linked after this
  // call.
  FLinked.reset();
  if (AValue.RefType == xfrtArea) {
    FSource = AValue.Cells;
    FDimension = FSource ? FSource->Dimension() : TXLSCellArea();
    // The walk covers the area's part of the used range; cells outside it do not exist.
    FWalk.Row1 = std::max(AValue.Row1, FDimension.Row1);
    FWalk.Row2 = std::min(AValue.Row2, FDimension.Row2);
    FWalk.Col1 = std::max(AValue.Col1, FDimension.Col1);
    FWalk.Col2 = std::min(AValue.Col2, FDimension.Col2);
    // One column before the start, because Step advances before it reads.
    FCol = FWalk.Col1 - 1;
    FRow = FWalk.Row1;
    if (!FSource) FDone = true;
  }
}

// Pairs two values. When they are not areas of equal shape, each keeps its own walk and the pairs
// end with the shorter one; a single value against an area gives one pair.
void TValStackIterator::BeginIterate(const TXLSFormulaValue& AValue1, const TXLSFormulaValue& AValue2,
                                     bool AHaltOnError) {
  BeginIterate(AValue1, AHaltOnError);
  TValStackIterator* other = AddLinked();
  other->BeginIterate(AValue2, AHaltOnError);
  other->SetIgnoreError(FIgnoreError);
  // Two areas of one shape walk the same offsets, so that the cells they pair stand at the same
  // place in both even when the used range cuts them differently: the union of both parts.
  const TXLSFormulaValue& a = AValue1;
  const TXLSFormulaValue& b = AValue2;
  if (a.RefType != xfrtArea || b.RefType != xfrtArea || a.Rows() != b.Rows() || a.Cols() != b.Cols()) return;
  const bool hasA = FWalk.Row1 <= FWalk.Row2 && FWalk.Col1 <= FWalk.Col2;
  const bool hasB = other->FWalk.Row1 <= other->FWalk.Row2 && other->FWalk.Col1 <= other->FWalk.Col2;
  // Past this point at least one unite call runs, so the extreme start values never reach the
  // additions below.
  if (!hasA && !hasB) return;
  int32_t r1 = INT32_MAX, r2 = INT32_MIN, c1 = INT32_MAX, c2 = INT32_MIN;
  // Turns a walk into offsets from its area's top left cell and widens the common range. For
  // example, with used rows 2 to 5, an area on rows 0 to 9 gives offsets 2 to 5 and one on rows 4
  // to 13 gives 0 to 1. The union 0 to 5 makes them walk rows 0 to 5 and 4 to 9.
  auto unite = [&](const TXLSCellArea& w, const TXLSFormulaValue& v) {
    r1 = std::min(r1, w.Row1 - v.Row1);
    r2 = std::max(r2, w.Row2 - v.Row1);
    c1 = std::min(c1, w.Col1 - v.Col1);
    c2 = std::max(c2, w.Col2 - v.Col1);
  };
  if (hasA) unite(FWalk, a);
  if (hasB) unite(other->FWalk, b);
  for (TValStackIterator* it : {this, other}) {
    const TXLSFormulaValue& v = it->FFV;
    it->FWalk = {v.Row1 + r1, v.Row1 + r2, v.Col1 + c1, v.Col1 + c2};
    it->FCol = it->FWalk.Col1 - 1;
    it->FRow = it->FWalk.Row1;
  }
}

TValStackIterator* TValStackIterator::AddLinked() {
  if (!FLinked) FLinked = std::make_unique<TValStackIterator>(FOwner);
  return FLinked.get();
}

bool TValStackIterator::Step() {
  // When halting on errors the old type must survive this call: NextFloat steps once more after
  // the error and returns false, and ResIsError can then still report why the walk ended.
  if (!FIgnoreError && !FHaltOnError) FResult.ValType = xfvtUnknown;
  FResult.RefType = xfrtNone;
  if (FDone) return false;
  if (FFV.RefType != xfrtArea) {
    FResult.Empty = FFV.Empty;
    // A reference to an empty cell is still returned once, but with the unknown type, so
    // ResIsNotEmpty rejects it.
    if (!(FFV.RefType == xfrtRef && FFV.Empty)) {
      FResult.ValType = FFV.ValType;
      FResult.vBoolErr = FFV.vBoolErr;
      FResult.vFloat = FFV.vFloat;
      FResult.vStr = FFV.vStr;
    } else {
      FResult.ValType = xfvtUnknown;
    }
    FResult.RefType = FFV.RefType;
    FResult.Cells = FFV.Cells;
    FResult.Col1 = FFV.Col1;
    FResult.Col2 = FFV.Col2;
    FResult.Row1 = FFV.Row1;
    FResult.Row2 = FFV.Row2;
    FDone = true;
    return true;
  }
  ++FCol;
  if (FCol > FWalk.Col2) {
    FCol = FWalk.Col1;
    ++FRow;
  }
  // The column is tested again because a walk with no columns is still past its end after the wrap
  // to a new row.
  if (FRow > FWalk.Row2 || FCol > FWalk.Col2) {
    FDone = true;
    return false;
  }
  FOwner->GetCellValue(FSource, FCol, FRow, FResult);
  FResult.RefType = xfrtNone;
  return true;
}

// An error is skipped, returned as the last value, or returned like other values, depending on the
// two flags. The partner moves only after this iterator has settled on a value, and its end also
// ends the pair.
bool TValStackIterator::Next() {
  for (;;) {
    if (!Step()) return false;
    if (FResult.ValType == xfvtError) {
      if (FIgnoreError) continue;
      if (FHaltOnError) FDone = true;
    }
    break;
  }
  if (FLinked) return FLinked->Next();
  return true;
}

bool TValStackIterator::NextFloat() {
  while (Next())
    if (ResIsFloat()) return true;
  return false;
}

bool TValStackIterator::NextFloatA() {
  while (Next())
    if (ResIsFloatA()) return true;
  return false;
}

bool TValStackIterator::NextNotEmpty() {
  while (Next())
    if (ResIsNotEmpty()) return true;
  return false;
}

bool TValStackIterator::ResIsFloat() const {
  return FResult.ValType == xfvtFloat && (!FLinked || FLinked->ResIsFloat());
}

// Strings pass this test and count as 0 in AsFloatA, while blanks and errors fail it. Every linked
// iterator has to pass too.
bool TValStackIterator::ResIsFloatA() const {
  const bool ok =
      FResult.ValType == xfvtFloat || FResult.ValType == xfvtBoolean || FResult.ValType == xfvtString;
  return ok && (!FLinked || FLinked->ResIsFloatA());
}

bool TValStackIterator::ResIsNotEmpty() const {
  return FResult.ValType != xfvtUnknown && (!FLinked || FLinked->ResIsNotEmpty());
}

bool TValStackIterator::ResIsError(TXc12CellError& AError) const {
  if (FResult.ValType == xfvtError) {
    AError = FResult.vErr();
    return true;
  }
  return FLinked && FLinked->ResIsError(AError);
}

double TValStackIterator::AsFloatA() const {
  if (FResult.ValType == xfvtFloat) return FResult.vFloat;
  if (FResult.ValType == xfvtBoolean) return FResult.vBool() ? 1 : 0;
  return 0;
}

// --- TXLSUserFuncData ----------------------------------------------------------------------------

void TXLSUserFuncData::Clear() {
  // FResult keeps its old value; FHasResult alone tells whether it counts.
  FArgs.clear();
  FHasResult = false;
}

void TXLSUserFuncData::Assign(const TXLSUserFuncData& AFuncData) {
  FArgs = AFuncData.FArgs;
  FResult = AFuncData.FResult;
  FHasResult = AFuncData.FHasResult;
  FIsName = AFuncData.FIsName;
  FPostProcess = AFuncData.FPostProcess;
}

const TXLSFormulaValue& TXLSUserFuncData::Arg(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= ArgCount()) throw Exception("Index out of range");
  return FArgs[static_cast<size_t>(AIndex)];
}

// Refuses every area, even one that covers a single cell.
const TXLSFormulaValue& TXLSUserFuncData::SingleArg(int32_t AIndex) const {
  const TXLSFormulaValue& v = Arg(AIndex);
  if (v.RefType == xfrtArea) throw Exception("Argument is not a single cell");
  return v;
}

// Nothing is converted here: a plain boolean or string reads as 0. The coordinates matter only for
// references, whose value comes from the cells and not from the argument itself.
double TXLSUserFuncData::ReadFloat(const TXLSFormulaValue& v, int32_t ACol, int32_t ARow) const {
  if (v.RefType == xfrtNone) return v.ValType == xfvtFloat ? v.vFloat : 0;
  return v.Cells ? v.Cells->GetFloat(ACol, ARow) : 0;
}

bool TXLSUserFuncData::ReadBoolean(const TXLSFormulaValue& v, int32_t ACol, int32_t ARow) const {
  if (v.RefType == xfrtNone) return v.ValType == xfvtBoolean && v.vBool();
  bool b = false;
  if (v.Cells) v.Cells->GetBoolean(ACol, ARow, b);
  return b;
}

// A plain value that is not an error gives errNA, whereas a reference gives errUnknown if GetError
// leaves the variable untouched.
TXc12CellError TXLSUserFuncData::ReadError(const TXLSFormulaValue& v, int32_t ACol, int32_t ARow) const {
  if (v.RefType == xfrtNone) return v.ValType == xfvtError ? v.vErr() : errNA;
  if (!v.Cells) return v.ValType == xfvtError ? v.vErr() : errNA;
  TXc12CellError e = errUnknown;
  v.Cells->GetError(ACol, ARow, e);
  return e;
}

UString TXLSUserFuncData::ReadString(const TXLSFormulaValue& v, int32_t ACol, int32_t ARow) const {
  if (v.RefType == xfrtNone) {
    switch (v.ValType) {
      case xfvtFloat:
        return FloatToStr(v.vFloat);
      case xfvtBoolean:
        return v.vBool() ? u"True" : u"False";
      case xfvtString:
        return v.vStr;
      default:
        return UString();
    }
  }
  UString s;
  if (v.Cells) v.Cells->GetString(ACol, ARow, s);
  return s;
}

double TXLSUserFuncData::GetAsFloat(int32_t AIndex) const {
  const TXLSFormulaValue& v = SingleArg(AIndex);
  return ReadFloat(v, v.Col1, v.Row1);
}

int32_t TXLSUserFuncData::GetAsInteger(int32_t AIndex) const {
  const double d = std::nearbyint(GetAsFloat(AIndex));  // the default rounding mode: halves to even
  // The negated comparisons also catch NaN, which ends up as INT32_MIN, and keep the cast in
  // range. So 2.5 gives 2, 3.5 gives 4 and 3e9 gives INT32_MAX.
  if (!(d > -2147483648.0)) return INT32_MIN;
  if (!(d < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(d);
}

bool TXLSUserFuncData::GetAsBoolean(int32_t AIndex) const {
  const TXLSFormulaValue& v = SingleArg(AIndex);
  return ReadBoolean(v, v.Col1, v.Row1);
}

TXc12CellError TXLSUserFuncData::GetAsError(int32_t AIndex) const {
  const TXLSFormulaValue& v = SingleArg(AIndex);
  return ReadError(v, v.Col1, v.Row1);
}

UString TXLSUserFuncData::GetAsString(int32_t AIndex) const {
  const TXLSFormulaValue& v = SingleArg(AIndex);
  return ReadString(v, v.Col1, v.Row1);
}

// ACol and ARow are cell coordinates as reported by Dimensions, not offsets into the area, and are
// not checked against its bounds. For a non-area argument they are ignored.
double TXLSUserFuncData::GetAreaAsFloat(int32_t AIndex, int32_t ACol, int32_t ARow) const {
  const TXLSFormulaValue& v = Arg(AIndex);
  return v.RefType == xfrtArea ? ReadFloat(v, ACol, ARow) : ReadFloat(v, v.Col1, v.Row1);
}

bool TXLSUserFuncData::GetAreaAsBoolean(int32_t AIndex, int32_t ACol, int32_t ARow) const {
  const TXLSFormulaValue& v = Arg(AIndex);
  return v.RefType == xfrtArea ? ReadBoolean(v, ACol, ARow) : ReadBoolean(v, v.Col1, v.Row1);
}

TXc12CellError TXLSUserFuncData::GetAreaAsError(int32_t AIndex, int32_t ACol, int32_t ARow) const {
  const TXLSFormulaValue& v = Arg(AIndex);
  return v.RefType == xfrtArea ? ReadError(v, ACol, ARow) : ReadError(v, v.Col1, v.Row1);
}

UString TXLSUserFuncData::GetAreaAsString(int32_t AIndex, int32_t ACol, int32_t ARow) const {
  const TXLSFormulaValue& v = Arg(AIndex);
  return v.RefType == xfrtArea ? ReadString(v, ACol, ARow) : ReadString(v, v.Col1, v.Row1);
}

int32_t TXLSUserFuncData::GetCols(int32_t AIndex) const {
  const TXLSFormulaValue& v = Arg(AIndex);
  return v.RefType == xfrtArea ? v.Cols() : 1;
}

int32_t TXLSUserFuncData::GetRows(int32_t AIndex) const {
  const TXLSFormulaValue& v = Arg(AIndex);
  return v.RefType == xfrtArea ? v.Rows() : 1;
}

void TXLSUserFuncData::Dimensions(int32_t AIndex, int32_t& ACol1, int32_t& ARow1, int32_t& ACol2,
                                  int32_t& ARow2) const {
  const TXLSFormulaValue& v = Arg(AIndex);
  // A single value or reference reports zeros instead of its own position. A loop over these
  // bounds still runs once, and the GetArea getters then read the right value.
  if (v.RefType != xfrtArea) {
    ACol1 = ARow1 = ACol2 = ARow2 = 0;
    return;
  }
  ACol1 = v.Col1;
  ARow1 = v.Row1;
  ACol2 = v.Col2;
  ARow2 = v.Row2;
}

// Like the other setters, it replaces any earlier result, so the last call wins.
void TXLSUserFuncData::SetResultAsFloat(double AValue) {
  FResult = TXLSFormulaValue::Float(AValue);
  FHasResult = true;
}

void TXLSUserFuncData::SetResultAsBoolean(bool AValue) {
  FResult = TXLSFormulaValue::Boolean(AValue);
  FHasResult = true;
}

void TXLSUserFuncData::SetResultAsString(const UString& AValue) {
  FResult = TXLSFormulaValue::String(AValue);
  FHasResult = true;
}

void TXLSUserFuncData::SetResultAsError(TXc12CellError AValue) {
  FResult = TXLSFormulaValue::Error(AValue);
  FHasResult = true;
}

}  // namespace quarn

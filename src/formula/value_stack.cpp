/*
 * Holds the operands of a formula while it is evaluated and turns them into numbers, text,
 * booleans or cell values on demand. Operators work at the top of the stack, while a function call
 * first sets its arguments aside with SetResult and then takes them with the PopRes methods, last
 * argument first, before pushing its result. Areas are pushed as bare corners and read later,
 * either through Resolve, which intersects them with the formula's own cell, or through the shared
 * iterator. Throughout, errUnknown means that there is no error. Clear must set the formula's
 * position before evaluation, because Resolve depends on it.
 */
#include "formula/value_stack.h"

#include <cmath>
#include <limits>

#include "base/exception.h"
#include "formula/arg_iteration.h"
#include "formula/formula_support.h"

namespace quarn {

namespace {

// Slots added each time the stack runs out of room.
constexpr int32_t kGrowBy = 127;
constexpr double kMaxDateSerial = 2958465;  // 31 December 9999

[[noreturn]] void EmptyStack() { throw Exception("Empty stack"); }

// A number truncated toward zero into 32 bits; values beyond the range saturate so that huge
// digit counts and the like keep their meaning without undefined conversions.
int32_t TruncToInt32(double v) {
  // The range is tested before the cast because converting an out-of-range double to an integer is
  // undefined. For example, 3e9 gives 2147483647 and -2.7 gives -2. NaN fails both tests and would
  // reach the cast, so PopResInt turns it into errNum beforehand.
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::trunc(v));
}

// Fills in only the type and the matching payload. Empty, RefType and the coordinates are left to
// the caller. A cell of a kind not listed, such as a blank one, becomes xfvtUnknown, which the
// conversions treat as having no value.
void LoadCell(const TXLSCellItem* c, TXLSFormulaValue& v) {
  switch (c->Type) {
    case xctBoolean:
    case xctBooleanFormula:
      v.ValType = xfvtBoolean;
      v.SetBool(c->vBool);
      break;
    case xctError:
    case xctErrorFormula:
      v.ValType = xfvtError;
      v.SetErr(c->vErr);
      break;
    case xctString:
    case xctStringFormula:
      v.ValType = xfvtString;
      v.vStr = c->vStr;
      break;
    case xctFloat:
    case xctFloatFormula:
      v.ValType = xfvtFloat;
      v.vFloat = c->vFloat;
      break;
    default:
      v.ValType = xfvtUnknown;
      break;
  }
}

}  // namespace

// --- function library ----------------------------------------------------------------------------

void TXLSFunctionLibrary::Set(int32_t AFuncId, TXLSFunctionImpl AImpl) {
  // MaxId itself is a valid id. Setting an id again replaces the earlier entry.
  if (AFuncId < 0 || AFuncId > TXLSExcelFuncNames::MaxId)
    throw Exception("Unknown function id \"" + std::to_string(AFuncId) + "\"");
  FImpls[static_cast<size_t>(AFuncId)] = AImpl;
}

void TXLSFunctionLibrary::Set(std::initializer_list<int32_t> AFuncIds, TXLSFunctionImpl AImpl) {
  for (int32_t id : AFuncIds) Set(id, AImpl);
}

// The table is built once, on the first call, and is read-only afterwards. If two of the register
// functions set the same id, the later one wins.
const TXLSFunctionLibrary& G_XLSFunctionLibrary() {
  static const TXLSFunctionLibrary lib = [] {
    TXLSFunctionLibrary l;
    RegisterMathFunctions(l);
    RegisterAggregateFunctions(l);
    RegisterLogicalFunctions(l);
    RegisterTextFunctions(l);
    RegisterDateTimeFunctions(l);
    RegisterStatisticsFunctions(l);
    RegisterLookupFunctions(l);
    RegisterFinancialFunctions(l);
    return l;
  }();
  return lib;
}

// --- life cycle ----------------------------------------------------------------------------------

TValueStack::TValueStack(TXc12Manager* AManager)
    : FManager(AManager), FIterator(std::make_unique<TValStackIterator>(this)) {
  // Without a manager there are no cells to read, and GetCellValue then reports each cell as
  // empty.
  if (FManager) FCells = &FManager->Cells();
}

// Defaulted here because destroying FIterator needs the iterator's full type, which is visible in
// this file.
TValueStack::~TValueStack() = default;

// Prepares the stack for one formula located at ACol, ARow. The slots keep their memory and old
// contents, since NewTop resets a slot when it is reused. The iterator's ignore flags are switched
// off so that a setting made by one formula does not carry over into the next.
void TValueStack::Clear(int32_t ASheetIndex, int32_t ACol, int32_t ARow) {
  FSheetIndex = ASheetIndex;
  FCells = FManager ? &FManager->Cells() : nullptr;
  FCol = ACol;
  FRow = ARow;
  FStackPtr = -1;
  FResultPtr = -1;
  FIterator->Clear();
  FIterator->SetIgnoreError(false);
  FIterator->SetIgnoreHidden(false);
}

// Growing can move the slots, so a reference into FStack must not be used after a push. With 127
// slots in place, the pointer reaching 127 extends the stack to 254.
void TValueStack::IncStackPtr() {
  ++FStackPtr;
  if (FStackPtr >= static_cast<int32_t>(FStack.size())) FStack.resize(FStack.size() + kGrowBy);
}

// The pointer may fall from 0 to -1, which is the empty stack, but no lower.
void TValueStack::DecStackPtr() {
  if (FStackPtr - 1 < -1) throw Exception("Missing operand in expression");
  --FStackPtr;
}

// Popped slots are not cleaned, so every field is reset here. Otherwise a number pushed into a
// slot that last held an area would still carry its coordinates and cell store. The caller sets
// the type and payload afterwards.
TXLSFormulaValue& TValueStack::NewTop() {
  IncStackPtr();
  TXLSFormulaValue& v = FStack[static_cast<size_t>(FStackPtr)];
  v.Empty = false;
  v.RefType = xfrtNone;
  v.Cells = nullptr;
  v.Col1 = v.Col2 = v.Row1 = v.Row2 = 0;
  v.vStr.clear();
  v.vBoolErr = 0;
  v.vFloat = 0;
  v.ValType = xfvtUnknown;
  return v;
}

// Tests against the allocated slots and not against FStackPtr, because arguments set aside by
// SetResult lie above FStackPtr.
void TValueStack::CheckIndex(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FStack.size())) EmptyStack();
}

// --- pushes --------------------------------------------------------------------------------------

void TValueStack::Push() { NewTop(); }

void TValueStack::Push(double AValue) {
  TXLSFormulaValue& v = NewTop();
  v.ValType = xfvtFloat;
  v.vFloat = AValue;
}

void TValueStack::Push(bool AValue) {
  TXLSFormulaValue& v = NewTop();
  v.ValType = xfvtBoolean;
  v.SetBool(AValue);
}

void TValueStack::Push(TXc12CellError AValue) {
  TXLSFormulaValue& v = NewTop();
  v.ValType = xfvtError;
  v.SetErr(AValue);
}

void TValueStack::Push(const UString& AValue) { Push(UStringView(AValue)); }

void TValueStack::Push(UStringView AValue) {
  TXLSFormulaValue& v = NewTop();
  v.ValType = xfvtString;
  v.vStr.assign(AValue);
}

void TValueStack::Push(const TXLSFormulaValue& AValue) {
  // Copy first: AValue may live in the slot the push overwrites.
  TXLSFormulaValue copy = AValue;
  // No reset through NewTop is needed, as the assignment below replaces the whole record.
  IncStackPtr();
  FStack[static_cast<size_t>(FStackPtr)] = std::move(copy);
}

// Pushes AValue unless the operand is itself a plain error, in which case the operand's error is
// passed on. An error that sits behind a reference does not take precedence.
void TValueStack::Push(TXc12CellError AValue, const TXLSFormulaValue& AFVValue) {
  Push(AFVValue.RefType == xfrtNone && AFVValue.ValType == xfvtError ? AFVValue.vErr() : AValue);
}

void TValueStack::Push(int32_t ACol, int32_t ARow) { Push(FCells, ACol, ARow); }

void TValueStack::Push(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  Push(FCells, ACol1, ARow1, ACol2, ARow2);
}

void TValueStack::Push(int32_t, int32_t ACol, int32_t ARow) { Push(FCells, ACol, ARow); }

void TValueStack::Push(int32_t, int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  Push(FCells, ACol1, ARow1, ACol2, ARow2);
}

// The error keeps reference type xfrtRef, so it is handled like a cell holding an error. The
// overload that takes an error and an operand therefore does not pass it on.
void TValueStack::Push(int32_t, TXc12CellError AError) {
  TXLSFormulaValue& v = NewTop();
  v.RefType = xfrtRef;
  v.ValType = xfvtError;
  v.SetErr(AError);
}

// The cell is read immediately, so the slot holds both its value and its location. RefType has to
// be set after GetCellValue, which resets it to xfrtNone when it finds a cell.
void TValueStack::Push(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow) {
  TXLSFormulaValue& v = NewTop();
  GetCellValue(ACells, ACol, ARow, v);
  v.RefType = xfrtRef;
  v.Cells = ACells;
  v.Col1 = v.Col2 = ACol;
  v.Row1 = v.Row2 = ARow;
}

// No cell is read here. ValType stays xfvtUnknown, so code that needs a value must go through
// Resolve or the iterator.
void TValueStack::Push(TXLSCellMMU* ACells, int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  TXLSFormulaValue& v = NewTop();
  v.RefType = xfrtArea;
  v.Cells = ACells;
  // Corners are kept ordered so that widths and walks never run backwards.
  v.Col1 = std::min(ACol1, ACol2);
  v.Col2 = std::max(ACol1, ACol2);
  v.Row1 = std::min(ARow1, ARow2);
  v.Row2 = std::max(ARow1, ARow2);
}

// --- reads from the top --------------------------------------------------------------------------

void TValueStack::Pop(TXLSFormulaValue& AValue) {
  if (FStackPtr < 0) EmptyStack();
  AValue = FStack[static_cast<size_t>(FStackPtr)];
  --FStackPtr;
}

void TValueStack::Peek(int32_t ALevel, TXLSFormulaValue& AValue) const {
  const int32_t i = FStackPtr - ALevel;
  // Level 0 is the top. The second test rejects a negative level, which would point above the top.
  if (i < 0 || i > FStackPtr) EmptyStack();
  AValue = FStack[static_cast<size_t>(i)];
}

void TValueStack::PeekRes(int32_t ALevel, TXLSFormulaValue& AValue) const { AValue = PeekResRef(ALevel); }

// Returns a reference into the stack and avoids a copy. It is good only until the next push, which
// may overwrite the slot or move the whole vector.
const TXLSFormulaValue& TValueStack::PeekResRef(int32_t ALevel) const {
  const int32_t i = FResultPtr - ALevel;
  if (i < 0) EmptyStack();
  CheckIndex(i);
  return FStack[static_cast<size_t>(i)];
}

TXLSFormulaValue& TValueStack::Top() {
  if (FStackPtr < 0) EmptyStack();
  return FStack[static_cast<size_t>(FStackPtr)];
}

// Reads without popping. On failure the error is pushed on top of the operand, which stays where
// it is.
bool TValueStack::PeekFloat(int32_t ALevel, double& AValue) {
  TXLSFormulaValue v;
  Peek(ALevel, v);
  TXc12CellError err = errUnknown;
  const bool has = GetAsFloat(v, AValue, err);
  // The error is tested before the return value because GetAsFloat returns true for an error
  // operand and reports it through err. A false result without an error means an empty value,
  // which gives errValue here, whereas PopResFloat takes it as 0.
  if (err != errUnknown) {
    Push(err);
    return false;
  }
  if (!has) {
    Push(errValue);
    return false;
  }
  return true;
}

void TValueStack::PopResult(TXLSFormulaValue& AValue) {
  if (FStackPtr < 0) EmptyStack();
  AValue = FStack[static_cast<size_t>(FStackPtr)];
  --FStackPtr;
  // A formula result with no value becomes the number 0. A reference to an empty cell is left as
  // it is, because its RefType is not xfrtNone.
  if (AValue.RefType == xfrtNone && AValue.ValType == xfvtUnknown) {
    AValue.ValType = xfvtFloat;
    AValue.vFloat = 0;
  }
}

void TValueStack::SetError(TXc12CellError AError) {
  TXLSFormulaValue& v = Top();
  v.RefType = xfrtNone;
  v.ValType = xfvtError;
  v.SetErr(AError);
}

// Returns true when there was nothing to handle. Otherwise the top of the stack is replaced by the
// error, so the stack must not be empty.
bool TValueStack::HandleError(TXc12CellError AError) {
  if (AError != errUnknown) SetError(AError);
  return AError == errUnknown;
}

// --- argument protocol ---------------------------------------------------------------------------

void TValueStack::SetResult(int32_t ACount) {
  // Moves the top below the last ACount operands without erasing them. With the top at slot 4 and
  // ACount 2, FResultPtr becomes 4 and FStackPtr 2, so PopRes returns slot 4 and then slot 3. The
  // next push goes to slot 3, the place of the first argument, so arguments should be read before
  // a result is pushed.
  if (ACount < 0 || FStackPtr - ACount < -1) EmptyStack();
  FResultPtr = FStackPtr;
  FStackPtr -= ACount;
}

void TValueStack::PopRes(TXLSFormulaValue& AValue) {
  if (FResultPtr < 0) EmptyStack();
  AValue = FStack[static_cast<size_t>(FResultPtr)];
  --FResultPtr;
}

// An empty argument counts as 0. When the argument is an error or cannot be converted, the error
// is pushed as the function's result and false tells the caller to stop without pushing anything
// else.
bool TValueStack::PopResFloat(double& AValue) {
  const TXLSFormulaValue& v = PeekResRef();
  --FResultPtr;
  TXc12CellError err = errUnknown;
  if (!GetAsFloat(v, AValue, err)) AValue = 0;
  if (err != errUnknown) {
    Push(err);
    return false;
  }
  return true;
}

bool TValueStack::PopResInt(int32_t& AValue) {
  const TXLSFormulaValue& v = PeekResRef();
  --FResultPtr;
  double d = 0;
  TXc12CellError err = errUnknown;
  // Areas are resolved first because GetAsFloatNum throws on them.
  if (v.RefType == xfrtArea) {
    // An area argument where an integer is wanted: the cell implicit intersection finds.
    TXLSFormulaValue cell;
    err = Resolve(v, cell);
    if (err == errUnknown && !GetAsFloatNum(cell, d, err)) d = 0;
  } else if (!GetAsFloatNum(v, d, err)) {
    d = 0;
  }
  // NaN has to be caught before TruncToInt32, whose range tests do not stop it.
  if (err == errUnknown && std::isnan(d)) err = errNum;
  if (err != errUnknown) {
    Push(err);
    return false;
  }
  AValue = TruncToInt32(d);
  return true;
}

// AOkNum is the smallest accepted value, and it is compared after truncation. With AOkNum 1, an
// argument of 0.9 becomes 0 and gives errValue.
bool TValueStack::PopResPosInt(int32_t& AValue, int32_t AOkNum) {
  if (!PopResInt(AValue)) return false;
  if (AValue < AOkNum) {
    Push(errValue);
    return false;
  }
  return true;
}

bool TValueStack::PopResBoolean(bool& AValue) {
  const TXLSFormulaValue& v = PeekResRef();
  --FResultPtr;
  const TXc12CellError err = GetAsBoolean(v, AValue);
  if (err != errUnknown) {
    Push(err);
    return false;
  }
  return true;
}

bool TValueStack::PopResStr(UString& AValue, bool AEmptyOk) {
  const TXLSFormulaValue& v = PeekResRef();
  --FResultPtr;
  const TXc12CellError err = GetAsString(v, AValue);
  if (err != errUnknown) {
    Push(err);
    return false;
  }
  // This also rejects a blank cell, which GetAsString turns into empty text.
  if (!AEmptyOk && AValue.empty()) {
    Push(errValue);
    return false;
  }
  return true;
}

bool TValueStack::PopResDateTime(double& AValue) {
  if (!PopResFloat(AValue)) return false;
  // Written as a negated range so that NaN is rejected too. An empty argument arrives as 0 and is
  // refused as well.
  if (!(AValue >= 1 && AValue <= kMaxDateSerial)) {
    Push(errValue);
    return false;
  }
  return true;
}

// --- conversions ---------------------------------------------------------------------------------

TXc12CellError TValueStack::Resolve(const TXLSFormulaValue& AValue, TXLSFormulaValue& AResult) const {
  if (AValue.RefType != xfrtArea) {
    AResult = AValue;
    return errUnknown;
  }
  int32_t col = FCol, row = FRow;
  if (!Intersect(AValue, col, row)) return errValue;
  GetCellValue(AValue.Cells, col, row, AResult);
  AResult.RefType = xfrtRef;
  AResult.Cells = AValue.Cells;
  AResult.Col1 = AResult.Col2 = col;
  AResult.Row1 = AResult.Row2 = row;
  return errUnknown;
}

// Returns false when there is no value or the area cannot be resolved. An error operand or
// unreadable text returns true with AError set, so callers must test both. AError is not cleared
// here and must be errUnknown on entry.
bool TValueStack::GetAsFloat(const TXLSFormulaValue& AValue, double& AResult, TXc12CellError& AError) const {
  const TXLSFormulaValue* v = &AValue;
  TXLSFormulaValue cell;
  if (AValue.RefType == xfrtArea) {
    const TXc12CellError e = Resolve(AValue, cell);
    if (e != errUnknown) {
      AError = e;
      AResult = 0;
      return false;
    }
    v = &cell;
  }
  return ScalarAsFloat(*v, true, AResult, AError);
}

// Stricter than GetAsFloat. A referenced cell counts only if it holds a number or an error, while
// text and booleans in it give false. Values that are not references still convert, though text in
// date form is not tried as a date.
bool TValueStack::GetAsFloatNum(const TXLSFormulaValue& AValue, double& AResult,
                                TXc12CellError& AError) const {
  if (AValue.RefType == xfrtArea) throw Exception("Invalid ref type in calc formula");
  if (AValue.RefType == xfrtRef) {
    switch (AValue.ValType) {
      case xfvtError:
        AError = AValue.vErr();
        AResult = 0;
        return true;
      case xfvtFloat:
        AResult = AValue.vFloat;
        return true;
      default:
        AResult = 0;
        return false;
    }
  }
  return ScalarAsFloat(AValue, false, AResult, AError);
}

bool TValueStack::ScalarAsFloat(const TXLSFormulaValue& v, bool ADates, double& AResult,
                                TXc12CellError& AError) const {
  switch (v.ValType) {
    case xfvtFloat:
      AResult = v.vFloat;
      return true;
    case xfvtBoolean:
      AResult = v.vBool() ? 1 : 0;
      return true;
    case xfvtError:
      AError = v.vErr();
      AResult = 0;
      return true;
    case xfvtString: {
      const bool converted = ADates ? XLSTryStrToNumberOrDate(v.vStr, AResult, Settings())
                                    : TryStrToFloat(v.vStr, AResult, Settings());
      if (converted) return true;
      AError = errValue;
      AResult = 0;
      return true;
    }
    default:
      AResult = 0;
      return false;
  }
}

// Converts nothing: text, booleans, empty values and areas all give false. AError is set only for
// an error value, which lets the caller tell an error from something to skip.
bool TValueStack::GetAsFloatNumOnly(const TXLSFormulaValue& AValue, double& AResult,
                                    TXc12CellError& AError) const {
  if (AValue.RefType == xfrtArea) return false;
  if (AValue.ValType == xfvtError) {
    AError = AValue.vErr();
    return false;
  }
  if (AValue.ValType != xfvtFloat) return false;
  AResult = AValue.vFloat;
  return true;
}

// Any non-zero number is true and an empty value is false. Text is tried as a number first and
// then as TRUE or FALSE, so "0" is false and other text gives errValue. AResult is not written
// when an error is returned.
TXc12CellError TValueStack::GetAsBoolean(const TXLSFormulaValue& AValue, bool& AResult) const {
  TXLSFormulaValue cell;
  const TXLSFormulaValue* v = &AValue;
  if (AValue.RefType == xfrtArea) {
    const TXc12CellError e = Resolve(AValue, cell);
    if (e != errUnknown) return e;
    v = &cell;
  }
  switch (v->ValType) {
    case xfvtFloat:
      AResult = v->vFloat != 0;
      return errUnknown;
    case xfvtBoolean:
      AResult = v->vBool();
      return errUnknown;
    case xfvtError:
      return v->vErr();
    case xfvtString: {
      double d;
      if (TryStrToFloat(v->vStr, d, Settings())) {
        AResult = d != 0;
        return errUnknown;
      }
      if (SameText(v->vStr, u"TRUE")) {
        AResult = true;
        return errUnknown;
      }
      if (SameText(v->vStr, u"FALSE")) {
        AResult = false;
        return errUnknown;
      }
      return errValue;
    }
    default:
      AResult = false;
      return errUnknown;
  }
}

// On an error, AResult receives the error's name as well as the code being returned, so a caller
// can show the text or pass the error on.
TXc12CellError TValueStack::GetAsString(const TXLSFormulaValue& AValue, UString& AResult) const {
  TXLSFormulaValue cell;
  const TXLSFormulaValue* v = &AValue;
  if (AValue.RefType == xfrtArea) {
    const TXc12CellError e = Resolve(AValue, cell);
    if (e != errUnknown) {
      AResult.assign(Xc12CellErrorNames[e]);
      return e;
    }
    v = &cell;
  }
  switch (v->ValType) {
    case xfvtFloat:
      AResult = FloatToStr(v->vFloat, Settings());
      return errUnknown;
    case xfvtBoolean:
      AResult.assign(v->vBool() ? u"TRUE" : u"FALSE");
      return errUnknown;
    case xfvtString:
      AResult = v->vStr;
      return errUnknown;
    case xfvtError: {
      const TXc12CellError e = v->vErr();
      AResult.assign(e < Xc12CellErrorNames.size() ? Xc12CellErrorNames[e] : Xc12CellErrorNames[0]);
      // An error value that carries errUnknown would look like success to the caller, so errValue
      // is returned in its place.
      return e == errUnknown ? errValue : e;
    }
    default:
      AResult.clear();
      return errUnknown;
  }
}

bool TValueStack::GetAsString2(const TXLSFormulaValue& AValue, UString& AResult) {
  const TXc12CellError e = GetAsString(AValue, AResult);
  if (e != errUnknown) {
    Push(e);
    return false;
  }
  return true;
}

// An area that cannot be resolved counts as an error too. The result is errUnknown when the value
// is not an error.
TXc12CellError TValueStack::GetAsError(const TXLSFormulaValue& AValue) const {
  TXLSFormulaValue cell;
  const TXc12CellError e = Resolve(AValue, cell);
  if (e != errUnknown) return e;
  return cell.ValType == xfvtError ? cell.vErr() : errUnknown;
}

TXc12CellError TValueStack::GetAsValueType(const TXLSFormulaValue& AValue,
                                           TXLSFormulaValueType& AType) const {
  // For a single value, an error is reported as the type xfvtError. For an area, the error in the
  // resolved cell is the return value and AType is left unset.
  if (AValue.RefType != xfrtArea) {
    AType = AValue.ValType;
    return errUnknown;
  }
  TXLSFormulaValue cell;
  const TXc12CellError e = Resolve(AValue, cell);
  if (e != errUnknown) return e;
  if (cell.ValType == xfvtError) return cell.vErr();
  AType = cell.ValType;
  return errUnknown;
}

// --- cell reads ----------------------------------------------------------------------------------

void TValueStack::GetCellValue(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow,
                               TXLSFormulaValue& AValue) const {
  const TXLSCellItem* c = nullptr;
  AValue.Empty = !(ACells && ACells->FindCell(ACol, ARow, c));
  if (AValue.Empty) {
    AValue.ValType = xfvtUnknown;
    return;
  }
  AValue.RefType = xfrtNone;
  LoadCell(c, AValue);
}

// With AConvert, booleans count as 1 or 0 and numeric text is parsed. Text that is not a number
// leaves AIsEmpty true with a result of 0, so it looks like an empty cell to the caller. Without
// AConvert, the cell store decides what reads as a number.
TXc12CellError TValueStack::GetCellValueFloat(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow, bool& AIsEmpty,
                                              double& AResult, bool AConvert) const {
  AIsEmpty = true;
  AResult = 0;
  if (!ACells) return errUnknown;
  if (!AConvert) {
    double d = 0;
    bool empty = false;
    if (ACells->AsFloat(ACol, ARow, d, empty)) {
      AIsEmpty = empty;
      AResult = d;
      return errUnknown;
    }
    TXc12CellError e;
    if (ACells->GetError(ACol, ARow, e)) return e;
    return errUnknown;
  }
  const TXLSCellItem* c = nullptr;
  if (!ACells->FindCell(ACol, ARow, c)) return errUnknown;
  switch (c->Type) {
    case xctBoolean:
    case xctBooleanFormula:
      AIsEmpty = false;
      AResult = c->vBool ? 1 : 0;
      break;
    case xctFloat:
    case xctFloatFormula:
      AIsEmpty = false;
      AResult = c->vFloat;
      break;
    case xctString:
    case xctStringFormula:
      if (TryStrToFloat(c->vStr, AResult, Settings())) {
        AIsEmpty = false;
      } else {
        AResult = 0;
      }
      break;
    case xctError:
    case xctErrorFormula:
      AIsEmpty = false;
      return c->vErr;
    default:
      break;
  }
  return errUnknown;
}

// A cell holding empty text is not blank. Only a missing cell, or one of type xctBlank or xctNone,
// is.
bool TValueStack::GetCellBlank(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow) const {
  const TXLSCellItem* c = nullptr;
  if (!ACells || !ACells->FindCell(ACol, ARow, c)) return true;
  return c->Type == xctBlank || c->Type == xctNone;
}

TXLSFormulaValueType TValueStack::GetCellType(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow) const {
  TXLSFormulaValue v;
  GetCellValue(ACells, ACol, ARow, v);
  return v.ValType;
}

// --- reference operations ------------------------------------------------------------------------

bool TValueStack::Intersect(const TXLSFormulaValue& AValue, int32_t& ACol, int32_t& ARow) const {
  if (AValue.Col1 == AValue.Col2) {
    if (ARow < AValue.Row1 || ARow > AValue.Row2) return false;
    ACol = AValue.Col1;
    return true;
  }
  if (AValue.Row1 == AValue.Row2) {
    if (ACol < AValue.Col1 || ACol > AValue.Col2) return false;
    ARow = AValue.Row1;
    return true;
  }
  return false;
}

// Works through a separate record so that AValue is untouched when there is no intersection.
bool TValueStack::MakeIntersect(TXLSFormulaValue& AValue) const {
  if (AValue.RefType != xfrtArea) return false;
  TXLSFormulaValue cell;
  if (Resolve(AValue, cell) != errUnknown) return false;
  AValue = std::move(cell);
  return true;
}

// Exactly one dimension must be 1. An area of a single cell has both equal to 1 and is not a
// vector.
bool TValueStack::IsVector(const TXLSFormulaValue& AValue) {
  if (AValue.RefType != xfrtArea) return false;
  const bool oneCol = AValue.Col1 == AValue.Col2;
  const bool oneRow = AValue.Row1 == AValue.Row2;
  return oneCol != oneRow;
}

void TValueStack::MakeVector(TXLSFormulaValue& AValue, bool AFirst) {
  // Cuts the area down to one line along its longer side, keeping the first or the last. An area
  // of 2 rows and 5 columns becomes a row of 5 cells, while a square one goes to the other branch
  // and becomes a column.
  if (AValue.Rows() < AValue.Cols()) {
    if (AFirst)
      AValue.Row2 = AValue.Row1;
    else
      AValue.Row1 = AValue.Row2;
  } else {
    if (AFirst)
      AValue.Col2 = AValue.Col1;
    else
      AValue.Col1 = AValue.Col2;
  }
}

int64_t TValueStack::AreaCellCount(const TXLSFormulaValue& AValue) {
  if (AValue.RefType != xfrtArea) return 1;
  // Widened before multiplying, because a full sheet of 1048576 rows and 16384 columns has
  // 17179869184 cells, more than 32 bits can hold.
  return static_cast<int64_t>(AValue.Cols()) * AValue.Rows();
}

// Compares the number of cells and not the shape, so 2 by 6 equals 3 by 4. A single-cell reference
// counts as one cell, and a plain value on either side gives false.
bool TValueStack::AreasEqualSize(const TXLSFormulaValue& AValue1, const TXLSFormulaValue& AValue2) {
  if (AValue1.RefType == xfrtNone || AValue2.RefType == xfrtNone) return false;
  return AreaCellCount(AValue1) == AreaCellCount(AValue2);
}

// --- collecting ----------------------------------------------------------------------------------

namespace {

// Takes one argument and appends its numbers to AResult. If the iterator yields 3, TRUE, "4" and
// "x" from a range, the result is 3 alone, or 3, 1, 4 and 0 with AAll. Empty values are skipped in
// both cases.
bool Collect(TValueStack& AStack, std::vector<double>& AResult, bool AAll) {
  TXLSFormulaValue arg;
  AStack.PopRes(arg);
  TValStackIterator& it = AStack.Iterator();
  it.BeginIterate(arg, true);
  while (it.Next()) {
    const TXLSFormulaValue& v = it.Result();
    // Only values typed into the formula convert; cell contents count by their kind.
    const bool plain = arg.RefType == xfrtNone;
    switch (v.ValType) {
      case xfvtFloat:
        AResult.push_back(v.vFloat);
        break;
      case xfvtBoolean:
        if (AAll || plain) AResult.push_back(v.vBool() ? 1 : 0);
        break;
      case xfvtString: {
        double d;
        if (TryStrToFloat(v.vStr, d, AStack.Settings())) {
          if (AAll || plain) AResult.push_back(d);
        } else if (AAll) {
          AResult.push_back(0);
        }
        break;
      }
      case xfvtError:
        // Unless errors are ignored, the first one ends the collection and is pushed as the
        // function's result. Values gathered up to then stay in AResult.
        if (it.IgnoreError()) break;
        AStack.Push(v.vErr());
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

bool TValueStack::DoCollectValues(std::vector<double>& AResult) { return Collect(*this, AResult, false); }

bool TValueStack::DoCollectValuesA(std::vector<double>& AResult) { return Collect(*this, AResult, true); }

// Arguments are taken from last to first, so the values of the last argument come first in
// AResult. With no arguments it returns false without pushing an error, so false alone does not
// mean that a result is on the stack.
bool TValueStack::DoCollectAllValues(int32_t AArgCount, std::vector<double>& AResult) {
  if (AArgCount <= 0) return false;
  for (int32_t i = 0; i < AArgCount; ++i)
    if (!DoCollectValues(AResult)) return false;
  return true;
}

bool TValueStack::DoCollectAllValuesA(int32_t AArgCount, std::vector<double>& AResult) {
  if (AArgCount <= 0) return false;
  for (int32_t i = 0; i < AArgCount; ++i)
    if (!DoCollectValuesA(AResult)) return false;
  return true;
}

// Walks both areas in step and returns the number of pairs added. The sums are added to and not
// reset, so the caller must initialise them.
int32_t TValueStack::Sum2Arrays(const TXLSFormulaValue& AFV1, const TXLSFormulaValue& AFV2, double& ASum1,
                                double& ASum2) {
  int32_t n = 0;
  FIterator->BeginIterate(AFV1, AFV2, false);
  while (FIterator->NextFloat()) {
    ASum1 += FIterator->Result().vFloat;
    ASum2 += FIterator->Linked()->Result().vFloat;
    ++n;
  }
  FIterator->Clear();
  return n;
}

// --- calling another computation -----------------------------------------------------------------

void TValueStack::CallFunction(int32_t AFuncId, int32_t AArgCount, int32_t ASkip) {
  const TXLSFunctionImpl impl = G_XLSFunctionLibrary().Get(AFuncId);
  // The leading arguments stay where they are; the chosen computation sees only the rest.
  const int32_t base = FStackPtr;
  FStackPtr += ASkip;
  FResultPtr = FStackPtr + AArgCount;
  if (impl) {
    impl(*this, AArgCount, AFuncId);
  } else {
    Push(errNA);
  }
  TXLSFormulaValue result;
  // A computation that pushed nothing yields errValue, so the caller finds exactly one result in
  // either case.
  if (FStackPtr > base + ASkip) {
    result = std::move(FStack[static_cast<size_t>(FStackPtr)]);
  } else {
    result = TXLSFormulaValue::Error(errValue);
  }
  // The result was moved out first because the pointer now drops back below the skipped arguments.
  // In the example above, the push puts it in slot 5, where the outer function's own result
  // belongs.
  FStackPtr = base;
  Push(result);
}

}  // namespace quarn

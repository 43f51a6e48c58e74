/*
 * Evaluates postfix formula byte code on a value stack and returns a single value. The main loop
 * walks the block token by token: operands are pushed, operators and calls work on the values at
 * the top, and what is left is popped as the result. Every nesting level has its own stack, while
 * sheet, column, row and the volatile flag are shared and put back when an inner evaluation ends.
 * Calls go to the function library, to the INDIRECT code here or to a user event. Failing calls
 * mostly leave error values, but malformed blocks, unknown function ids and excessive nesting
 * throw.
 */
#include "formula/evaluator.h"

#include <cmath>

#include "base/bytes.h"
#include "base/exception.h"
#include "base/format.h"
#include "formula/cell_refs.h"

namespace quarn {

namespace {

// RunFunction tests for this id before asking the library, so a library entry under the same id
// would not be reached.
constexpr int32_t kFuncIndirect = 148;

[[noreturn]] void IllegalPtgs() { throw Exception("Illegal ptgs"); }

// Functions that depend on the clock or on chance make their formula volatile.
bool IsVolatileFunction(int32_t AFuncId) {
  switch (AFuncId) {
    case 63:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 71:
    case 72:
    case 73:
    case 74:
    case 221:
      return true;
    default:
      return false;
  }
}

// Throws on an unknown id, so callers can use the record without a null test. Both callers look it
// up before they touch the stack.
const TXc12FuncData& FindFunction(int32_t AFuncId) {
  const TXc12FuncData* rec = G_XLSExcelFuncNames().GetItems(AFuncId);
  if (!rec) throw Exception(Format(u"Unknown function id \"%d\"", AFuncId));
  return *rec;
}

// ALen counts 16-bit units, not bytes. The caller must already have checked that 2 * ALen bytes
// are present.
UString ReadText(const uint8_t* p, int32_t ALen) {
  UString s;
  s.resize(static_cast<size_t>(ALen));
  for (int32_t i = 0; i < ALen; ++i) s[static_cast<size_t>(i)] = static_cast<UChar>(GetLE16(p + 2 * i));
  return s;
}

}  // namespace

// Level 0 has its stack from the start; Evaluate adds deeper ones when they are first needed.
TXLSFormulaEvaluator::TXLSFormulaEvaluator(TXc12Manager* AManager) : FManager(AManager) {
  FStacks.push_back(std::make_unique<TValueStack>(AManager));
}

TXLSFormulaEvaluator::~TXLSFormulaEvaluator() = default;

// The pointer is also kept for stacks created later, so the settings must outlive this call.
void TXLSFormulaEvaluator::SetSettings(const FormatSettings* AValue) {
  FSettings = AValue;
  for (auto& s : FStacks) s->SetSettings(AValue);
}

// Can be entered again while another evaluation is running; FDepth selects the stack, so the outer
// operands stay untouched.
TXLSFormulaValue TXLSFormulaEvaluator::Evaluate(int32_t ASheetIndex, int32_t ACol, int32_t ARow,
                                                PXLSPtgs APtgs, int32_t APtgsSize) {
  // Tested before Restore exists, so throwing here leaves the depth and the outer context
  // unchanged.
  if (FDepth >= MaxNesting) throw Exception("Formula evaluation nested too deeply");
  // Depth grows by one at a time, so at most one stack is missing. Stacks are held by pointer and
  // do not move when the list grows, which keeps the outer level's reference valid.
  if (static_cast<size_t>(FDepth) == FStacks.size()) {
    FStacks.push_back(std::make_unique<TValueStack>(FManager));
    FStacks.back()->SetSettings(FSettings);
  }
  // The context of an enclosing evaluation comes back when this one ends, however it ends. An
  // inner evaluation that is volatile makes the enclosing one volatile too.
  struct Restore {
    TXLSFormulaEvaluator& E;
    int32_t Sheet, Col, Row;
    bool OuterVolatile;
    bool Nested;
    ~Restore() {
      --E.FDepth;
      E.FSheetIndex = Sheet;
      E.FCol = Col;
      E.FRow = Row;
      // Only nested runs merge the flag. After the outermost run it still tells whether that
      // formula was volatile.
      if (Nested) E.FVolatile = E.FVolatile || OuterVolatile;
    }
  } restore{*this, FSheetIndex, FCol, FRow, FVolatile, FDepth > 0};

  TValueStack& stack = *FStacks[static_cast<size_t>(FDepth)];
  // Raised only once Restore is in place, because its destructor lowers it again.
  ++FDepth;
  FVolatile = false;
  FSheetIndex = ASheetIndex;
  FCol = ACol;
  FRow = ARow;
  stack.Clear(ASheetIndex, ACol, ARow);
  TXLSFormulaValue result;
  // A null block counts as empty, whatever size was passed.
  DoEvaluate(stack, APtgs, APtgs ? APtgsSize : 0, result);
  return result;
}

UString TXLSFormulaEvaluator::EvaluateStr(int32_t ASheetIndex, int32_t ACol, int32_t ARow, PXLSPtgs APtgs,
                                          int32_t APtgsSize) {
  // Noted before the call so that the text conversion uses the same stack that computed the value.
  const size_t level = static_cast<size_t>(FDepth);
  const TXLSFormulaValue v = Evaluate(ASheetIndex, ACol, ARow, APtgs, APtgsSize);
  UString text;
  const TXc12CellError e = FStacks[level]->GetAsString(v, text);
  // Here errUnknown means that the conversion worked. Any other code is returned as its error
  // name, and a code beyond the table uses the errUnknown entry.
  if (e != errUnknown) return UString(Xc12CellErrorNames[e < Xc12CellErrorNames.size() ? e : errUnknown]);
  return text;
}

void TXLSFormulaEvaluator::DoEvaluate(TValueStack& AStack, PXLSPtgs APtgs, int32_t APtgsSize,
                                      TXLSFormulaValue& AResult) {
  int32_t pos = 0;
  // Each token with data after its id calls this before reading it. With 2 bytes left, a number
  // token asking for 9 throws instead of reading past the block.
  auto need = [&](int32_t ASize) {
    if (ASize > APtgsSize - pos) IllegalPtgs();
  };
  while (pos < APtgsSize) {
    const uint8_t* p = APtgs + pos;
    const uint8_t id = p[0];
    switch (id) {
      case xptgAdd:
      case xptgSub:
      case xptgMul:
      case xptgDiv:
      case xptgPower:
        AStack.OpFloat(id);
        pos += 1;
        break;
      case xptgConcat:
        AStack.OpConcat();
        pos += 1;
        break;
      case xptgLT:
      case xptgLE:
      case xptgEQ:
      case xptgGE:
      case xptgGT:
      case xptgNE:
        AStack.OpBoolean(id);
        pos += 1;
        break;
      case xptgUPlus:
      case xptgParen:
        // Postfix order has already settled the grouping, so the top value stays as it is.
        pos += 1;
        break;
      case xptgUMinus:
      case xptgPercent:
        AStack.OpUnary(id);
        pos += 1;
        break;
      case xptgErr:
        need(2);
        // Checked before the cast, so no code above the last known error reaches the stack.
        if (p[1] > errGettingData) IllegalPtgs();
        AStack.Push(static_cast<TXc12CellError>(p[1]));
        pos += 2;
        break;
      case xptgBool:
        need(2);
        AStack.Push(p[1] == 1);
        pos += 2;
        break;
      case xptgNum:
        need(9);
        AStack.Push(GetLEDouble(p + 1));
        pos += 9;
        break;
      case xptgFunc:
        need(3);
        // This token carries no argument count; the function's maximum is used instead.
        DoFunction(AStack, GetLE16(p + 1));
        pos += 3;
        break;
      case xptgFuncVar:
        need(4);
        DoFunction(AStack, GetLE16(p + 2), p[1]);
        pos += 4;
        break;
      case xptgName:
        // The facade holds no defined names, so a qualified name (Sheet1!Rate) has no value.
        need(3);
        AStack.Push(errName);
        pos += 3;
        break;
      case xptgRef:
        need(7);
        // The token stores the row before the column, but Push takes the column first. The masks
        // drop the bits that are not part of the position.
        AStack.Push(static_cast<int32_t>(GetLE16(p + 5) & XLS_COL_MASK),
                    static_cast<int32_t>(GetLE32(p + 1) & XLS_ROW_MASK));
        pos += 7;
        break;
      case xptgArea:
        need(13);
        // Both rows are stored first, at 1 and 5, then both columns, at 9 and 11; Push wants them
        // corner by corner.
        AStack.Push(static_cast<int32_t>(GetLE16(p + 9) & XLS_COL_MASK),
                    static_cast<int32_t>(GetLE32(p + 1) & XLS_ROW_MASK),
                    static_cast<int32_t>(GetLE16(p + 11) & XLS_COL_MASK),
                    static_cast<int32_t>(GetLE32(p + 5) & XLS_ROW_MASK));
        pos += 13;
        break;
      case xptgRefErr:
        need(7);
        AStack.Push(errRef);
        pos += 7;
        break;
      case xptgAreaErr:
        need(13);
        AStack.Push(errRef);
        pos += 13;
        break;
      case xptgInt:
        need(5);
        AStack.Push(static_cast<int32_t>(GetLE32(p + 1)));
        pos += 5;
        break;
      case xptgStr: {
        need(3);
        const int32_t len = GetLE16(p + 1);
        // The length field must be checked before it is read, and the text after it. A length of 5
        // needs 3 + 10 = 13 bytes.
        need(3 + 2 * len);
        // Built in the slot itself: the slot's text keeps its capacity between evaluations.
        AStack.Push(UStringView());
        UString& s = AStack.Top().vStr;
        s.resize(static_cast<size_t>(len));
        for (int32_t i = 0; i < len; ++i)
          s[static_cast<size_t>(i)] = static_cast<UChar>(GetLE16(p + 3 + 2 * i));
        pos += 3 + 2 * len;
        break;
      }
      case xptgWS:
        need(2);
        pos += 2;
        break;
      case xptgRef1d:
        need(8);
        // Same layout as xptgRef with the sheet index in one extra byte at the end.
        AStack.Push(static_cast<int32_t>(p[7]), static_cast<int32_t>(GetLE16(p + 5) & XLS_COL_MASK),
                    static_cast<int32_t>(GetLE32(p + 1) & XLS_ROW_MASK));
        pos += 8;
        break;
      case xptgArea1d:
        need(14);
        AStack.Push(static_cast<int32_t>(p[13]), static_cast<int32_t>(GetLE16(p + 9) & XLS_COL_MASK),
                    static_cast<int32_t>(GetLE32(p + 1) & XLS_ROW_MASK),
                    static_cast<int32_t>(GetLE16(p + 11) & XLS_COL_MASK),
                    static_cast<int32_t>(GetLE32(p + 5) & XLS_ROW_MASK));
        pos += 14;
        break;
      case xptgRef1dError:
        need(8);
        // The byte that holds the sheet in xptgRef1d holds the error code here.
        if (p[7] > errGettingData) IllegalPtgs();
        AStack.Push(static_cast<TXc12CellError>(p[7]));
        pos += 8;
        break;
      case xptgArea1dError:
        need(14);
        AStack.Push(errRef);
        pos += 14;
        break;
      case xptgMissArg:
        // An omitted argument still takes a slot, so the argument count of the call matches the
        // stack.
        AStack.Push();
        pos += 1;
        break;
      case xptgUserFunc:
      case xptgUserName: {
        need(4);
        const int32_t len = GetLE16(p + 2);
        need(4 + 2 * len);
        DoFunction(AStack, ReadText(p + 4, len), p[1], id == xptgUserName);
        pos += 4 + 2 * len;
        break;
      }
      default:
        // The size of an unknown token is not known either, so it cannot be skipped.
        IllegalPtgs();
    }
  }
  AStack.PopResult(AResult);
}

void TXLSFormulaEvaluator::DoFunction(TValueStack& AStack, int32_t AFuncId) {
  const TXc12FuncData& rec = FindFunction(AFuncId);
  // SetResult must come before RunFunction, which takes the stack size at that point as its base.
  AStack.SetResult(rec.Max);
  RunFunction(AStack, AFuncId, rec.Max);
}

void TXLSFormulaEvaluator::DoFunction(TValueStack& AStack, int32_t AFuncId, int32_t AArgCount) {
  const TXc12FuncData& rec = FindFunction(AFuncId);
  // A function taking 1 to 3 arguments but called with 4 reports 4021 with the limit 3; called
  // with none, it reports 4020 with the limit 1.
  if (AArgCount < rec.Min || AArgCount > rec.Max) {
    const bool tooFew = AArgCount < rec.Min;
    // The call has no value: its arguments go and #VALUE! takes their place, so no argument is
    // mistaken for the call's result by the operators around it.
    AStack.SetResult(AArgCount);
    AStack.Push(errValue);
    if (FManager && FManager->Errors())
      FManager->Errors()->Error(Format(u"%s(%d)", UString(rec.Name), tooFew ? rec.Min : rec.Max),
                                tooFew ? 4020 : 4021);
    return;
  }
  AStack.SetResult(AArgCount);
  RunFunction(AStack, AFuncId, AArgCount);
}

void TXLSFormulaEvaluator::RunFunction(TValueStack& AStack, int32_t AFuncId, int32_t AArgCount) {
  if (IsVolatileFunction(AFuncId)) FVolatile = true;
  const int32_t base = AStack.StackSize();
  if (AFuncId == kFuncIndirect) {
    DoIndirect(AStack, AArgCount);
  } else if (const TXLSFunctionImpl impl = G_XLSFunctionLibrary().Get(AFuncId)) {
    impl(AStack, AArgCount, AFuncId);
  } else {
    // The function is in the name table but has no implementation.
    AStack.Push(errNA);
  }
  // Every call leaves exactly one value where its first argument was.
  if (AStack.StackSize() != base + 1) {
    while (AStack.StackSize() > base + 1) AStack.DecStackPtr();
    // With a base of 2, a size of 5 is cut to 3, and a call that pushed nothing gets #N/A to reach
    // 3.
    if (AStack.StackSize() < base + 1) AStack.Push(errNA);
  }
  // A number that is not finite is no value a cell can show: #NUM!, whatever computed it.
  TXLSFormulaValue& top = AStack.Top();
  // vFloat counts only for a plain float, so references and other types are ruled out first.
  if (top.RefType == xfrtNone && top.ValType == xfvtFloat && !std::isfinite(top.vFloat)) {
    top.ValType = xfvtError;
    top.SetErr(errNum);
  }
}

void TXLSFormulaEvaluator::DoFunction(TValueStack& AStack, const UString& AName, int32_t AArgCount,
                                      bool AIsName) {
  if (!FUserFuncEvent) {
    // Nothing can compute the call: its arguments go and #N/A takes their place.
    AStack.SetResult(AArgCount);
    AStack.Push(errNA);
    return;
  }
  TXLSUserFuncData data;
  data.SetIsName(AIsName);
  TXLSFormulaValue v;
  for (int32_t i = 0; i < AArgCount; ++i) {
    AStack.Pop(v);
    data.AddArg(v);
  }
  // Set before the event, so a handler that assigns no result yields #NAME?.
  data.PresetResult(TXLSFormulaValue::Error(errName));
  FUserFuncEvent(AName, data);
  // The flag is only ever raised here, so one call that asks for it is enough.
  if (data.PostProcess()) FPostProcess = true;
  AStack.Push(data.Result());
}

void TXLSFormulaEvaluator::DoIndirect(TValueStack& AStack, int32_t AArgCount) {
  if (AArgCount >= 2) {
    bool a1 = true;
    // The second argument lies above the text and must come off first. On failure this returns at
    // once, and RunFunction sees to it that one value remains.
    if (!AStack.PopResBoolean(a1)) return;
  }
  UString text;
  if (!AStack.PopResStr(text, true)) return;
  const size_t bang = text.find(u'!');
  // "Sheet2!A1" has its mark at 6 and ends here; a text starting with the mark goes on to the
  // parser.
  if (bang != UString::npos && bang > 0) {
    // Sheets other than the one store are not resolved.
    AStack.Push(errRef);
    return;
  }
  text = UpperCase(Trim(text));
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  bool ok = false;
  try {
    // Parsing can fail by returning false or by throwing, and the corners may lie outside the
    // valid range; all three cases end as #REF!.
    ok = AreaStrToColRow(text, c1, r1, c2, r2) && IsValidArea(c1, r1, c2, r2);
  } catch (const EConvertError&) {
    ok = false;
  }
  // A text that names no reference is a reference error, like any other bad reference.
  if (!ok) {
    AStack.Push(errRef);
    return;
  }
  // An area whose corners coincide, such as B3:B3, is pushed as a single cell.
  if (c1 == c2 && r1 == r2)
    AStack.Push(c1, r1);
  else
    AStack.Push(c1, r1, c2, r2);
}

}  // namespace quarn

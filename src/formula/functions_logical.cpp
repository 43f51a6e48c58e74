// Worksheet functions: logical tests and the functions that inspect a value's kind.
#include "base/ustring.h"
#include "formula/arg_iteration.h"
#include "formula/function_helpers.h"
#include "formula/value_stack.h"

namespace quarn {

namespace {

// Both branches are already on the stack as values. An error in the branch not chosen is dropped
// with it, while an error in the test becomes the result.
void DoIf(TValueStack& S, int32_t AArgCount, int32_t) {
  TXLSFormulaValue ifFalse, ifTrue, test;
  // The stack yields the last argument first, and the third must be popped only if it was given.
  if (AArgCount >= 3) S.PopRes(ifFalse);
  S.PopRes(ifTrue);
  S.PopRes(test);
  bool b = false;
  const TXc12CellError e = S.GetAsBoolean(test, b);
  if (e != errUnknown) return S.Push(e);
  if (b) return S.Push(ifTrue);
  if (AArgCount >= 3) return S.Push(ifFalse);
  S.Push(false);
}

// The fallback is the second argument and is popped first. It is pushed unexamined, so an error in
// it becomes the result.
void DoIferror(TValueStack& S, int32_t, int32_t) {
  TXLSFormulaValue ifError, value;
  S.PopRes(ifError);
  S.PopRes(value);
  S.Push(value.IsError() ? ifError : value);
}

// AND (36) and OR (37). Arguments are walked from the first, so the leftmost error wins.
void DoBoolean(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  // Starts at the value that changes nothing, TRUE for AND and FALSE for OR. This is also the
  // result when the arguments yield no values.
  const bool isAnd = AFuncId == 36;
  bool result = isAnd;
  TValStackIterator& it = S.Iterator();
  for (int32_t i = 0; i < AArgCount; ++i) {
    it.BeginIterate(ArgAt(S, AArgCount, i), false);
    // The walk goes on after the result is settled, because a later error must still win: FALSE
    // followed by an error gives the error.
    while (it.Next()) {
      bool b = false;
      const TXc12CellError e = S.GetAsBoolean(it.Result(), b);
      if (e != errUnknown) {
        // The arguments are read in place through ArgAt, so they are finished before the result is
        // pushed.
        FinishArgs(S, AArgCount);
        return S.Push(e);
      }
      result = isAnd ? (result && b) : (result || b);
    }
  }
  FinishArgs(S, AArgCount);
  S.Push(result);
}

void DoNot(TValueStack& S, int32_t, int32_t) {
  bool b;
  // When the conversion fails nothing is pushed here; the handlers all leave that case to the pop
  // call.
  if (S.PopResBoolean(b)) S.Push(!b);
}

void DoTrue(TValueStack& S, int32_t, int32_t) { S.Push(true); }
void DoFalse(TValueStack& S, int32_t, int32_t) { S.Push(false); }
void DoNa(TValueStack& S, int32_t, int32_t) { S.Push(errNA); }

// The IS... functions (ids 2, 3, 105, 126, 127, 128, 129, 190, 198).
void DoIs(TValueStack& S, int32_t, int32_t AFuncId) {
  TXLSFormulaValue v;
  S.PopRes(v);
  // An area has no single kind, so the tests that look at ValType answer FALSE for it. ISNA,
  // ISERROR and ISNONTEXT go through the stack's own conversions instead.
  const bool area = v.RefType == xfrtArea;
  bool r = false;
  switch (AFuncId) {
    case 2:
      r = S.GetAsError(v) == errNA;
      break;
    case 3:
      r = S.GetAsError(v) != errUnknown;
      break;
    // Every error but #N/A: ISERR is the test that lets a missing lookup value through.
    case 126:
      r = !area && v.ValType == xfvtError && v.vErr() != errNA;
      break;
    case 127:
      r = !area && v.ValType == xfvtString;
      break;
    case 128:
      r = !area && v.ValType == xfvtFloat;
      break;
    case 198:
      r = !area && v.ValType == xfvtBoolean;
      break;
    case 190: {
      TXLSFormulaValueType t = xfvtUnknown;
      // A value whose kind cannot be determined counts as not text, so errors give TRUE here.
      r = S.GetAsValueType(v, t) != errUnknown || t != xfvtString;
      break;
    }
    case 105:
      r = v.RefType != xfrtNone;
      break;
    case 129: {
      // Without a cell store only the Empty flag of a single reference can tell. A plain value is
      // never blank.
      if (v.RefType == xfrtNone || !v.Cells) {
        r = v.RefType == xfrtRef && v.Empty;
        break;
      }
      int32_t col = v.Col1, row = v.Row1;
      if (area) {
        int32_t c = S.Col(), rr = S.Row();
        // An area is narrowed to the cell that intersects the formula's own row or column; if
        // there is none, its top left cell is tested.
        if (S.Intersect(v, c, rr)) {
          col = c;
          row = rr;
        }
      }
      r = S.GetCellBlank(v.Cells, col, row);
      break;
    }
    default:
      break;
  }
  S.Push(r);
}

// N (131): a number as it is, TRUE 1, an error itself, anything else 0.
void DoN(TValueStack& S, int32_t, int32_t) {
  TXLSFormulaValue v;
  S.PopRes(v);
  // An area is not resolved to one of its cells.
  if (v.RefType == xfrtArea) return S.Push(0.0);
  switch (v.ValType) {
    case xfvtFloat:
      return S.Push(v.vFloat);
    case xfvtBoolean:
      return S.Push(v.vBool() ? 1.0 : 0.0);
    case xfvtError:
      return S.Push(v.vErr());
    default:
      return S.Push(0.0);
  }
}

// T (130): a text as it is, an error itself, anything else the empty text.
void DoT(TValueStack& S, int32_t, int32_t) {
  TXLSFormulaValue v;
  S.PopRes(v);
  if (v.RefType == xfrtArea) return S.Push(UStringView());
  if (v.ValType == xfvtError) return S.Push(v.vErr());
  S.Push(v.ValType == xfvtString ? UStringView(v.vStr) : UStringView());
}

void DoType(TValueStack& S, int32_t, int32_t) {
  TXLSFormulaValue v, cell;
  S.PopRes(v);
  // A value that cannot be resolved to one cell counts as an error, the same 16 as an error value.
  if (S.Resolve(v, cell) != errUnknown) return S.Push(16);
  switch (cell.ValType) {
    case xfvtString:
      return S.Push(2);
    case xfvtBoolean:
      return S.Push(4);
    case xfvtError:
      return S.Push(16);
    default:
      return S.Push(1);  // numbers, and empty cells, which count as 0
  }
}

void DoErrorType(TValueStack& S, int32_t, int32_t) {
  TXLSFormulaValue v;
  S.PopRes(v);
  // The result is the numeric value of the enumeration, so renumbering TXc12CellError would change
  // what the worksheet shows.
  if (v.IsError() && v.vErr() != errUnknown) return S.Push(static_cast<int32_t>(v.vErr()));
  S.Push(errNA);
}

void DoInfo(TValueStack& S, int32_t, int32_t) {
  UString text;
  if (!S.PopResStr(text, false)) return;
  // Only A to Z are lowered, by the fixed distance of 32 between the cases: 80 for P becomes 112
  // for p.
  for (UChar& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<UChar>(c + 32);
  if (text == u"pig") return S.Push(u"Oink!");
  S.Push(errNA);
}

}  // namespace

// DoIs gets its ids from this list and answers FALSE for one it has no case for. DoBoolean treats
// an id other than 36 as OR.
void RegisterLogicalFunctions(TXLSFunctionLibrary& L) {
  L.Set(1, DoIf);
  L.Set(839, DoIferror);
  L.Set({36, 37}, DoBoolean);
  L.Set(38, DoNot);
  L.Set(34, DoTrue);
  L.Set(35, DoFalse);
  L.Set(10, DoNa);
  L.Set({2, 3, 105, 126, 127, 128, 129, 190, 198}, DoIs);
  L.Set(131, DoN);
  L.Set(130, DoT);
  L.Set(86, DoType);
  L.Set(261, DoErrorType);
  L.Set(244, DoInfo);
}

}  // namespace quarn

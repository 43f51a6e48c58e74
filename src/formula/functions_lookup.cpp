// Worksheet functions: lookup and reference. Positions in results count from 1; the scans of
// VLOOKUP, HLOOKUP and LOOKUP keep the last match (the table need not be sorted).
#include <algorithm>
#include <cmath>

#include "base/exception.h"
#include "formula/arg_iteration.h"
#include "formula/cell_refs.h"
#include "formula/criteria.h"
#include "formula/formula_support.h"
#include "formula/function_helpers.h"
#include "formula/value_stack.h"

namespace quarn {

namespace {

// Folds only a to z; accented letters keep their case and compare as different.
UChar Fold(UChar c) { return c >= u'a' && c <= u'z' ? static_cast<UChar>(c - 32) : c; }

// Case-insensitive order: a to z equal A to Z, otherwise UTF-16 order.
int CompareText(UStringView A, UStringView B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const UChar a = Fold(A[i]), b = Fold(B[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // When one text begins the other, the shorter comes first: "AB" before "ABC".
  return A.size() == B.size() ? 0 : A.size() < B.size() ? -1 : 1;
}

bool WildcardEquals(UStringView AText, UStringView AMask) {
  try {
    return MatchesMask(AText, AMask);
  } catch (const EMaskException&) {
    return CompareText(AText, AMask) == 0;  // an unclosed "[" matches only itself
  }
}

// Whether a table cell matches the lookup value: same kind only.
bool Matches(const TXLSFormulaValue& ACell, const TXLSFormulaValue& AKey, bool AApprox) {
  if (ACell.ValType != AKey.ValType) return false;
  switch (AKey.ValType) {
    case xfvtFloat:
      // An approximate match accepts anything not above the key. The callers keep the last such
      // cell, which in a sorted table is the largest.
      return AApprox ? ACell.vFloat <= AKey.vFloat : ACell.vFloat == AKey.vFloat;
    case xfvtBoolean:
    case xfvtError:
      // Booleans and errors share this field and must be equal even in an approximate search.
      return ACell.vBoolErr == AKey.vBoolErr;
    case xfvtString:
      // Wildcards work only in an exact search, and the key is the mask, not the cell.
      return AApprox ? CompareText(ACell.vStr, AKey.vStr) <= 0 : WildcardEquals(ACell.vStr, AKey.vStr);
    default:
      return false;
  }
}

// The lookup value reduced to a plain value; false with the error pushed.
bool LookupKey(TValueStack& S, const TXLSFormulaValue& AArg, TXLSFormulaValue& AKey) {
  if (AArg.IsArea()) {
    // An area has to come down to one cell. Whatever the reason it cannot, the result is errNA.
    if (S.Resolve(AArg, AKey) != errUnknown) {
      S.Push(errNA);
      return false;
    }
  } else {
    AKey = AArg;
  }
  // From here on the key is compared by value, wherever it came from.
  AKey.RefType = xfrtNone;
  return true;
}

// VLOOKUP (102) and HLOOKUP (101).
void DoVHLookup(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  const bool vertical = AFuncId == 102;
  bool approx = true;
  if (AArgCount >= 4 && !S.PopResBoolean(approx)) return;
  int32_t index;
  if (!S.PopResInt(index)) return;
  TXLSFormulaValue table, arg, key;
  S.PopRes(table);
  S.PopRes(arg);
  // HLOOKUP passes on an error given as its table; for VLOOKUP the next line turns it into
  // errValue.
  if (!vertical && table.RefType == xfrtNone && table.ValType == xfvtError) return S.Push(table.vErr());
  if (table.RefType == xfrtNone || index < 1) return S.Push(errValue);
  if (!LookupKey(S, arg, key)) return;
  // The index counts across the search direction, columns for VLOOKUP and rows for HLOOKUP.
  if (index > (vertical ? table.Cols() : table.Rows())) return S.Push(errRef);
  TXLSCellMMU* cells = table.Cells ? table.Cells : S.Cells();
  // Only the store's used part of the first line can hold a match.
  const TXLSCellArea used = cells ? cells->Dimension() : TXLSCellArea();
  // Clipping to the used part keeps a reference to whole columns cheap.
  const int32_t from = vertical ? std::max(table.Row1, used.Row1) : std::max(table.Col1, used.Col1);
  const int32_t to = vertical ? std::min(table.Row2, used.Row2) : std::min(table.Col2, used.Col2);
  int32_t hit = -1;
  TXLSFormulaValue cell;
  // There is no early exit, so the last match wins. With 10, 20, 30 and key 25 the hit is 20; with
  // 10, 30, 20 it is the third cell.
  for (int32_t k = from; k <= to; ++k) {
    S.GetCellValue(cells, vertical ? table.Col1 : k, vertical ? k : table.Row1, cell);
    if (Matches(cell, key, approx)) hit = k;
  }
  if (hit < 0) return S.Push(errNA);
  // The index is counted from the table's corner: with Col1 = 2, index 3 reads column 4.
  const int32_t col = vertical ? table.Col1 + index - 1 : hit;
  const int32_t row = vertical ? hit : table.Row1 + index - 1;
  S.Push(cells, col, row);
}

// LOOKUP (28): vector form with three arguments, array form with two.
void DoLookup(TValueStack& S, int32_t AArgCount, int32_t) {
  TXLSFormulaValue result, vec, arg, key;
  if (AArgCount >= 3) S.PopRes(result);
  S.PopRes(vec);
  S.PopRes(arg);
  if (AArgCount >= 3 && !TValueStack::IsVector(result))
    return S.Push(result.IsError() ? result.vErr() : errNA);
  if (arg.IsError()) return S.Push(arg.vErr());
  if (!LookupKey(S, arg, key)) return;
  if (vec.IsError()) return S.Push(vec.vErr());
  // The array form reads from the last row or column, and needs an area to read from.
  if (AArgCount < 3) {
    if (!vec.IsArea()) return S.Push(errNA);
    // The copy must be taken before vec is narrowed for searching, since the result comes from the
    // other end of the same area.
    result = vec;
    TValueStack::MakeVector(result, false);
  }
  if (vec.IsArea()) TValueStack::MakeVector(vec, true);
  TValStackIterator& it = S.Iterator();
  it.BeginIterate(vec, false);
  int64_t pos = 0, hit = -1;
  while (it.Next()) {
    TXLSFormulaValue v = it.Result();
    // In an area the position comes from the cell's coordinates, so it holds even if the iterator
    // passes over cells.
    const int64_t at = vec.IsArea() ? (vec.Cols() == 1 ? it.Row() - vec.Row1 : it.Col() - vec.Col1) : pos;
    ++pos;
    if (v.ValType == xfvtError) continue;
    if (Matches(v, key, true)) hit = at;
  }
  if (hit < 0) return S.Push(errNA);
  // A plain value as the result can serve only the first position.
  if (!result.IsArea() && !result.IsRef()) return hit == 0 ? S.Push(result) : S.Push(errNA);
  // The result vector has its own direction, so a column may be searched and a row read. With 10,
  // 20, 30 and key 25, hit is 1 and the second result cell is pushed.
  const bool down = result.Cols() == 1;
  const int32_t col = down ? result.Col1 : result.Col1 + static_cast<int32_t>(hit);
  const int32_t row = down ? result.Row1 + static_cast<int32_t>(hit) : result.Row1;
  TXLSCellMMU* cells = result.Cells ? result.Cells : S.Cells();
  S.Push(cells, col, row);
}

void DoMatch(TValueStack& S, int32_t AArgCount, int32_t) {
  int32_t type = 1;
  if (AArgCount >= 3 && !S.PopResInt(type)) return;
  TXLSFormulaValue array, arg, key;
  S.PopRes(array);
  S.PopRes(arg);
  if (array.IsError()) return S.Push(array.vErr());
  if (arg.IsError()) return S.Push(arg.vErr());
  if (!LookupKey(S, arg, key)) return;
  if (!TValueStack::IsVector(array) || (type < -1 || type > 1)) return S.Push(errNA);
  TValStackIterator& it = S.Iterator();
  it.BeginIterate(array, false);
  const bool column = array.Cols() == 1;
  int64_t previous = -1;
  bool first = true;
  // Empty cells are passed over but still count in the position, which is taken from the
  // coordinates.
  while (it.NextNotEmpty()) {
    const TXLSFormulaValue& v = it.Result();
    if (v.ValType != key.ValType) continue;
    const int64_t at = (column ? it.Row() - array.Row1 : it.Col() - array.Col1) + 1;
    bool equal = false;
    // A comparison that throws counts as not equal, and the scan goes on.
    try {
      equal =
          CompareFVValue(v, key, xdcoEQ) || (key.ValType == xfvtString && WildcardEquals(v.vStr, key.vStr));
    } catch (const Exception&) {}
    if (type == 0) {
      // An exact search takes the first match, unlike the LOOKUP functions.
      if (equal) return S.Push(static_cast<double>(at));
      continue;
    }
    // Type 1 expects ascending values and stops at the first one above the key; type -1 expects
    // descending values and stops at the first below. For key 25, type 1 finds 2 in 10, 20, 30 and
    // type -1 finds 1 in 30, 20, 10.
    const bool beyond = type == 1 ? CompareFVValue(v, key, xdcoGT) : CompareFVValue(v, key, xdcoLT);
    if (beyond) {
      // If the first comparable value is already beyond the key, no position qualifies.
      if (first) return S.Push(errNA);
      return S.Push(static_cast<double>(previous));
    }
    previous = at;
    first = false;
  }
  // Reaching the end means that no value was beyond the key, so the last comparable one is the
  // answer.
  if (type == 0 || previous < 0) return S.Push(errNA);
  S.Push(static_cast<double>(previous));
}

void DoChoose(TValueStack& S, int32_t AArgCount, int32_t) {
  const TXLSFormulaValue& first = ArgAt(S, AArgCount, 0);
  TXLSFormulaValue cell;
  TXc12CellError e = S.Resolve(first, cell);
  // An empty index chooses nothing.
  if (e == errUnknown && cell.ValType == xfvtUnknown) e = errValue;
  double d = 0;
  // A conversion that fails without naming an error becomes errValue.
  if (e == errUnknown && !S.GetAsFloat(cell, d, e) && e == errUnknown) e = errValue;
  if (e != errUnknown) return FinishArgs(S, AArgCount), S.Push(e);
  const double k = std::trunc(d);
  // The range is checked on the double, before the cast, so a huge index cannot overflow. 2.9 has
  // become 2 by now.
  if (k < 1 || k > AArgCount - 1) return FinishArgs(S, AArgCount), S.Push(errValue);
  // Copied before the arguments are finished. Those not chosen are never looked at, so their
  // errors do not matter.
  const TXLSFormulaValue chosen = ArgAt(S, AArgCount, static_cast<int32_t>(k));
  FinishArgs(S, AArgCount);
  S.Push(chosen);
}

void DoOffset(TValueStack& S, int32_t AArgCount, int32_t) {
  int32_t width = 1, height = 1, cols, rows;
  if (AArgCount >= 5 && !S.PopResInt(width)) return;
  if (AArgCount >= 4 && !S.PopResInt(height)) return;
  if (!S.PopResInt(cols) || !S.PopResInt(rows)) return;
  TXLSFormulaValue ref;
  S.PopRes(ref);
  if (ref.RefType == xfrtNone) return S.Push(errValue);
  if (width == 0 || height == 0) return S.Push(errRef);
  // 64-bit sums keep large offsets from wrapping past the bounds check below.
  int64_t c1 = static_cast<int64_t>(ref.Col1) + cols, c2 = static_cast<int64_t>(ref.Col2) + cols;
  int64_t r1 = static_cast<int64_t>(ref.Row1) + rows, r2 = static_cast<int64_t>(ref.Row2) + rows;
  if (width > 1) c2 += width - 1;
  // A negative width extends to the left and keeps the right edge: one column at 5 with width -3
  // becomes 3 to 5.
  if (width < 0) c1 -= -static_cast<int64_t>(width) - 1;
  if (height > 1) r2 += height - 1;
  if (height < 0) r1 -= -static_cast<int64_t>(height) - 1;
  if (c1 < 0 || r1 < 0 || c2 > XLS_MAXCOL || r2 > XLS_MAXROW) return S.Push(errRef);
  TXLSCellMMU* cells = ref.Cells ? ref.Cells : S.Cells();
  // A result of one cell is pushed as a cell rather than an area, which other functions treat
  // differently.
  if (c1 == c2 && r1 == r2) return S.Push(cells, static_cast<int32_t>(c1), static_cast<int32_t>(r1));
  S.Push(cells, static_cast<int32_t>(c1), static_cast<int32_t>(r1), static_cast<int32_t>(c2),
         static_cast<int32_t>(r2));
}

void DoAddress(TValueStack& S, int32_t AArgCount, int32_t) {
  UString sheet;
  bool a1 = true;
  int32_t abs = 1, col, row;
  if (AArgCount >= 5 && !S.PopResStr(sheet, true)) return;
  if (AArgCount >= 4 && !S.PopResBoolean(a1)) return;
  if (AArgCount >= 3 && !S.PopResInt(abs)) return;
  if (!S.PopResInt(col) || !S.PopResInt(row)) return;
  if (row < 1 || row > XLS_MAXROW + 1 || col < 1 || col > XLS_MAXCOL + 1) return S.Push(errValue);
  // 2 makes only the row absolute, 3 only the column and 4 neither. Every other number acts like
  // 1.
  const bool absRow = abs != 3 && abs != 4, absCol = abs != 2 && abs != 4;
  // The arguments count from 1, the cell coordinates from 0.
  UString text = ColRowToRefStr(col - 1, row - 1, absCol, absRow);
  if (!sheet.empty()) text = sheet + u"!" + text;
  S.Push(text);
}

void DoAreas(TValueStack& S, int32_t, int32_t) {
  TXLSFormulaValue v;
  S.PopRes(v);
  // A reference is always one area, whatever its size.
  S.Push(v.RefType != xfrtNone ? TXLSFormulaValue::Float(1) : TXLSFormulaValue::Error(errValue));
}

// ROWS (76), COLUMNS (77), ROW (8), COLUMN (9).
void DoRowsColumns(TValueStack& S, int32_t AArgCount, int32_t AFuncId) {
  // Without an argument ROW and COLUMN describe the formula's own cell.
  if (AArgCount == 0) return S.Push((AFuncId == 8 ? S.Row() : S.Col()) + 1);
  TXLSFormulaValue v;
  S.PopRes(v);
  if (v.RefType == xfrtNone) return S.Push(errRef);
  switch (AFuncId) {
    case 76:
      return S.Push(v.Rows());
    case 77:
      return S.Push(v.Cols());
    case 8:
      // For an area this is its first row, and likewise its first column below.
      return S.Push(v.Row1 + 1);
    default:
      return S.Push(v.Col1 + 1);
  }
}

void DoHyperlink(TValueStack& S, int32_t AArgCount, int32_t) {
  UString name, link;
  if (AArgCount >= 2 && !S.PopResStr(name, true)) return;
  // The link is popped even when a name is shown, so a link that cannot be read still fails the
  // function.
  if (!S.PopResStr(link, true)) return;
  S.Push(AArgCount >= 2 ? name : link);
}

}  // namespace

// DoVHLookup treats an id other than 102 as HLOOKUP, and DoRowsColumns one other than 76, 77 and 8
// as COLUMN.
void RegisterLookupFunctions(TXLSFunctionLibrary& L) {
  L.Set({102, 101}, DoVHLookup);
  L.Set(28, DoLookup);
  L.Set(64, DoMatch);
  L.Set(100, DoChoose);
  L.Set(78, DoOffset);
  L.Set(219, DoAddress);
  L.Set(75, DoAreas);
  L.Set({76, 77, 8, 9}, DoRowsColumns);
  L.Set(359, DoHyperlink);
}

}  // namespace quarn

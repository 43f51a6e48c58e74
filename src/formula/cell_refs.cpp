/*
 * Turns A1 text into 0-based column and row numbers, and numbers back into text. For a cell text,
 * SplitRef cuts the string from its right end into letters and digits, LettersToCol and
 * DigitsToInt convert the two parts, and the caller then checks them against the sheet limits. The
 * area parser builds on the cell, column and row parsers. Outputs are written after the checks
 * have passed, so a false result leaves the caller's variables as they were. The text builders
 * check neither rows nor the upper limit of columns.
 */
#include "formula/cell_refs.h"

#include "base/exception.h"
#include "base/format.h"
#include "formula/formula_types.h"

namespace quarn {
namespace {

bool IsUpper(UChar c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(UChar c) { return c >= u'0' && c <= u'9'; }

// One to three upper-case letters; false for anything else. The value is not range-checked.
bool LettersToCol(UStringView s, int32_t& col) {
  if (s.empty() || s.size() > 3) return false;
  int32_t v = 0;
  for (UChar c : s) {
    if (!IsUpper(c)) return false;
    // The letters count as 1 to 26, not 0 to 25, so that "A" and "AA" differ: "AB" gives 1, then 1
    // * 26 + 2 = 28, and the column is 27. With three letters at most, v stays below 18279 and
    // cannot overflow.
    v = v * 26 + (c - u'A' + 1);
  }
  col = v - 1;
  return true;
}

// Decimal digits to a number; false when empty, not all digits or beyond 9 digits (which no
// valid row has, and which would overflow).
bool DigitsToInt(UStringView s, int32_t& v) {
  if (s.empty() || s.size() > 9) return false;
  v = 0;
  for (UChar c : s) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - u'0');
  }
  return true;
}

// Splits "$AB$12" into its parts; false when a character other than a leading "$" stands before
// the letters or the letters are not followed by digits only.
struct RefParts {
  UStringView Letters;
  UStringView Digits;
  bool AbsCol = false;
  bool AbsRow = false;
};

// In "$A$12" the digits are "12", the "$" before them sets AbsRow, the one at the start sets
// AbsCol, and "A" remains. Either part may come out empty ("A" or "12") with the result still
// true; the callers find that out when they convert the parts.
bool SplitRef(UStringView s, RefParts& p) {
  size_t end = s.size();
  size_t d = end;
  while (d > 0 && IsDigit(s[d - 1])) --d;
  p.Digits = s.substr(d);
  size_t letEnd = d;
  p.AbsRow = letEnd > 0 && s[letEnd - 1] == u'$';
  if (p.AbsRow) --letEnd;
  size_t letStart = 0;
  // A "$" already taken for the row has moved letEnd to 0 here, so in "$12" it is not counted a
  // second time for the column.
  p.AbsCol = letEnd > 0 && s[0] == u'$';
  if (p.AbsCol) letStart = 1;
  if (letStart > letEnd) return false;
  p.Letters = s.substr(letStart, letEnd - letStart);
  for (UChar c : p.Letters)
    if (!IsUpper(c)) return false;
  return true;
}

}  // namespace

bool ColStrToCol(UStringView AText, int32_t& ACol) {
  if (!AText.empty() && AText[0] == u'$') AText.remove_prefix(1);
  int32_t c;
  // c is set only when LettersToCol succeeds; the || keeps the range test from reading it
  // otherwise.
  if (!LettersToCol(AText, c) || c > XLS_MAXCOL) return false;
  ACol = c;
  return true;
}

bool RowStrToRow(UStringView AText, int32_t& ARow) {
  if (!AText.empty() && AText[0] == u'$') AText.remove_prefix(1);
  int32_t n;
  // Row text starts at 1, so "0" is refused; without the lower test it would become row -1.
  if (!DigitsToInt(AText, n) || n < 1 || n > XLS_MAXROW + 1) return false;
  ARow = n - 1;
  return true;
}

bool RefStrToColRow(UStringView AText, int32_t& ACol, int32_t& ARow) {
  RefParts p;
  int32_t c, n;
  if (!SplitRef(AText, p) || !LettersToCol(p.Letters, c) || !DigitsToInt(p.Digits, n)) return false;
  if (c > XLS_MAXCOL || n < 1 || n > XLS_MAXROW + 1) return false;
  ACol = c;
  ARow = n - 1;
  return true;
}

bool RefStrToColRow(UStringView AText, int32_t& ACol, int32_t& ARow, bool& AAbsCol, bool& AAbsRow) {
  RefParts p;
  int32_t c;
  if (!SplitRef(AText, p) || !LettersToCol(p.Letters, c)) return false;
  int32_t n;
  // The letters have passed by now, so "A" raises while "12" has already given false. The column
  // limit is tested later, so "XFE" without digits raises too.
  if (!DigitsToInt(p.Digits, n))
    throw EConvertError(Format(u"'%s' is not a valid integer value", UString(p.Digits)));
  if (c > XLS_MAXCOL || n < 1 || n > XLS_MAXROW + 1) return false;
  ACol = c;
  ARow = n - 1;
  AAbsCol = p.AbsCol;
  AAbsRow = p.AbsRow;
  return true;
}

bool AreaStrToColRow(UStringView AText, int32_t& ACol1, int32_t& ARow1, int32_t& ACol2, int32_t& ARow2) {
  size_t bang = AText.find(u'!');
  // The cut is at the first "!". A text that starts with "!" keeps it and fails in the parsers
  // below.
  if (bang != UStringView::npos && bang > 0) AText.remove_prefix(bang + 1);
  size_t colon = AText.find(u':');
  if (colon == UStringView::npos) {
    int32_t c, r;
    if (!RefStrToColRow(AText, c, r)) return false;
    ACol1 = ACol2 = c;
    ARow1 = ARow2 = r;
    return true;
  }
  UStringView a = AText.substr(0, colon), b = AText.substr(colon + 1);
  int32_t c1, r1, c2, r2;
  // The corners of a cell area are taken as written: "C3:A1" gives columns 2 and 0. Whole columns
  // and rows must rise, so "C:A" gives false.
  if (RefStrToColRow(a, c1, r1) && RefStrToColRow(b, c2, r2)) {
    ACol1 = c1, ARow1 = r1, ACol2 = c2, ARow2 = r2;
    return true;
  }
  if (ColStrToCol(a, c1) && ColStrToCol(b, c2) && c2 >= c1) {
    ACol1 = c1, ACol2 = c2, ARow1 = 0, ARow2 = XLS_MAXROW;
    return true;
  }
  if (RowStrToRow(a, r1) && RowStrToRow(b, r2) && r2 >= r1) {
    ACol1 = 0, ACol2 = XLS_MAXCOL, ARow1 = r1, ARow2 = r2;
    return true;
  }
  return false;
}

// No sheet prefix is removed here. "A:C" has letters without row digits, so it raises
// EConvertError, while "2:4" has no letters and gives false.
bool AreaStrToColRow(UStringView AText, int32_t& ACol1, int32_t& ARow1, int32_t& ACol2, int32_t& ARow2,
                     bool& AAbsCol1, bool& AAbsRow1, bool& AAbsCol2, bool& AAbsRow2) {
  size_t colon = AText.find(u':');
  if (colon == UStringView::npos) return false;
  int32_t c1, r1, c2, r2;
  bool ac1, ar1, ac2, ar2;
  if (!RefStrToColRow(AText.substr(0, colon), c1, r1, ac1, ar1) ||
      !RefStrToColRow(AText.substr(colon + 1), c2, r2, ac2, ar2))
    return false;
  ACol1 = c1, ARow1 = r1, ACol2 = c2, ARow2 = r2;
  AAbsCol1 = ac1, AAbsRow1 = ar1, AAbsCol2 = ac2, AAbsRow2 = ar2;
  return true;
}

UString ColToRefStr(int32_t ACol, bool AAbsolute) {
  if (ACol < 0) return UString();
  // The last letter is found first, hence the insert at the front: for column 27, n = 28 gives
  // "B", then n = 1 gives "A". n has 64 bits, so adding 1 to the largest column does not overflow.
  UString letters;
  // Bijective base 26: A..Z, AA..ZZ, AAA..; the same as the one-, two- and three-letter rules.
  for (int64_t n = static_cast<int64_t>(ACol) + 1; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<UChar>(u'A' + (n - 1) % 26));
  return AAbsolute ? u"$" + letters : letters;
}

UString RowToRefStr(int32_t ARow, bool AAbsolute) {
  UString digits = IntToStr(static_cast<int64_t>(ARow) + 1);
  return AAbsolute ? u"$" + digits : digits;
}

UString ColRowToRefStr(int32_t ACol, int32_t ARow) {
  return ColToRefStr(ACol, false) + RowToRefStr(ARow, false);
}

UString ColRowToRefStr(int32_t ACol, int32_t ARow, bool AAbsCol, bool AAbsRow) {
  return ColToRefStr(ACol, AAbsCol) + RowToRefStr(ARow, AAbsRow);
}

// Equal ends are still written twice, as in "C:C" for column 2, because AreaStrToColRow refuses a
// lone "C".
UString ColsToRefStr(int32_t ACol1, int32_t ACol2, bool AAbsolute) {
  return ColToRefStr(ACol1, AAbsolute) + u":" + ColToRefStr(ACol2, AAbsolute);
}

UString RowsToRefStr(int32_t ARow1, int32_t ARow2, bool AAbsolute) {
  return RowToRefStr(ARow1, AAbsolute) + u":" + RowToRefStr(ARow2, AAbsolute);
}

UString AreaToRefStr(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  return ColRowToRefStr(ACol1, ARow1) + u":" + ColRowToRefStr(ACol2, ARow2);
}

UString AreaToRefStr(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2, bool AAbsCol1, bool AAbsRow1,
                     bool AAbsCol2, bool AAbsRow2) {
  return ColRowToRefStr(ACol1, ARow1, AAbsCol1, AAbsRow1) + u":" +
         ColRowToRefStr(ACol2, ARow2, AAbsCol2, AAbsRow2);
}

UString ShortAreaToRefStr(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  if (ACol1 == ACol2 && ARow1 == ARow2) return ColRowToRefStr(ACol1, ARow1);
  return AreaToRefStr(ACol1, ARow1, ACol2, ARow2);
}

// The order of the corners is not tested: columns 5 and 2 pass.
bool IsValidArea(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  return ACol1 >= 0 && ACol1 <= XLS_MAXCOL && ACol2 >= 0 && ACol2 <= XLS_MAXCOL && ARow1 >= 0 &&
         ARow1 <= XLS_MAXROW && ARow2 >= 0 && ARow2 <= XLS_MAXROW;
}

}  // namespace quarn

// A1 reference text and 0-based column and row numbers, both ways.
//
// Columns are 0..16383 (A..XFD), rows 0..1048575 (1..1048576 in text). A whole-column area spans
// every row, a whole-row area every column.
#pragma once

#include <cstdint>

#include "base/ustring.h"

namespace quarn {

// --- text to numbers: false when the text is not of the form ---
// Optional "$", then one to three upper-case letters.
bool ColStrToCol(UStringView AText, int32_t& ACol);
// Optional "$", then digits for 1..1048576.
bool RowStrToRow(UStringView AText, int32_t& ARow);
// Optional "$", letters, optional "$", digits.
bool RefStrToColRow(UStringView AText, int32_t& ACol, int32_t& ARow);
// As above with the "$" flags. Row digits that do not convert (none, or too many) raise
// EConvertError instead of giving false.
bool RefStrToColRow(UStringView AText, int32_t& ACol, int32_t& ARow, bool& AAbsCol, bool& AAbsRow);
// A cell, an area of two cells, whole columns (A:C) or whole rows (2:4); a sheet prefix ending
// in "!" is ignored.
bool AreaStrToColRow(UStringView AText, int32_t& ACol1, int32_t& ARow1, int32_t& ACol2, int32_t& ARow2);
// Two cells joined by ":" only, with their "$" flags (EConvertError as RefStrToColRow).
bool AreaStrToColRow(UStringView AText, int32_t& ACol1, int32_t& ARow1, int32_t& ACol2, int32_t& ARow2,
                     bool& AAbsCol1, bool& AAbsRow1, bool& AAbsCol2, bool& AAbsRow2);

// --- numbers to text ---
// Letters of a column (A for 0); an empty text for a negative column.
UString ColToRefStr(int32_t ACol, bool AAbsolute);
UString RowToRefStr(int32_t ARow, bool AAbsolute);
UString ColRowToRefStr(int32_t ACol, int32_t ARow);
UString ColRowToRefStr(int32_t ACol, int32_t ARow, bool AAbsCol, bool AAbsRow);
UString ColsToRefStr(int32_t ACol1, int32_t ACol2, bool AAbsolute);
UString RowsToRefStr(int32_t ARow1, int32_t ARow2, bool AAbsolute);
UString AreaToRefStr(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);
UString AreaToRefStr(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2, bool AAbsCol1, bool AAbsRow1,
                     bool AAbsCol2, bool AAbsRow2);
// The cell text when both corners are equal, else the area text.
UString ShortAreaToRefStr(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);

// True when both columns lie in 0..16383 and both rows in 0..1048575.
bool IsValidArea(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);

}  // namespace quarn

// The notation of template parameter lines and the checks on their values: booleans, integers,
// sizes with units and colour lists. Every problem is reported to the error manager given,
// worded by message number.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ustring.h"

namespace quarn {

class TQuarnErrorManager;

// The colour-list entry that means "no colour".
inline constexpr uint32_t QuarnReportNoColor = 0xFF000000;

// The largest size a template may give: 22 inches in points. Larger or non-finite sizes are
// refused (3506), so no page-filling shape or picture can come out of a mistyped value.
inline constexpr double QuarnReportMaxSize = 22 * 72.0;

// Splits one parameter line "name: value". Empty lines and lines starting with ';' give false
// without a message; a line without a name or a value gives false and warning 3518 (unless the
// name is "band", the marker line). ABandName names the band in the message.
bool QuarnReportGetParam(TQuarnErrorManager* AErrors, UStringView ALine, const UString& ABandName,
                         UString& AName, UString& AValue);

// Each check returns false (leaving AResult unchanged) and reports its warning when the value is
// not of its kind: 3504 booleans ("true"/"false", any case), 3505 integers (decimal, within
// 32 bits), 3506 sizes (a number and a unit in, mm, cm, pc, pt; an unknown unit gives 3507 and
// is read as points, the result staying true).
bool QuarnCheckParameterBool(TQuarnErrorManager* AErrors, const UString& AName, UStringView AValue,
                             bool& AResult);
bool QuarnCheckParameterInt(TQuarnErrorManager* AErrors, const UString& AName, UStringView AValue,
                            int32_t& AResult);
bool QuarnCheckParameterSize(TQuarnErrorManager* AErrors, const UString& AName, UStringView AValue,
                             double& AResult);
// A record count: a non-number or a negative number counts 0 (no message).
int32_t QuarnParameterCount(UStringView AValue);

// Parses a colour list into AColors ('+' restarts it with a "no colour" entry). A group that is
// neither a colour name nor up to three numbers 0..255 (four numbers give 0) reports 3512 with
// the whole value and ends the parsing; the colours appended so far stay. Linear in the text.
void QuarnParseColorList(TQuarnErrorManager* AErrors, UStringView AValue, std::vector<uint32_t>& AColors);
// The list back as "(r,g,b)" groups separated by ",".
UString QuarnColorListText(const std::vector<uint32_t>& AColors);

}  // namespace quarn

// VML lengths ("10pt", "1in", "-2.5cm", "12700") converted to points.
#pragma once

#include "base/ustring.h"

namespace quarn {

// One optional sign, then digits and full stops make the number; the rest, lower-cased, is the
// unit: "cm", "mm", "in", "pc", "pt", "px" (0.75 pt); any other unit, none included, takes the
// number as EMU (12700 per point). A number that does not convert (empty, "12.5.3", "-") is
// aDefault, converted by the same unit. There is no exponent: "1e3pt" is 1 EMU. The result is
// always finite (a number too large to hold gives aDefault).
double VmlLengthToPoints(UStringView text, double aDefault);

}  // namespace quarn

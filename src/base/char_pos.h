// Character positions and splitting at a character, the small helpers that qualified names,
// delimited values and path texts are taken apart with.
#pragma once

#include <cstdint>

#include "base/ustring.h"

namespace quarn {

// 1-based position of the first c in s, or -1 when s does not contain it (also for empty s).
int32_t CPos(UChar c, UStringView s);
// 1-based position of the last c in s, or -1 when absent.
int32_t RCPos(UChar c, UStringView s);
// Returns the text before the first c and leaves the text after it in s (c dropped from both).
// Without c the whole text is returned and s is left empty.
UString SplitAtChar(UChar c, UString& s);

}  // namespace quarn

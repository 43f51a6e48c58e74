// Character classes of document text (what word navigation and line breaking treat as space,
// punctuation or a break), the clean-up of text typed or pasted into a paragraph, and the search
// for paragraph breaks.
#pragma once

#include <cstdint>

#include "base/ustring.h"

namespace quarn {

// An optional hyphen: where a word may break. It takes no room and shows nothing inside a line; a
// line that breaks after it ends in a visible hyphen.
inline constexpr UChar kSoftHyphen = u'\u00AD';

enum TQuarnCharType : uint8_t {
  actInvalid,
  actAny,
  actWhitespace,
  actNotWhitespace,
  actBreak,
  actPunctuation,
  actNotPunctuation,
  actEndOfPara,
  actGraphic
};

bool CharIsPrintable(UChar C);
bool CharIsSpace(UChar C);
bool CharIsWhitespace(UChar C);
bool CharIsWhitespaceOrHardLB(UChar C);
bool CharIsPunctuation(UChar C);
bool CharIsBreakingChar(UChar C);
bool CharIsAlphaNum(UChar C);
TQuarnCharType CharacterType(UChar C);

int32_t WhitespacePos(UStringView S);
UString ValidateText(UStringView S);
int32_t ParaBreakPos(int32_t AStart, UStringView S, int32_t& ALen);
void FixupSmartQuotes(UString& S);

}  // namespace quarn

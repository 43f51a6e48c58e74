// Text set in symbol-encoded families. Documents store such characters either as plain bytes or
// in the private-use page U+F020..U+F0FF (the form word processors write for list bullets). The
// font catalog holds none of these families, so a run in one of them would show nothing where the
// document shows a bullet, an arrow or a Greek letter; the characters are drawn and measured as
// the Unicode characters the family shows instead.
#pragma once

#include <cstdint>

#include "base/ustring.h"

namespace quarn::os {

enum class TSymbolFamily : uint8_t { None, Symbol, Wingdings, Wingdings2, Webdings };

// The symbol encoding a family name stands for (case-insensitive); None for text families.
TSymbolFamily SymbolFamilyOf(UStringView AFamily);

// AText with every character the family encodes replaced by its Unicode equivalent; one beyond the
// Basic Multilingual Plane takes a surrogate pair, so the result can be longer than AText. Characters
// the table does not know, and all text of TSymbolFamily::None, are kept as they are.
UString MapSymbolText(TSymbolFamily AFamily, const UString& AText);
// AText mapped into AStorage (which it returns).
UStringView MapSymbolCharacters(TSymbolFamily AFamily, UStringView AText, UString& AStorage);
// The same without a copy for text families, which is nearly all text measured and drawn: AText
// itself for TSymbolFamily::None, else the mapped text, kept in AStorage.
inline UStringView MapSymbolText(TSymbolFamily AFamily, UStringView AText, UString& AStorage) {
  return AFamily == TSymbolFamily::None ? AText : MapSymbolCharacters(AFamily, AText, AStorage);
}

}  // namespace quarn::os

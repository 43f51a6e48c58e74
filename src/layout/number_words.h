// List counters in words ("Twenty-one", "Vingt et unième") and as ordinal numbers ("21st",
// "1er"), in the language of the numbered paragraph.
#pragma once

#include <cstdint>

#include "base/ustring.h"

namespace quarn {

// The languages list counters are written in; text in any other language counts in English.
enum TQuarnNumberLanguage : uint8_t {
  anlEnglish,
  anlFrench,
  anlGerman,
  anlSpanish,
  anlItalian,
  anlPortuguese,        // as written in Portugal
  anlBrazilPortuguese,  // as written in Brazil, and Portuguese of no region
  anlDutch,
  anlRussian
};

// English words reach below a million; the other languages' below ten thousand, past which a
// counter is written in digits.
inline constexpr int32_t QuarnMaxNumberWords = 999999;
inline constexpr int32_t QuarnMaxForeignNumberWords = 9999;

// The language of a language setting as files write it: a tag ("fr-FR", "de", "pt_BR"; letter
// case aside) or a numeric code of four hexadecimal digits ("040C").
TQuarnNumberLanguage QuarnNumberLanguage(UStringView ATag);

// ACounter in words, lower case (cardinal: "vingt et un"; ordinal: "vingt et unième"); false when
// the language has no words for it (below 1 or past its largest).
bool QuarnNumberWords(int32_t ACounter, TQuarnNumberLanguage ALanguage, bool AOrdinal, UString& AText);

// ACounter as an ordinal number in digits: "21st", "1er" and "2e", "21.", "21.º", "21º", "21e",
// "21-й".
UString QuarnOrdinalNumber(int32_t ACounter, TQuarnNumberLanguage ALanguage);

}  // namespace quarn

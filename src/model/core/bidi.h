// Bidirectional text for layout, which sees no font layer: the embedding levels of a row's text and
// the visual order of pieces of given levels, computed by the font layer's shaper (FriBidi).
#pragma once

#include <cstdint>
#include <vector>

#include "base/ustring.h"

namespace quarn {

// The paragraph direction the levels are computed for; aabdAuto takes it from the first strong
// character (left to right when there is none).
enum TQuarnBidiBase : uint8_t { aabdLeftToRight, aabdRightToLeft, aabdAuto };

// True when the text holds a right-to-left character or a direction control.
bool QuarnMayNeedBidi(UStringView AText);
// The level of every UTF-16 code unit of AText, taken as one paragraph of direction ABase; false
// (all levels 0) when a left-to-right text needs no reordering.
bool QuarnBidiLevels(UStringView AText, TQuarnBidiBase ABase, std::vector<uint8_t>& ALevels);
// The direction of a paragraph without a direction of its own: that of its first strong character
// (right to left for Hebrew or Arabic letters), left to right when there is none.
bool QuarnFirstStrongIsRTL(UStringView AText);
// Which of a run's fonts its text takes, by its first letter: none (no letter at all), the
// complex-script font (Hebrew, Arabic, the Indic scripts, Thai, ...), the East Asian font (Han,
// kana, Hangul, Bopomofo, Yi), or the others (the Latin font).
enum TQuarnScriptSlot : uint8_t { aassNone, aassOther, aassComplex, aassEastAsian };
TQuarnScriptSlot QuarnScriptSlotOf(UStringView AText);
// The logical index shown at each visual position for pieces of these levels, left to right.
std::vector<int32_t> QuarnVisualOrder(const std::vector<uint8_t>& ALevels);

}  // namespace quarn

// The smallest and the largest code unit of a UTF-16 text, read many units at a time where the
// machine can. Whether a text is all plain ASCII, or holds anything from some unit up (East Asian
// text, characters a font may lack), is asked of every word measured and every row drawn, and is
// decided by these two numbers in one pass.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ustring.h"

namespace quarn {

struct TUnitBounds {
  UChar Low = 0xFFFF, High = 0;  // as they stand for empty text
};

inline TUnitBounds UnitBounds(UStringView s) {
  TUnitBounds r;
#if defined(__SSE2__)
  if (s.size() >= 8) {
    // The lanes compare as signed numbers: with the top bit flipped their order is the units'.
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    __m128i low = _mm_set1_epi16(0x7FFF), high = _mm_set1_epi16(int16_t(0x8000));
    auto take = [&](const UChar* AFrom) {
      const __m128i units = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AFrom)), flip);
      low = _mm_min_epi16(low, units);
      high = _mm_max_epi16(high, units);
    };
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) take(s.data() + i);
    // The last few units once more with the ones before them, rather than one at a time.
    if (i < s.size()) take(s.data() + s.size() - 8);
    // The eight lanes folded onto the first: halves, quarters, then the last pair.
    low = _mm_min_epi16(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(1, 0, 3, 2)));
    high = _mm_max_epi16(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(1, 0, 3, 2)));
    low = _mm_min_epi16(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
    high = _mm_max_epi16(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(2, 3, 0, 1)));
    low = _mm_min_epi16(low, _mm_shufflelo_epi16(low, _MM_SHUFFLE(2, 3, 0, 1)));
    high = _mm_max_epi16(high, _mm_shufflelo_epi16(high, _MM_SHUFFLE(2, 3, 0, 1)));
    r.Low = UChar(_mm_extract_epi16(low, 0) ^ 0x8000);
    r.High = UChar(_mm_extract_epi16(high, 0) ^ 0x8000);
    return r;
  }
#endif
  for (const UChar c : s) {
    r.Low = std::min(r.Low, c);
    r.High = std::max(r.High, c);
  }
  return r;
}

// Whether every unit of s lies below ALimit. A short text (a word) is answered from all its units'
// bits together, which can only lie below the limit when each unit does: one operation a unit.
inline bool UnitsBelow(UStringView s, UChar ALimit) {
  if (s.size() < 8) {
    UChar bits = 0;
    for (const UChar c : s) bits |= c;
    if (bits < ALimit) return true;
  }
  return UnitBounds(s).High < ALimit;
}

}  // namespace quarn

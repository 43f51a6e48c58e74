// The smallest and largest unit of a text against a plain loop, for every length around the
// eight units read at once and every place the extreme can stand, including units from U+8000 up,
// which the many-at-once comparison takes as negative numbers.
#include "base/unit_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quarn {
namespace {

TEST(UnitBounds, MatchesAPlainLoopAtEveryLengthAndPosition) {
  const UChar extremes[] = {0x0000, 0x0001, 0x007F, 0x0080, 0x2E80, 0x7FFF, 0x8000, 0xD800, 0xFFFF};
  for (size_t length = 0; length <= 25; ++length) {
    for (size_t at = 0; at < std::max<size_t>(length, 1); ++at) {
      for (const UChar extreme : extremes) {
        UString text(length, u'm');
        if (length > 0) text[at] = extreme;
        UChar low = 0xFFFF, high = 0;
        for (const UChar c : text) {
          low = std::min(low, c);
          high = std::max(high, c);
        }
        const TUnitBounds b = UnitBounds(text);
        EXPECT_EQ(b.Low, low) << length << " " << at << " " << int(extreme);
        EXPECT_EQ(b.High, high) << length << " " << at << " " << int(extreme);
        EXPECT_EQ(UnitsBelow(text, 0x2E80), high < 0x2E80) << length << " " << at << " " << int(extreme);
      }
    }
  }
}

TEST(UnitBounds, UnitsBelowLooksAtEachUnitNotAtTheirBitsTogether) {
  // U+2000 and U+0E80 are each below U+2E80, their bits together are not.
  EXPECT_TRUE(UnitsBelow(u"\u2000\u0E80", 0x2E80));
  EXPECT_FALSE(UnitsBelow(u"ab\u2E80", 0x2E80));
  EXPECT_TRUE(UnitsBelow(u"", 1));
  EXPECT_EQ(UnitBounds(u"").Low, 0xFFFF);
  EXPECT_EQ(UnitBounds(u"").High, 0);
}

}  // namespace
}  // namespace quarn

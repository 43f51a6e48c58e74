// A run's text in 24 bytes: short text inside the object, longer text in a block of its own.
// Every operation must answer what a UString would, across the eleven-unit edge where the text
// changes form and when the text given is a part of the run's own.
#include <gtest/gtest.h>

#include <random>

#include "model/text/run_text.h"

namespace quarn {
namespace {

TEST(RunTextTest, AnswersAsAStringAcrossTheInlineEdge) {
  struct Case {
    const char16_t* Start;
    const char16_t* Appended;
    size_t Kept;
    const char16_t* Want;
  };
  const Case cases[] = {
      {u"", u"", 0, u""},
      {u"", u"abc", 3, u"abc"},
      {u"abcdefg", u"", 7, u"abcdefg"},
      {u"abcdefg", u"h", 8, u"abcdefgh"},
      {u"abcdefghijk", u"", 11, u"abcdefghijk"},           // eleven units stay inside
      {u"abcdefghijk", u"l", 12, u"abcdefghijkl"},         // the twelfth moves the text out
      {u"23,360.40", u"", 9, u"23,360.40"},                // an amount stays inside
      {u"abcd", u"efghijklmnop", 5, u"abcde"},             // cut back inside
      {u"abcdefghijklmn", u"opqr", 13, u"abcdefghijklm"},  // cut, still outside
      {u"abcdefghijklmn", u"", 11, u"abcdefghijk"},        // cut to the edge, back inside
      {u"abcdefghij", u"", 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Start));
    TQuarnRunText t;
    t = UStringView(c.Start);
    EXPECT_EQ(t.View(), UStringView(c.Start));
    t += UStringView(c.Appended);
    EXPECT_EQ(t.Str(), UString(c.Start) + c.Appended);
    t.Truncate(c.Kept);
    EXPECT_EQ(t.View(), UStringView(c.Want));
    const TQuarnRunText copy(t);
    EXPECT_EQ(copy.View(), t.View());
    EXPECT_EQ(copy.empty(), t.View().empty());
    if (!t.empty()) {
      EXPECT_EQ(t.front(), c.Want[0]);
      EXPECT_EQ(t.back(), t.View().back());
    }
  }
}

TEST(RunTextTest, TextTakenFromItselfStaysWhole) {
  TQuarnRunText t;
  t = UStringView(u"abcdefghijklmnopqrstuvwxyz");
  t = t.View().substr(2, 20);  // a part of its own block, moved to the front
  EXPECT_EQ(t.View(), u"cdefghijklmnopqrstuv");
  t += t.View();  // doubled from itself, the block growing on the way
  EXPECT_EQ(t.View(), u"cdefghijklmnopqrstuvcdefghijklmnopqrstuv");
  t = t.View().substr(1, 3);  // back inside from its own block
  EXPECT_EQ(t.View(), u"def");
  t += t.View();
  EXPECT_EQ(t.View(), u"defdef");
  const TQuarnRunText& same = t;
  t = same;
  EXPECT_EQ(t.View(), u"defdef");
}

// Random edits against a UString doing the same: the two never differ.
TEST(RunTextTest, RandomEditsMatchAString) {
  std::mt19937 rng(79);
  TQuarnRunText t;
  UString want;
  for (int step = 0; step < 20000; ++step) {
    const size_t n = rng() % 32;
    UString piece;
    for (size_t i = 0; i < n; ++i) piece += char16_t(u'a' + rng() % 26);
    switch (rng() % 4) {
      case 0:
        t = UStringView(piece);
        want = piece;
        break;
      case 1:
        t += piece;
        want += piece;
        break;
      case 2: {
        const size_t keep = want.empty() ? 0 : rng() % (want.size() + 2);
        t.Truncate(keep);
        if (keep < want.size()) want.resize(keep);
        break;
      }
      default:
        if (want.size() > 64) {
          t.clear();
          want.clear();
        }
        break;
    }
    ASSERT_EQ(t.View(), UStringView(want)) << "step " << step;
    ASSERT_EQ(t.size(), want.size());
  }
}

}  // namespace
}  // namespace quarn

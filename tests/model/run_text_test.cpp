// A run's text in one word: up to seven units below 256 (a byte each) or three wider units
// inside it, longer text in a block of its own in either form. Every operation must answer what
// a UString would, across both inline edges, when a wide unit arrives in narrow text, and when
// the text is cut back inside.
#include <gtest/gtest.h>

#include <random>

#include "model/text/run_text.h"

namespace quarn {
namespace {

// Every way of reading the text gives Want.
void ExpectText(const TQuarnRunText& ATextObj, const UString& AWant) {
  EXPECT_EQ(ATextObj.Str(), AWant);
  EXPECT_EQ(ATextObj.size(), AWant.size());
  EXPECT_EQ(ATextObj.empty(), AWant.empty());
  EXPECT_TRUE(ATextObj == AWant);
  for (size_t i = 0; i < AWant.size(); ++i) EXPECT_EQ(ATextObj[i], AWant[i]) << "unit " << i;
  UString buffer = u"left over from before";
  ATextObj.CopyTo(buffer);
  EXPECT_EQ(buffer, AWant);
}

TEST(RunTextTest, AnswersAsAStringAcrossBothInlineEdges) {
  struct Case {
    const char16_t* Start;
    const char16_t* Appended;
    size_t Kept;
    const char16_t* Want;
  };
  const Case cases[] = {
      {u"", u"", 0, u""},
      {u"", u"abc", 3, u"abc"},
      {u"abcdefg", u"", 7, u"abcdefg"},                            // seven bytes stay inside
      {u"abcdefg", u"h", 8, u"abcdefgh"},                          // the eighth moves the text out
      {u"23,360.40", u"", 9, u"23,360.40"},                        // an amount lies outside
      {u"abcd", u"efghijklmnop", 5, u"abcde"},                     // out, then cut back inside
      {u"abcdefghijklmn", u"opqr", 13, u"abcdefghijklm"},          // cut, still outside
      {u"abcdefghijklmn", u"", 7, u"abcdefg"},                     // cut to the edge, back inside
      {u"\u00e9t\u00e9 \u00ff", u"", 5, u"\u00e9t\u00e9 \u00ff"},  // units up to 255 are bytes
      {u"caf\u00e9 cr\u00e8me", u"", 11, u"caf\u00e9 cr\u00e8me"},
      {u"\u20ac", u"12", 3, u"\u20ac12"},                   // three wide units stay inside
      {u"\u20ac12", u"3", 4, u"\u20ac123"},                 // the fourth moves them out
      {u"\u0100bcdefgh", u"", 3, u"\u0100bc"},              // wide cut back inside
      {u"\u0100bcdefgh", u"", 7, u"\u0100bcdefg"},          // wide cut, still in its block
      {u"x\U0001F600y", u"", 4, u"x\U0001F600y"},           // a surrogate pair: wide
      {u"abcdef", u"\U0001F600", 8, u"abcdef\U0001F600"},   // narrow text meeting a pair
      {u"abcdefghij", u"\u2013", 11, u"abcdefghij\u2013"},  // narrow block meeting a dash
      {u"ab\u2013cdefghij", u"", 2, u"ab"},                 // the wide unit cut off: bytes again
      {u"abcdefghij", u"", 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(UString(c.Start) + u" + " + c.Appended));
    TQuarnRunText t;
    t = UStringView(c.Start);
    ExpectText(t, c.Start);
    t += UStringView(c.Appended);
    ExpectText(t, UString(c.Start) + c.Appended);
    t.Truncate(c.Kept);
    ExpectText(t, c.Want);
    const TQuarnRunText copy(t);
    ExpectText(copy, c.Want);
    TQuarnRunText assigned;
    assigned = UStringView(u"\u0101 something long to replace");
    assigned = t;
    ExpectText(assigned, c.Want);
    // Growing again from the cut text, through the other form.
    t += UStringView(u"\u0416 and more");
    ExpectText(t, UString(c.Want) + u"\u0416 and more");
  }
}

TEST(RunTextTest, PartsAreCutAsSubstrWouldCutThem) {
  for (const char16_t* text : {u"abc", u"abcdefghijkl", u"\u00e9\u20ac", u"\u20acabcdefghij"}) {
    const UString s(text);
    SCOPED_TRACE(Utf16ToUtf8(s));
    TQuarnRunText t;
    t = UStringView(s);
    for (size_t pos = 0; pos <= s.size() + 1; ++pos)
      for (size_t count : {size_t(0), size_t(1), size_t(3), SIZE_MAX}) {
        const UString want = pos >= s.size() ? UString() : s.substr(pos, count);
        EXPECT_EQ(t.Sub(pos, count), want) << pos << " " << count;
        UString into = u"old";
        t.CopyTo(pos, count, into);
        EXPECT_EQ(into, want);
      }
  }
}

TEST(RunTextTest, TextAppendedToItselfOrAssignedFromItselfStaysWhole) {
  for (const char16_t* text : {u"ab", u"abcdefghij", u"\u20ac", u"\u20acbcdefghij"}) {
    const UString s(text);
    TQuarnRunText t;
    t = UStringView(s);
    t += t;
    EXPECT_EQ(t.Str(), s + s);
    const TQuarnRunText& same = t;
    t = same;
    EXPECT_EQ(t.Str(), s + s);
  }
}

// Random edits against a UString doing the same, with units of both forms: the two never differ.
TEST(RunTextTest, RandomEditsMatchAString) {
  std::mt19937 rng(79);
  const char16_t alphabet[] = u"abcxyz \u00e9\u00ff\u0100\u20ac\xD83D\xDE00";
  TQuarnRunText t;
  TQuarnRunText other;
  UString want;
  for (int step = 0; step < 20000; ++step) {
    const size_t n = rng() % 24;
    // Mostly one form, now and then a wide unit among bytes.
    const size_t letters = rng() % 4 == 0 ? std::size(alphabet) - 1 : 7;
    UString piece;
    for (size_t i = 0; i < n; ++i) piece += alphabet[rng() % letters];
    switch (rng() % 5) {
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
      case 3:
        other = UStringView(piece);
        t += other;
        want += piece;
        break;
      default:
        if (want.size() > 64) {
          t.clear();
          want.clear();
        }
        break;
    }
    ASSERT_EQ(t.Str(), want) << "step " << step;
    ASSERT_EQ(t.size(), want.size());
    if (!want.empty()) {
      ASSERT_EQ(t.back(), want.back());
    }
  }
}

}  // namespace
}  // namespace quarn

// Character classes, paragraph breaks and the clean-up of document text.
#include <gtest/gtest.h>

#include "model/core/text_chars.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(UtilsChars, ClassesAndCharacterType) {
  struct Case {
    UChar c;
    bool white, whiteLB, punct, alnum;
    TQuarnCharType type;
  };
  const Case cases[] = {
      {u' ', true, true, true, false, actWhitespace},  // whitespace wins over punctuation
      {9, true, true, true, false, actWhitespace},
      {11, false, true, false, false, actAny},  // hard line break
      {13, false, false, false, false, actEndOfPara},
      {u'-', false, false, false, false, actBreak},
      {u'?', false, false, true, false, actPunctuation},
      {u'\\', false, false, true, false, actPunctuation},
      {u'$', false, false, false, false, actAny},
      {u'z', false, false, false, true, actAny},
      {u'7', false, false, false, true, actAny},
      {u'\u00E9', false, false, false, false, actAny},  // letters outside ASCII are not alphanumeric
      {u'\u3000', false, false, false, false, actAny},  // wide blanks are never whitespace
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.c));
    EXPECT_EQ(CharIsWhitespace(c.c), c.white);
    EXPECT_EQ(CharIsWhitespaceOrHardLB(c.c), c.whiteLB);
    EXPECT_EQ(CharIsPunctuation(c.c), c.punct);
    EXPECT_EQ(CharIsAlphaNum(c.c), c.alnum);
    EXPECT_EQ(CharacterType(c.c), c.type);
  }
  EXPECT_TRUE(CharIsSpace(u' '));
  EXPECT_FALSE(CharIsSpace(9));
  EXPECT_FALSE(CharIsPrintable(31));
  EXPECT_TRUE(CharIsPrintable(32));
}

TEST(UtilsStrings, ParaBreakPos) {
  struct Case {
    int32_t start;
    UString text;
    int32_t pos, len;
  };
  const Case cases[] = {
      {1, u"ab\r\ncd", 3, 2},  {1, u"ab\rcd", 3, 1},
      {1, u"ab\ncd", 3, 1},    {1, u"abcd", -1, 1},
      {4, u"ab\n\rcd", 3, 2},  // CR found after the start, its LF partner before it
      {1, u"ab\n\rx\r", 3, 2}, {1, u"\n", 1, 1},
      {1, u"a\nb\rc", 4, 1},  // a CR first, an LF only without one
      {3, u"a\nb\rc", 4, 1},   {0, u"\r\n", 1, 2},
      {3, u"ab", -1, 1},       {3, u"a\r\nb\r\nc", 5, 2},  // the pair before AStart is not the break
      {1, u"a\nb\nc", 2, 1},   {3, u"a\nb\nc", 4, 1},
      {2, u"a\r\nb", 2, 2},
  };
  for (const Case& c : cases) {
    int32_t len = 0;
    EXPECT_EQ(ParaBreakPos(c.start, c.text, len), c.pos) << S(c.text);
    EXPECT_EQ(len, c.len) << S(c.text);
  }
}

TEST(UtilsStrings, DocumentTextCleanUp) {
  EXPECT_EQ(WhitespacePos(u"ab\tc"), 3);
  EXPECT_EQ(WhitespacePos(u"abc"), -1);
  EXPECT_EQ(ValidateText(u"a\x07"
                         u"b\x0D\x0C\x13\x14\x15\x0E"
                         u"c\x09"),
            u"abc\x09");
  UString q = u"\u201Cquoted\u201D";
  FixupSmartQuotes(q);
  EXPECT_EQ(q, u"\u201Cquoted\"");
}

}  // namespace
}  // namespace quarn

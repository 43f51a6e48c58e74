#include "base/ustring.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(UStringHelpers, CopyClampsSilently) {
  struct Case {
    int32_t index, count;
    const char16_t* expected;
  } cases[] = {
      {1, 3, u"abc"},
      {2, 2, u"bc"},
      {0, 2, u"ab"},
      {-5, 2, u"ab"},
      {4, 10, u"def"},
      {6, 1, u"f"},
      {7, 1, u""},
      {3, 0, u""},
      {3, -1, u""},
      {1, INT32_MAX, u"abcdef"},
      {2, INT32_MAX, u"bcdef"},
      {INT32_MAX, 5, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Copy(u"abcdef", c.index, c.count), c.expected) << c.index << "," << c.count;
    EXPECT_EQ(Copy(std::string_view("abcdef"), c.index, c.count), Utf16ToUtf8(c.expected))
        << c.index << "," << c.count;
  }
  EXPECT_EQ(Copy(u"", 1, 1), u"");
}

TEST(UStringHelpers, PosAndPosEx) {
  EXPECT_EQ(Pos(u"b", u"abcabc"), 2);
  EXPECT_EQ(Pos(u"abc", u"abcabc"), 1);
  EXPECT_EQ(Pos(u"x", u"abc"), 0);
  EXPECT_EQ(Pos(u"", u"abc"), 0);
  EXPECT_EQ(Pos(u"abcd", u"abc"), 0);
  EXPECT_EQ(Pos(std::string_view("c"), std::string_view("abc")), 3);
  struct Case {
    int32_t offset, expected;
  } cases[] = {{1, 2}, {2, 2}, {3, 5}, {5, 5}, {6, 0}, {7, 0}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(PosEx(u"b", u"abcabc", c.offset), c.expected) << c.offset;
    EXPECT_EQ(PosEx(std::string_view("b"), std::string_view("abcabc"), c.offset), c.expected) << c.offset;
  }
}

TEST(UStringHelpers, DeleteIgnoresOutOfRange) {
  struct Case {
    int32_t index, count;
    const char16_t* expected;
  } cases[] = {{2, 2, u"adef"},    {1, 1, u"bcdef"},   {5, 100, u"abcd"},  {6, 1, u"abcde"},
               {7, 1, u"abcdef"},  {0, 2, u"abcdef"},  {-1, 3, u"abcdef"}, {2, 0, u"abcdef"},
               {2, -3, u"abcdef"}, {1, INT32_MAX, u""}};
  for (const Case& c : cases) {
    UString s = u"abcdef";
    Delete(s, c.index, c.count);
    EXPECT_EQ(s, c.expected) << c.index << "," << c.count;
    std::string s8 = "abcdef";
    Delete(s8, c.index, c.count);
    EXPECT_EQ(s8, Utf16ToUtf8(c.expected)) << c.index << "," << c.count;
  }
}

TEST(UStringHelpers, InsertClampsIndex) {
  struct Case {
    int32_t index;
    const char16_t* expected;
  } cases[] = {{1, u"XYabc"}, {2, u"aXYbc"}, {4, u"abcXY"}, {99, u"abcXY"}, {0, u"XYabc"}, {-7, u"XYabc"}};
  for (const Case& c : cases) {
    UString s = u"abc";
    Insert(u"XY", s, c.index);
    EXPECT_EQ(s, c.expected) << c.index;
    std::string s8 = "abc";
    Insert("XY", s8, c.index);
    EXPECT_EQ(s8, Utf16ToUtf8(c.expected)) << c.index;
  }
}

TEST(UStringHelpers, TrimRemovesControlCharactersAndBlanks) {
  EXPECT_EQ(Trim(u" \t\r\n ab c\x01 "), u"ab c");
  EXPECT_EQ(TrimLeft(u"  ab "), u"ab ");
  EXPECT_EQ(TrimRight(u"  ab \n"), u"  ab");
  EXPECT_EQ(Trim(u"   "), u"");
  EXPECT_EQ(Trim(u""), u"");
  // A no-break space is no blank in the classic sense.
  EXPECT_EQ(Trim(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");
  EXPECT_EQ(Trim(std::string_view("\t x y \n")), "x y");
  // Bytes above 0x7F are not blanks even though char is signed.
  EXPECT_EQ(Trim(std::string_view("\xC3\xA9 ")), "\xC3\xA9");
}

TEST(UStringHelpers, CaseMappingKeepsLengths) {
  struct Case {
    const char16_t *in, *upper, *lower;
  } cases[] = {
      {u"abcXYZ019", u"ABCXYZ019", u"abcxyz019"},
      {u"\u00E4\u00F6\u00FC\u00C4", u"\u00C4\u00D6\u00DC\u00C4", u"\u00E4\u00F6\u00FC\u00E4"},
      // German sharp s has no single-character upper case: it stays.
      {u"stra\u00DFe", u"STRA\u00DFE", u"stra\u00DFe"},
      {u"\u0391\u03B2\u0393", u"\u0391\u0392\u0393", u"\u03B1\u03B2\u03B3"},
      {u"\u0436\u0416", u"\u0416\u0416", u"\u0436\u0436"},
      {u"\uFB01", u"\uFB01", u"\uFB01"},  // the fi ligature would grow under full mapping
      {u"\U0001F600x", u"\U0001F600X", u"\U0001F600x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperCase(c.in), c.upper);
    EXPECT_EQ(LowerCase(c.in), c.lower);
    EXPECT_EQ(UpperCase(c.in).size(), UString(c.in).size());
  }
  EXPECT_EQ(UpperCase(std::string_view("ab\xC3\xA4")), "AB\xC3\xA4");
  EXPECT_EQ(LowerCase(std::string_view("AB\xC3\x84")), "ab\xC3\x84");
  EXPECT_EQ(UpCase(u'\u00E9'), u'\u00C9');
  EXPECT_EQ(LoCase(u'Z'), u'z');
}

TEST(UStringHelpers, ComparisonsAndReplace) {
  EXPECT_TRUE(SameText(u"Stra\u00C4e", u"stra\u00E4E"));
  EXPECT_FALSE(SameText(u"abc", u"abcd"));
  EXPECT_LT(CompareText(u"apple", u"Banana"), 0);
  EXPECT_GT(CompareText(u"abd", u"ABC"), 0);
  EXPECT_EQ(CompareText(u"ABC", u"abc"), 0);
  EXPECT_LT(CompareText(u"ab", u"abc"), 0);
  EXPECT_LT(CompareStr(u"B", u"a"), 0);
  EXPECT_EQ(CompareStr(u"a", u"a"), 0);
  EXPECT_TRUE(StartsText(u"HEL", u"hello"));
  EXPECT_FALSE(StartsText(u"hello!", u"hello"));
  EXPECT_TRUE(EndsText(u"LO", u"hello"));
  EXPECT_EQ(StringReplace(u"a-b-c", u"-", u"+"), u"a+b+c");
  EXPECT_EQ(StringReplace(u"a-b-c", u"-", u"", false), u"ab-c");
  EXPECT_EQ(StringReplace(u"aXbxc", u"x", u"_", true, true), u"a_b_c");
  EXPECT_EQ(StringReplace(u"aaa", u"aa", u"a"), u"aa");
  EXPECT_EQ(StringReplace(u"abc", u"", u"z"), u"abc");
  EXPECT_EQ(StringOfChar(u'-', 3), u"---");
  EXPECT_EQ(StringOfChar(u'-', -1), u"");
}

TEST(UStringEncoding, Utf8RoundTrip) {
  const char16_t* samples[] = {u"", u"plain", u"Gr\u00FC\u00DFe", u"\u20AC\u4E2D\u6587",
                               u"\U0001F600 \U00010348"};
  for (const char16_t* s : samples) EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(s)), s);
  EXPECT_EQ(Utf16ToUtf8(u"\u20AC"), "\xE2\x82\xAC");
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(UStringEncoding, InvalidInputBecomesReplacementCharacter) {
  struct Case {
    std::string_view in;
    const char16_t* expected;
  } cases[] = {
      {"a\x80"
       "b",
       u"a\uFFFDb"},                    // stray continuation byte
      {"a\xC3", u"a\uFFFD"},            // truncated at the end
      {"\xE2\x82", u"\uFFFD"},          // truncated three-byte sequence
      {"\xE2\x82x", u"\uFFFDx"},        // broken sequence keeps the next character
      {"\xC0\xAF", u"\uFFFD"},          // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD"},      // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},  // above U+10FFFF
      {"\xFF\xFE", u"\uFFFD\uFFFD"},    // bytes that never occur
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.expected) << testing::PrintToString(c.in);
  // NUL is a character like any other.
  EXPECT_EQ(Utf8ToUtf16(std::string_view("a\0b", 3)), UString(u"a\0b", 3));
  // Lone surrogates cannot be written as UTF-8.
  EXPECT_EQ(Utf16ToUtf8(UString{u'a', 0xD800, u'b'}),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Utf16ToUtf8(UString{0xDC00}), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(UString{0xD83D}), "\xEF\xBF\xBD");
  EXPECT_EQ(Latin1ToUtf16("\xE9\xFF"), u"\u00E9\u00FF");
}

TEST(UStringNumbers, StrToIntForms) {
  struct Case {
    const char16_t* in;
    bool ok;
    int32_t value;
  } cases[] = {
      {u"0", true, 0},
      {u"42", true, 42},
      {u"-17", true, -17},
      {u"+5", true, 5},
      {u"  12", true, 12},
      {u"$FF", true, 255},
      {u"0x1a", true, 26},
      {u"-$10", true, -16},
      {u"2147483647", true, INT32_MAX},
      {u"-2147483648", true, INT32_MIN},
      {u"2147483648", false, 0},
      {u"", false, 0},
      {u"-", false, 0},
      {u"12a", false, 0},
      {u"1 2", false, 0},
      {u"0x", false, 0},
      {u"1.5", false, 0},
      {u"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = -999;
    EXPECT_EQ(TryStrToInt(c.in, v), c.ok) << testing::PrintToString(UString(c.in));
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
    EXPECT_EQ(StrToIntDef(c.in, -1), c.ok ? c.value : -1);
  }
  int64_t big;
  EXPECT_TRUE(TryStrToInt64(u"-9223372036854775808", big));
  EXPECT_EQ(big, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64(u"9223372036854775808", big));
  EXPECT_EQ(StrToInt64Def(u"x", 7), 7);
}

TEST(UStringNumbers, StrToIntRaisesConvertError) {
  try {
    StrToInt(u"12x");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'12x' is not a valid integer value");
    EXPECT_STREQ(e.what(), "'12x' is not a valid integer value");
  }
}

TEST(UStringNumbers, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-123), u"-123");
  EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
  EXPECT_EQ(IntToStr8(987654321012), "987654321012");
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(0x1234ABCD, 2), u"1234ABCD");
  EXPECT_EQ(IntToHex(0, 0), u"0");
  EXPECT_EQ(IntToHex(UINT64_MAX, 1), u"FFFFFFFFFFFFFFFF");
}

}  // namespace
}  // namespace quarn

TEST(Utf8Validity, WellFormedOnly) {
  EXPECT_TRUE(quarn::IsValidUtf8(""));
  EXPECT_TRUE(quarn::IsValidUtf8("caf\xC3\xA9 \xF0\x9D\x84\x9E"));
  for (const char* bad : {"caf\xE9", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
    EXPECT_FALSE(quarn::IsValidUtf8(bad)) << bad;
}

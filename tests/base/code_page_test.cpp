#include "base/code_page.h"

#include <gtest/gtest.h>

#include "base/format_settings.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(CodePage, Windows1252IsTheDefault) {
  EXPECT_EQ(CodePageToUtf16("\x80\x93\x94\xE9\xFF"), u"\u20AC\u201C\u201D\u00E9\u00FF");
  EXPECT_EQ(CodePageToUtf16("\x80", 1252), u"\u20AC");
  // Undefined positions of the page keep their byte value, as the platform does.
  EXPECT_EQ(CodePageToUtf16("\x81\x8D", 1252), u"\u0081\u008D");
  EXPECT_EQ(Utf16ToCodePage(u"\u20AC\u00E9", 0), "\x80\xE9");
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(Utf16ToCodePage(u"a\u4E2Db", 1252), "a?b");
  EXPECT_EQ(Utf16ToCodePage(u"\U0001F600", 1252), "?");  // one character, one mark
  EXPECT_EQ(Utf16ToCodePage(UString{u'x', 0xD800}, 1252), "x?");
  EXPECT_EQ(Utf16ToCodePage(u"\u0101", 1252), "?");  // no best-fit guessing
  EXPECT_EQ(Utf16ToCodePage(u"\u20AC\U0001F600", 28591), "??");
}

TEST(CodePage, PagesRoundTrip) {
  struct Case {
    int page;
    const char16_t* text;
    std::string_view bytes;
  } cases[] = {
      {1250, u"\u0141\u00F3d\u017A",
       "\xA3\xF3"
       "d\x9F"},
      {1251, u"\u041F\u0440\u0438", "\xCF\xF0\xE8"},
      {1253, u"\u03A9", "\xD9"},
      {932, u"\u65E5\u672C", "\x93\xFA\x96\x7B"},
      {936, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
      {949, u"\uD55C", "\xC7\xD1"},
      {950, u"\u4E2D", "\xA4\xA4"},
      {437, u"\u00C7\u2591", "\x80\xB0"},
      {850, u"\u00C7", "\x80"},
      {10000, u"\u00C4\u2020", "\x80\xA0"},
      {28591, u"\u00E9\u0080", "\xE9\x80"},
      {65001, u"\u20AC", "\xE2\x82\xAC"},
      {1200, u"A\u20AC", std::string_view("A\0\xAC\x20", 4)},
      {1201, u"A\u20AC", std::string_view("\0A\x20\xAC", 4)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(IsCodePageSupported(c.page)) << c.page;
    EXPECT_EQ(CodePageToUtf16(c.bytes, c.page), c.text) << c.page;
    EXPECT_EQ(Utf16ToCodePage(c.text, c.page), c.bytes) << c.page;
  }
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters) {
  // A lead byte of Shift-JIS with nothing after it.
  EXPECT_EQ(CodePageToUtf16("a\x93", 932), u"a\uFFFD");
  EXPECT_EQ(CodePageToUtf16("\xC3", 65001), u"\uFFFD");
  EXPECT_EQ(CodePageToUtf16(std::string_view("A\0B", 3), 1200), u"A\uFFFD");  // odd trailing byte of UTF-16
  EXPECT_EQ(CodePageToUtf16(std::string_view("\x00\xD8", 2), 1200), u"\uFFFD");  // lone surrogate
}

TEST(CodePage, UnknownPagesFallBackToTheDefault) {
  EXPECT_FALSE(IsCodePageSupported(12345));
  EXPECT_FALSE(IsCodePageSupported(-1));
  EXPECT_TRUE(IsCodePageSupported(0));
  EXPECT_EQ(CodePageToUtf16("\x80", 12345), u"\u20AC");
  EXPECT_EQ(Utf16ToCodePage(u"\u20AC", 12345), "\x80");
  FormatSettings saved = DefaultFormatSettings();
  FormatSettings cyr = saved;
  cyr.AnsiCodePage = 1251;
  SetDefaultFormatSettings(cyr);
  EXPECT_EQ(CodePageToUtf16("\xC0"), u"\u0410");
  EXPECT_EQ(CodePageToUtf16("\xC0", 999), u"\u0410");
  SetDefaultFormatSettings(saved);
}

TEST(CodePage, LargeInputIsConvertedWhole) {
  std::string bytes(200000, '\xE9');
  UString text = CodePageToUtf16(bytes, 1252);
  ASSERT_EQ(text.size(), bytes.size());
  EXPECT_EQ(text.back(), u'\u00E9');
  EXPECT_EQ(Utf16ToCodePage(text, 1252), bytes);
  std::string sjis;
  for (int i = 0; i < 50000; ++i) sjis += "\x93\xFA";
  EXPECT_EQ(CodePageToUtf16(sjis, 932), UString(50000, u'\u65E5'));
}

}  // namespace
}  // namespace quarn

#include "base/text_reader.h"

#include <gtest/gtest.h>

#include "base/streams.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(TextReader, DetectsEachByteOrderMark) {
  struct Case {
    std::string_view bytes;
    TTextEncoding encoding;
    int length;
  } cases[] = {
      {"\xEF\xBB\xBFx", teUTF8, 3},  {"\xFF\xFEx\0", teUTF16LE, 2},
      {"\xFE\xFF\0x", teUTF16BE, 2}, {"\xEF\xBB", teAnsi, 0},  // a cut-off mark is no mark
      {"\xFF", teAnsi, 0},           {"", teAnsi, 0},
      {"plain", teAnsi, 0},
  };
  for (const Case& c : cases) {
    int len = -1;
    EXPECT_EQ(DetectBOM(c.bytes, len), c.encoding) << testing::PrintToString(c.bytes);
    EXPECT_EQ(len, c.length);
  }
}

TEST(TextReader, DecodeTextByMarkOrDefault) {
  struct Case {
    std::string_view bytes;
    TTextEncoding def;
    const char16_t* expected;
  } cases[] = {
      {"\xEF\xBB\xBF\xE2\x82\xAC", teAnsi, u"\u20AC"},  // mark wins over the default
      {std::string_view("\xFF\xFE\xAC\x20", 4), teUTF8, u"\u20AC"},
      {std::string_view("\xFE\xFF\x20\xAC", 4), teAnsi, u"\u20AC"},
      {"\x80", teAnsi, u"\u20AC"},  // the default ANSI page
      {"\xE2\x82\xAC", teUTF8, u"\u20AC"},
      {"\xE2\x82", teUTF8, u"\uFFFD"},  // truncated UTF-8
      {"\xEF\xBB\xBF"
       "a\xC3",
       teAnsi, u"a\uFFFD"},  // truncated after a mark
      {std::string_view("\xFF\xFE"
                        "a\0b",
                        5),
       teAnsi, u"a\uFFFD"},  // odd UTF-16 byte
      {std::string_view("a\0", 2), teUTF16LE, u"a"},
      {std::string_view("\0a", 2), teUTF16BE, u"a"},
      {"\xEF\xBB\xBF", teAnsi, u""},  // only a mark
      {"", teUTF8, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeText(c.bytes, c.def), c.expected) << testing::PrintToString(c.bytes);
  EXPECT_EQ(DecodeText("\xC0", teAnsi, 1251), u"\u0410");
}

TEST(TextReader, EncodeTextWritesMarksForUtfOnly) {
  EXPECT_EQ(EncodeText(u"\u20AC", teUTF8, true), "\xEF\xBB\xBF\xE2\x82\xAC");
  EXPECT_EQ(EncodeText(u"\u20AC", teUTF8, false), "\xE2\x82\xAC");
  EXPECT_EQ(EncodeText(u"A", teUTF16LE, true), std::string("\xFF\xFE"
                                                           "A\0",
                                                           4));
  EXPECT_EQ(EncodeText(u"A", teUTF16BE, true), std::string("\xFE\xFF\0A", 4));
  EXPECT_EQ(EncodeText(u"\u20AC", teAnsi, true), "\x80");
  for (TTextEncoding e : {teUTF8, teUTF16LE, teUTF16BE})
    EXPECT_EQ(DecodeText(EncodeText(u"x\U0001F600y", e, true)), u"x\U0001F600y");
}

TEST(TextReader, SplitLinesAtEveryKindOfBreak) {
  using V = std::vector<UString>;
  EXPECT_EQ(SplitLines(u""), V{});
  EXPECT_EQ(SplitLines(u"a"), V{u"a"});
  EXPECT_EQ(SplitLines(u"a\n"), V{u"a"});
  EXPECT_EQ(SplitLines(u"a\r\nb\rc\nd"), (V{u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(SplitLines(u"a\n\nb\r\n"), (V{u"a", u"", u"b"}));
  EXPECT_EQ(SplitLines(u"\n"), V{u""});
  EXPECT_EQ(SplitLines(u"\r\r\n"), (V{u"", u""}));
  EXPECT_EQ(SplitLines(u"a\n\r"), (V{u"a", u""}));  // LF CR is two breaks
}

TEST(TextReader, StreamReaderReadsLinesFromThePosition) {
  TBytesStream s(
      std::string_view("skip\xFF\xFE"
                       "a\0\r\0\n\0b\0\n\0",
                       14));
  s.SetPosition(4);
  TStreamReader r(s, teAnsi);
  EXPECT_EQ(r.CurrentEncoding(), teUTF16LE);
  EXPECT_FALSE(r.EndOfStream());
  EXPECT_EQ(r.ReadLine(), u"a");
  EXPECT_EQ(r.ReadLine(), u"b");
  EXPECT_TRUE(r.EndOfStream());
  EXPECT_EQ(r.ReadLine(), u"");
  EXPECT_EQ(r.ReadToEnd(), u"");
}

TEST(TextReader, StreamReaderEdgeCases) {
  TBytesStream empty("");
  TStreamReader r1(empty, teUTF8);
  EXPECT_TRUE(r1.EndOfStream());
  EXPECT_EQ(r1.CurrentEncoding(), teUTF8);
  EXPECT_EQ(r1.ReadLine(), u"");

  TBytesStream s("one\rtwo\r\nthree");
  TStreamReader r2(s, teUTF8);
  EXPECT_EQ(r2.ReadLine(), u"one");
  EXPECT_EQ(r2.ReadToEnd(), u"two\r\nthree");
  EXPECT_TRUE(r2.EndOfStream());

  TBytesStream blank("\n\n");
  TStreamReader r3(blank, teUTF8);
  EXPECT_EQ(r3.ReadLine(), u"");
  EXPECT_FALSE(r3.EndOfStream());
  EXPECT_EQ(r3.ReadLine(), u"");
  EXPECT_TRUE(r3.EndOfStream());
}

}  // namespace
}  // namespace quarn

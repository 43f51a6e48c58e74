// Positions, splitting, choosing, tagged and fixed-width text, UTF-8 in wide strings.
#include <gtest/gtest.h>

#include <chrono>

#include "support/cpu_clock.h"
#include "base/char_pos.h"
#include "base/string_list.h"
#include "base/text_utils.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(UtilsStrings, Positions) {
  EXPECT_EQ(CPos(u'b', u"abcb"), 2);
  EXPECT_EQ(CPos(u'x', u"abc"), -1);
  EXPECT_EQ(CPos(3, u'b', u"abcb"), 4);
  EXPECT_EQ(CPos(5, u'b', u"abcb"), -1);  // start past the end
  EXPECT_EQ(CPos(0, u'a', u"abc"), 1);
  UChar found = 0;
  EXPECT_EQ(CPos(u";,", u"ab,c;d", found), 3);
  EXPECT_EQ(found, u',');
  EXPECT_EQ(CPos(u";,", u"abc", found), -1);
  EXPECT_EQ(RCPos(u'b', u"abcb"), 4);
  EXPECT_EQ(RCPos(u'b', u""), -1);
  EXPECT_EQ(CPosExclQuoted(u' ', u"\"b c\" d"), 6);
  EXPECT_EQ(CPosExclQuoted(u' ', u"'b \" c' d"), 5);  // the two quote kinds are not told apart
  EXPECT_EQ(CPosExclQuoted(u'"', u"ab\"c\""), 3);     // a quote searched for is found where it opens
  EXPECT_EQ(CountChars(u'a', u"banana"), 3);
  EXPECT_TRUE(LeftText(u"ab", u"abc"));
  EXPECT_FALSE(LeftText(u"AB", u"abc"));
  EXPECT_TRUE(StartsText(u"AB", u"abc"));
  EXPECT_FALSE(StartsText(u"abcd", u"abc"));
}

TEST(UtilsStrings, Splitting) {
  UString s = u"a,b,c";
  EXPECT_EQ(SplitAtChar(u',', s), u"a");
  EXPECT_EQ(s, u"b,c");
  s = u"abc";
  EXPECT_EQ(SplitAtChar(u',', s), u"abc");
  EXPECT_EQ(s, u"");

  UChar found = 0;
  s = u"key=value;rest";
  EXPECT_EQ(SplitAtChar(u";=", s, found), u"key");
  EXPECT_EQ(found, u'=');
  EXPECT_EQ(s, u"value;rest");

  s = u"\"a b\" c";
  EXPECT_EQ(SplitAtCharExclQuoted(u' ', s), u"\"a b\"");
  EXPECT_EQ(s, u"c");

  s = u"xx(inner)tail";
  EXPECT_EQ(SplitAtChars(u'(', u')', s), u"inner");
  EXPECT_EQ(s, u"tail");
  s = u"xx)(no)";
  EXPECT_EQ(SplitAtChars(u'(', u')', s), u"xx)(no)");
  EXPECT_EQ(s, u"");
  s = u"say \"hi\" now";
  EXPECT_EQ(SplitAtChars(u'"', u'"', s), u"hi");
  EXPECT_EQ(s, u" now");
  s = u"(open";
  EXPECT_EQ(SplitAtChars(u'(', u')', s), u"(open");
}

TEST(UtilsStrings, SmallTransforms) {
  struct Case {
    UString in, quotesStripped;
  };
  for (const Case& c : {Case{u"\"ab\"", u"ab"}, Case{u"'ab'", u"ab"}, Case{u"\"ab'", u"\"ab'"},
                        Case{u"\"", u"\""}, Case{u"\"\"", u""}}) {
    UString s = c.in;
    StripQuotes(s);
    EXPECT_EQ(s, c.quotesStripped) << S(c.in);
  }
  EXPECT_EQ(AsciiUppercase("ab\xC3\xA9z1"), "AB\xC3\xA9Z1");
  EXPECT_EQ(MakeIndent(3), u"      ");
  EXPECT_EQ(MakeIndent(0), u"");
  EXPECT_EQ(TitleCase(u"hELLO wORLD  x"), u"Hello World  X");
  EXPECT_EQ(TitleCase(u""), u"");
  UString r = u"a-b-c";
  ReplaceChar(r, u'-', u'+');
  EXPECT_EQ(r, u"a+b+c");
}

TEST(UtilsStrings, ChooseAndChoiceIC) {
  EXPECT_EQ(Choose(u"b", {u"a", u"b"}), 1);
  EXPECT_EQ(Choose(u"zzz", {u"a", u"b"}), 0);  // absent counts as the default row
  EXPECT_EQ(ChoiceIC(u"B", {u"a", u"b"}), 1);
  EXPECT_EQ(ChoiceIC(u"zzz", {u"a", u"b"}), -1);
}

TEST(UtilsStrings, ExtractTaggedTextKeepsOrDeletesContent) {
  UString text = u"pre<b class=x>bold</b>post";
  UString tag, attrs, content;
  int32_t pos = 0;
  ASSERT_TRUE(ExtractTaggedText(text, u"<", u">", tag, attrs, content, pos, false));
  EXPECT_EQ(tag, u"b");
  EXPECT_EQ(attrs, u"class=x");
  EXPECT_EQ(content, u"bold");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(text, u"preboldpost");

  text = u"pre<i>it</i>post";
  ASSERT_TRUE(ExtractTaggedText(text, u"<", u">", tag, attrs, content, pos, true));
  EXPECT_EQ(text, u"prepost");
  EXPECT_EQ(content, u"it");

  text = u"<open>no close";
  ASSERT_TRUE(ExtractTaggedText(text, u"<", u">", tag, attrs, content, pos, true));
  EXPECT_EQ(tag, u"open");
  EXPECT_EQ(content, u"");
  EXPECT_EQ(text, u"no close");

  text = u"a>b<c";  // close before open
  EXPECT_FALSE(ExtractTaggedText(text, u"<", u">", tag, attrs, content, pos, true));
  EXPECT_EQ(text, u"a>b<c");
}

TEST(UtilsStrings, ExtractTaggedTextWithBefore) {
  UString text = u"head[b]body[/b]tail", before, tag, attrs, content;
  ASSERT_TRUE(ExtractTaggedText(text, before, u"[", u"]", tag, attrs, content));
  // The closing tag is always written with angle brackets, so none is found here.
  EXPECT_EQ(before, u"head");
  EXPECT_EQ(text, u"");

  text = u"head<b>body</b>tail";
  ASSERT_TRUE(ExtractTaggedText(text, before, u"<", u">", tag, attrs, content));
  EXPECT_EQ(before, u"head");
  EXPECT_EQ(content, u"body");
  EXPECT_EQ(text, u"tail");

  text = u"no tags";
  EXPECT_TRUE(ExtractTaggedText(text, before, u"<", u">", tag, attrs, content));
  EXPECT_EQ(before, u"no tags");
  EXPECT_EQ(text, u"");
  text.clear();
  EXPECT_FALSE(ExtractTaggedText(text, before, u"<", u">", tag, attrs, content));
}

// The cursor form agrees with the in-out form tag by tag, and walks a long text once.
TEST(UtilsStrings, ExtractTaggedTextAtAgreesAndWalksALongTextOnce) {
  const UString sample = u"a<b x=1>bold</b> c <i>it</i><u>open";
  UString inout = sample, before, tag, attrs, content;
  size_t from = 0;
  UString before2, tag2, attrs2, content2;
  for (int step = 0; step < 6; ++step) {
    bool a = ExtractTaggedText(inout, before, u"<", u">", tag, attrs, content);
    bool b = ExtractTaggedTextAt(sample, from, before2, u"<", u">", tag2, attrs2, content2);
    ASSERT_EQ(a, b) << step;
    EXPECT_EQ(before, before2) << step;
    EXPECT_EQ(tag, tag2) << step;
    EXPECT_EQ(attrs, attrs2) << step;
    EXPECT_EQ(content, content2) << step;
    EXPECT_EQ(inout, UStringView(sample).substr(from)) << step;
  }
  EXPECT_EQ(from, sample.size());

  UString text;
  const int tags = 200000;
  for (int i = 0; i < tags; ++i) text += u"plain <b class=x>bold</b> ";
  auto start = quarn::test::CpuClock::now();
  from = 0;
  int found = 0;
  while (ExtractTaggedTextAt(text, from, before, u"<", u">", tag, attrs, content))
    if (!tag.empty()) ++found;
  EXPECT_EQ(found, tags);
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(20));
}

TEST(UtilsStrings, FixupFixedWidthText) {
  TStringList src, dest;
  for (const char16_t* l : {u"The quick", u"brown  fox", u"", u"second ", u" ", u"para", u"", u"", u"last"})
    src.Add(l);
  FixupFixedWidthText(src, dest);
  ASSERT_EQ(dest.Count(), 4);
  EXPECT_EQ(dest[0], u"The quick brown fox");
  EXPECT_EQ(dest[1], u"second para");  // ends with a blank: no extra one; a lone blank adds none
  EXPECT_EQ(dest[2], u"");
  EXPECT_EQ(dest[3], u"last");
}

TEST(UtilsStrings, Utf8InWideStrings) {
  UString encoded = QuarnUTF8Encode(u"a\u00E9\u20AC");
  EXPECT_EQ(encoded, (UString{u'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
  EXPECT_EQ(QuarnUTF8Decode(encoded), u"a\u00E9\u20AC");
  EXPECT_EQ(QuarnUTF8Decode(UString{u'x', 0xC3}), u"x\uFFFD");  // truncated sequence
}

}  // namespace
}  // namespace quarn

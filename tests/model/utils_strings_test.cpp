// Character classes and string helpers of the shared utilities.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/core/quarn_utils.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Checks helpers that classify characters, search, split and rewrite UTF-16 strings, pull tagged
// text apart and find files by mask. The position functions count from 1 and give -1 when nothing
// is found, while the table lookups count from 0. The splitting functions consume their argument:
// they return one piece and leave the remainder in the string, so a call can follow on the result
// of the one before. The file search runs on a small directory tree that its fixture creates
// before the test and removes afterwards.
TEST(UtilsChars, ClassesAndCharacterType) {
  struct Case {
    UChar c;
    bool white, whiteLB, punct, alnum;
    TQuarnCharType type;
  };
  // The type does not simply follow from the four predicates. Code 13 and '-' fail all of them yet
  // have types of their own, while 11 passes one and is still actAny.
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
    // Adds the character code to the failure message, as the checks below would not say which row
    // they belong to.
    SCOPED_TRACE(int(c.c));
    EXPECT_EQ(CharIsWhitespace(c.c), c.white);
    EXPECT_EQ(CharIsWhitespaceOrHardLB(c.c), c.whiteLB);
    EXPECT_EQ(CharIsPunctuation(c.c), c.punct);
    EXPECT_EQ(CharIsAlphaNum(c.c), c.alnum);
    EXPECT_EQ(CharacterType(c.c), c.type);
  }
  EXPECT_TRUE(CharIsSpace(u' '));
  // CharIsSpace is narrower than CharIsWhitespace, which accepts the tab.
  EXPECT_FALSE(CharIsSpace(9));
  EXPECT_FALSE(CharIsPrintable(31));
  EXPECT_TRUE(CharIsPrintable(32));
}

TEST(UtilsStrings, Positions) {
  EXPECT_EQ(CPos(u'b', u"abcb"), 2);
  EXPECT_EQ(CPos(u'x', u"abc"), -1);
  // The search starts at position 3, so the 'b' at 2 is passed over and the one at 4 is found.
  EXPECT_EQ(CPos(3, u'b', u"abcb"), 4);
  EXPECT_EQ(CPos(5, u'b', u"abcb"), -1);  // start past the end
  EXPECT_EQ(CPos(0, u'a', u"abc"), 1);
  UChar found = 0;
  // The earliest match in the text wins, not the first character of the set: ',' stands at 3,
  // before ';' at 5.
  EXPECT_EQ(CPos(u";,", u"ab,c;d", found), 3);
  EXPECT_EQ(found, u',');
  EXPECT_EQ(CPos(u";,", u"abc", found), -1);
  EXPECT_EQ(RCPos(u'b', u"abcb"), 4);
  EXPECT_EQ(RCPos(u'b', u""), -1);
  // The blank at 3 lies between the quotes and is skipped, so the one at 6 is returned.
  EXPECT_EQ(CPosExclQuoted(u' ', u"\"b c\" d"), 6);
  // The double quote at 4 closes what the single quote at 1 opened, which puts the blank at 5
  // outside.
  EXPECT_EQ(CPosExclQuoted(u' ', u"'b \" c' d"), 5);  // the two quote kinds are not told apart
  EXPECT_EQ(CPosExclQuoted(u'"', u"ab\"c\""), 3);     // a quote searched for is found where it opens
  EXPECT_EQ(CountChars(u'a', u"banana"), 3);
  EXPECT_EQ(WhitespacePos(u"ab\tc"), 3);
  EXPECT_EQ(WhitespacePos(u"abc"), -1);
  EXPECT_TRUE(LeftText(u"ab", u"abc"));
  EXPECT_FALSE(LeftText(u"AB", u"abc"));
  EXPECT_TRUE(LeftTextIC(u"AB", u"abc"));
  // A prefix longer than the text is a plain mismatch.
  EXPECT_FALSE(LeftTextIC(u"abcd", u"abc"));
}

TEST(UtilsStrings, Splitting) {
  UString s = u"a,b,c";
  EXPECT_EQ(SplitAtChar(u',', s), u"a");
  EXPECT_EQ(s, u"b,c");
  s = u"abc";
  // Without a separator the whole text is returned and the source emptied, so a loop that splits
  // until nothing is left comes to an end.
  EXPECT_EQ(SplitAtChar(u',', s), u"abc");
  EXPECT_EQ(s, u"");

  UChar found = 0;
  s = u"key=value;rest";
  EXPECT_EQ(SplitAtChar(u";=", s, found), u"key");
  EXPECT_EQ(found, u'=');
  EXPECT_EQ(s, u"value;rest");

  s = u"\"a b\" c";
  // The quotes stay in the returned piece, and the blank that ended it is dropped.
  EXPECT_EQ(SplitAtCharExclQuoted(u' ', s), u"\"a b\"");
  EXPECT_EQ(s, u"c");

  s = u"xx(inner)tail";
  // The text ahead of the opening character is lost: "xx" is neither returned nor left in s.
  EXPECT_EQ(SplitAtChars(u'(', u')', s), u"inner");
  EXPECT_EQ(s, u"tail");
  s = u"xx)(no)";
  // The first ')' at 3 comes before the '(' at 4, so no pair is taken although "(no)" follows, and
  // the whole text comes back.
  EXPECT_EQ(SplitAtChars(u'(', u')', s), u"xx)(no)");
  EXPECT_EQ(s, u"");
  s = u"say \"hi\" now";
  // With the same character on both sides, the closing one must be looked for after the opening
  // one, or a quote would pair with itself.
  EXPECT_EQ(SplitAtChars(u'"', u'"', s), u"hi");
  EXPECT_EQ(s, u" now");
  s = u"(open";
  EXPECT_EQ(SplitAtChars(u'(', u')', s), u"(open");
}

TEST(UtilsStrings, SmallTransforms) {
  struct Case {
    UString in, quotesStripped;
  };
  // Both ends must carry the same kind of quote. A lone quote is first and last character at once
  // and has to survive.
  for (const Case& c : {Case{u"\"ab\"", u"ab"}, Case{u"'ab'", u"ab"}, Case{u"\"ab'", u"\"ab'"},
                        Case{u"\"", u"\""}, Case{u"\"\"", u""}}) {
    UString s = c.in;
    StripQuotes(s);
    EXPECT_EQ(s, c.quotesStripped) << S(c.in);
  }
  // The two bytes of the accented letter are not ASCII and must pass unchanged, or the UTF-8
  // sequence would break.
  EXPECT_EQ(AsciiUppercase("ab\xC3\xA9z1"), "AB\xC3\xA9Z1");
  // The literals are split because a following "b" or "c" would be read as part of the hex escape.
  // The control characters listed are dropped, except the tab.
  EXPECT_EQ(ValidateText(u"a\x07"
                         u"b\x0D\x0C\x13\x14\x15\x0E"
                         u"c\x09"),
            u"abc\x09");
  // Each level gives two blanks, so 3 levels make 6.
  EXPECT_EQ(MakeIndent(3), u"      ");
  EXPECT_EQ(MakeIndent(0), u"");
  EXPECT_EQ(TitleCase(u"hELLO wORLD  x"), u"Hello World  X");
  EXPECT_EQ(TitleCase(u""), u"");
  UString q = u"\u201Cquoted\u201D";
  FixupSmartQuotes(q);
  // The closing curly quote turns straight while the opening one is kept.
  EXPECT_EQ(q, u"\u201Cquoted\"");
  UString r = u"a-b-c";
  ReplaceChar(r, u'-', u'+');
  EXPECT_EQ(r, u"a+b+c");
}

TEST(UtilsStrings, PathsUseTheNativeSeparator) {
  EXPECT_EQ(FixupPath(u"dir\\sub/file.txt"), u"dir/sub/file.txt");
  EXPECT_EQ(VerifyPath(u"/tmp/x"), u"/tmp/x/");
  EXPECT_EQ(VerifyPath(u"/tmp/x/"), u"/tmp/x/");
  // An empty path stays empty, because a separator added to it would name the root directory.
  EXPECT_EQ(VerifyPath(u""), u"");
  EXPECT_EQ(UnixExtractFilename(u"http://host/dir/pic.png?size=2"), u"pic.png");
  EXPECT_EQ(UnixExtractFilename(u"dir/?only"), u"?only");  // a '?' that opens the name stays
  EXPECT_EQ(UnixExtractFilename(u"plain"), u"plain");
}

TEST(UtilsStrings, ChooseAndChoiceIC) {
  EXPECT_EQ(Choose(u"b", {u"a", u"b"}), 1);
  EXPECT_EQ(Choose(u"zzz", {u"a", u"b"}), 0);  // absent counts as the default row
  EXPECT_EQ(ChoiceIC(u"B", {u"a", u"b"}), 1);
  EXPECT_EQ(ChoiceIC(u"zzz", {u"a", u"b"}), -1);
  // The returned row is compared with an enum value, so the order of the table must match the
  // order of the enum.
  EXPECT_EQ(ChoiceIC(u"threeDEmboss", TST_BorderStr), stbThreeDEmboss);  // over a constant table
  EXPECT_EQ(Choose(u"Picas", TQuarnSysOptDistUnitNames), asoduPicas);
}

TEST(UtilsStrings, ParaBreakPos) {
  struct Case {
    int32_t start;
    UString text;
    int32_t pos, len;
  };
  // The position is that of the first character of the break, even when it lies before the start:
  // from 4 the CR is met first, but the pair begins at 3. The length is 1 when there is no break
  // at all.
  const Case cases[] = {
      {1, u"ab\r\ncd", 3, 2},  {1, u"ab\rcd", 3, 1},   {1, u"ab\ncd", 3, 1},
      {1, u"abcd", -1, 1},     {4, u"ab\n\rcd", 3, 2},  // CR found after the start, its LF partner before it
      {1, u"ab\n\rx\r", 3, 2}, {1, u"\n", 1, 1},
  };
  for (const Case& c : cases) {
    int32_t len = 0;
    EXPECT_EQ(ParaBreakPos(c.start, c.text, len), c.pos) << S(c.text);
    EXPECT_EQ(len, c.len) << S(c.text);
  }
}

TEST(UtilsStrings, ExtractTaggedTextKeepsOrDeletesContent) {
  UString text = u"pre<b class=x>bold</b>post";
  UString tag, attrs, content;
  int32_t pos = 0;
  ASSERT_TRUE(ExtractTaggedText(text, u"<", u">", tag, attrs, content, pos, false));
  EXPECT_EQ(tag, u"b");
  EXPECT_EQ(attrs, u"class=x");
  EXPECT_EQ(content, u"bold");
  // Three characters precede the tag, so it opened at position 4 of the original text.
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(text, u"preboldpost");

  text = u"pre<i>it</i>post";
  ASSERT_TRUE(ExtractTaggedText(text, u"<", u">", tag, attrs, content, pos, true));
  // With the last argument true the content goes together with both tags, but it is still handed
  // back.
  EXPECT_EQ(text, u"prepost");
  EXPECT_EQ(content, u"it");

  text = u"<open>no close";
  ASSERT_TRUE(ExtractTaggedText(text, u"<", u">", tag, attrs, content, pos, true));
  EXPECT_EQ(tag, u"open");
  // An unclosed tag has no content to delete, so just the tag is removed even though deletion was
  // asked for.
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
  // The other overload leaves the text after an unclosed tag in place, whereas this one empties
  // the source.
  EXPECT_EQ(text, u"");

  text = u"head<b>body</b>tail";
  ASSERT_TRUE(ExtractTaggedText(text, before, u"<", u">", tag, attrs, content));
  EXPECT_EQ(before, u"head");
  EXPECT_EQ(content, u"body");
  EXPECT_EQ(text, u"tail");

  text = u"no tags";
  // Text without tags still counts as a result and goes to before in full. False comes back once
  // the source is empty, which lets a caller loop on the return value.
  EXPECT_TRUE(ExtractTaggedText(text, before, u"<", u">", tag, attrs, content));
  EXPECT_EQ(before, u"no tags");
  EXPECT_EQ(text, u"");
  text.clear();
  EXPECT_FALSE(ExtractTaggedText(text, before, u"<", u">", tag, attrs, content));
}

TEST(UtilsStrings, FixupFixedWidthText) {
  TStringList src, dest;
  // An empty line ends a paragraph and adds nothing by itself. The second of two in a row yields
  // the empty entry, and "last" is written although no empty line follows it.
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
  // Each UTF-8 byte takes a 16-bit unit of its own, so three characters become 1 + 2 + 3 = 6
  // units.
  EXPECT_EQ(encoded, (UString{u'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
  EXPECT_EQ(QuarnUTF8Decode(encoded), u"a\u00E9\u20AC");
  EXPECT_EQ(QuarnUTF8Decode(UString{u'x', 0xC3}), u"x\uFFFD");  // truncated sequence
}

class SearchFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FRoot = std::filesystem::temp_directory_path() /
            ("quarn_search_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             std::to_string(reinterpret_cast<uintptr_t>(this)));
    // The directories must exist first, since opening a stream for writing does not create them.
    std::filesystem::create_directories(FRoot / "sub" / "deeper");
    for (const char* f : {"a.dic", "b.aff", "sub/c.dic", "sub/deeper/d.dic"}) std::ofstream(FRoot / f) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(FRoot); }
  std::filesystem::path FRoot;
};

TEST_F(SearchFilesTest, FlatAndRecursive) {
  UString root = Utf8ToUtf16(FRoot.string());
  TStringList list;
  EXPECT_TRUE(SearchFiles(u"*.dic", root, list, false));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], root + u"/a.dic");

  list.Clear();
  // A trailing separator on the root must not show up doubled in the paths found.
  EXPECT_TRUE(SearchFiles(u"*.dic", root + u"/", list, true));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1], root + u"/sub/c.dic");
  EXPECT_EQ(list[2], root + u"/sub/deeper/d.dic");

  list.Clear();
  EXPECT_FALSE(SearchFiles(u"*.xyz", root, list, true));
  list.Add(u"earlier");  // entries held before count
  // The result tells whether the list holds anything, not whether this search found something, so
  // clear the list first if that matters.
  EXPECT_TRUE(SearchFiles(u"*.xyz", root, list, true));
  TStringList none;
  // A missing directory gives false and no exception.
  EXPECT_FALSE(SearchFiles(u"*", root + u"/missing", none, true));
}

}  // namespace
}  // namespace quarn

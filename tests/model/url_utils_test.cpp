/*
 * Checks the helpers that HTML handling uses to recognise URLs and blanks, read CSS colours and
 * find linked files. The first three are pure functions run over tables of cases. The file lookup
 * needs real files, so its test builds a small folder tree and removes it at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/streams.h"
#include "model/platform/url_utils.h"

using namespace quarn;

// The scheme is matched without regard to case, and a file URL needs an empty host, that is, three
// slashes.
TEST(UrlUtils, IsURL) {
  struct Case {
    const char16_t* text;
    bool url;
  } cases[] = {{u"http://x", true},       {u"HTTPS://x", true}, {u"File:///tmp/a", true},
               {u"file://host/a", false}, {u"ftp://x", false},  {u"www.x.org", false},
               {u"http:/x", false},       {u"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsURL(c.text), c.url) << Utf16ToUtf8(c.text);
}

TEST(UrlUtils, HtmlWhitespace) {
  EXPECT_TRUE(HtmlIsOnlyWhitespace(u" \t\f\u200B"));
  EXPECT_TRUE(HtmlIsOnlyWhitespace(u""));
  EXPECT_FALSE(HtmlIsOnlyWhitespace(u" \n "));
  EXPECT_TRUE(HtmlIsOnlyWhitespaceOrCRLF(u" \r\n\t"));
  EXPECT_FALSE(HtmlIsOnlyWhitespaceOrCRLF(u" x"));
  EXPECT_FALSE(IsHtmlWhitespace(u'\u00A0'));
  EXPECT_TRUE(IsHtmlWhitespaceOrCRLF(u'\r'));
}

TEST(UrlUtils, CssColours) {
  struct Case {
    const char16_t* text;
    int32_t colour;
  } cases[] = {
      {u"#fff", 0xFFFFFF},
      {u"#0a0b0c", 0x0A0B0C},
      {u"#0A0B0C", 0x0A0B0C},
      {u"rgb(255,0,0)", 0xFF0000},
      {u"rgba(0,0,255,0.5)", 0x0000FF},
      {u"rgb(0%,50%,100%)", 0x0080FF},
      {u"rgb(255,x,0)", 0xFF},
      {u"red", 0},
      {u"", 0},
      {u"#zzz", 0},
      {u"rgb(1, 2, 3)", 0x010203},
      {u"rgb(300,0,0)", 300 * 65536},
      {u"rgb(10,-1,3)", 10},
      {u"rgb(101%,0,0)", 0},
      {u"rgb(7)", 7},
  };
  // Components are gathered as value * 256 + next, and reading stops at the first bad one:
  // rgb(10,-1,3) leaves 10. Plain numbers are not limited to 255.
  for (const Case& c : cases) EXPECT_EQ(HtmlCssColorToColor(c.text), c.colour) << Utf16ToUtf8(c.text);
}

TEST(UrlUtils, FindFileOnDisk) {
  // The process id keeps parallel runs out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("quarn_url_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "img");
  std::string file = (dir / "img" / "a b.png").string();
  WriteFileBytes(file, "x");
  UString doc = Utf8ToUtf16((dir / "page.html").string());
  // Starts non-empty so that a failed lookup can be seen to clear it.
  UString found = u"junk";

  EXPECT_TRUE(HtmlFindFileOnDisk(doc, u"img/a b.png", found));
  EXPECT_EQ(found, Utf8ToUtf16(file));
  EXPECT_TRUE(HtmlFindFileOnDisk(doc, u"img/a%20b.png", found)) << "escaped by the writer";
  EXPECT_EQ(found, Utf8ToUtf16(file));
  UString url = u"FILE://" + Utf8ToUtf16((dir / "img" / "a%20b.png").string());
  EXPECT_TRUE(HtmlFindFileOnDisk(doc, url, found)) << Utf16ToUtf8(url);
  EXPECT_EQ(found, Utf8ToUtf16(file)) << "a POSIX path keeps its root";
  EXPECT_FALSE(HtmlFindFileOnDisk(doc, u"img/missing.png", found));
  EXPECT_EQ(found, u"");
  EXPECT_FALSE(HtmlFindFileOnDisk(doc, u"img", found)) << "a folder is not a file";
  std::filesystem::remove_all(dir);
}

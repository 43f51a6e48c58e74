#include "formats/html/html_mime.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn {
namespace {

TEST(HtmlMime, QuotedPrintableDecoding) {
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {
      {"a=3Db", "a=b"},
      {"Caf=C3=A9", "Caf\xC3\xA9"},
      {"joined=\r\nline", "joinedline"},
      {"joined=  \nline", "joinedline"},  // blanks before the break
      {"bad=ZZ end", "bad=ZZ end"},       // a malformed escape stays as written
      {"cut=4", "cut=4"},
      {"tail=", "tail"},
      {"lower=c3=a9", "lower\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuarnDecodeQuotedPrintable(c.In), c.Out) << c.In;
}

TEST(HtmlMime, MessagesAreToldFromPages) {
  EXPECT_TRUE(QuarnIsMimeMessage("MIME-Version: 1.0\r\nContent-Type: text/html\r\n\r\n<p>x</p>"));
  EXPECT_TRUE(QuarnIsMimeMessage("Content-Type: multipart/related;\n boundary=\"b\"\n\n--b\n"));
  EXPECT_FALSE(QuarnIsMimeMessage("<html><body>Content-Type: text/html</body></html>"));
  EXPECT_FALSE(QuarnIsMimeMessage("Subject: only a header\n\ntext"));  // names no content
  EXPECT_FALSE(QuarnIsMimeMessage("Content-Type: text/html"));         // no blank line ends it
  EXPECT_FALSE(QuarnIsMimeMessage(""));
  // The clipboard's HTML format starts with header-like lines too; it is a page.
  EXPECT_FALSE(QuarnIsMimeMessage(
      "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000200\r\n"
      "StartFragment:0000000141\r\nEndFragment:0000000164\r\n<html><body>x</body></html>"));
}

// The page is the part the multipart's start parameter names, not merely the first HTML part;
// a named charset makes the page UTF-8 after a byte-order mark; the other parts stay beside it
// with their addresses and decoded bytes.
TEST(HtmlMime, PageByStartCharsetAndResources) {
  const std::string message =
      "MIME-Version: 1.0\r\n"
      "Content-Type: multipart/related; boundary=\"=outer\"; type=\"text/html\"; start=\"<main>\"\r\n"
      "\r\n"
      "preamble\r\n"
      "--=outer\r\n"
      "Content-Type: text/html\r\n"
      "\r\n"
      "<p>not this one</p>\r\n"
      "--=outer\r\n"
      "Content-Type: text/html; charset=windows-1252\r\n"
      "Content-ID: <main>\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n"
      "\r\n"
      "<p>Caf=E9</p>\r\n"
      "--=outer\r\n"
      "Content-Type: image/png\r\n"
      "Content-Location: pic.png\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "\r\n"
      "UE5H\r\n"
      "--=outer--\r\n";
  TQuarnMimePage page;
  ASSERT_TRUE(QuarnReadMimeHtml(message, page));
  EXPECT_EQ(page.Html, "\xEF\xBB\xBF<p>Caf\xC3\xA9</p>");
  ASSERT_EQ(page.Resources.size(), 1u);
  EXPECT_EQ(page.Resources[0].Location, "pic.png");
  EXPECT_EQ(page.Resources[0].ContentType, "image/png");
  EXPECT_EQ(page.Resources[0].Bytes, "PNG");
}

// Malformed and hostile messages: no HTML part, a multipart without a boundary, nesting deeper
// than the bound, a header block that never ends in a valid line. None is read as a page; none
// hangs or crashes.
TEST(HtmlMime, MessagesWithoutAPageAreRefused) {
  TQuarnMimePage page;
  EXPECT_FALSE(QuarnReadMimeHtml("Content-Type: text/plain\r\n\r\nhello", page));
  EXPECT_FALSE(QuarnReadMimeHtml("Content-Type: multipart/related\r\n\r\n--x\r\n\r\n<p>a</p>", page));
  EXPECT_FALSE(QuarnReadMimeHtml("<p>plain page</p>", page));
  std::string nested = "Content-Type: text/html\r\n\r\n<p>deep</p>\r\n";
  for (int i = 0; i < 8; ++i)
    nested = "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" +
             std::to_string(i) + "\r\n" + nested + "--b" + std::to_string(i) + "--\r\n";
  nested = "MIME-Version: 1.0\r\n" + nested;
  EXPECT_FALSE(QuarnReadMimeHtml(nested, page));
  // Within the bound the same page is found.
  std::string shallow = "Content-Type: text/html\r\n\r\n<p>deep</p>\r\n";
  for (int i = 0; i < 2; ++i)
    shallow = "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" +
              std::to_string(i) + "\r\n" + shallow + "--b" + std::to_string(i) + "--\r\n";
  ASSERT_TRUE(QuarnReadMimeHtml("MIME-Version: 1.0\r\n" + shallow, page));
  EXPECT_EQ(page.Html, "<p>deep</p>");
}

}  // namespace
}  // namespace quarn

// The DOM beside independent references: the text Python's html.parser finds in each fixture
// (tests/data/html/*.txt, written by make_reference_lists.py) is the text the DOM holds, in the
// same order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/html/html_dom.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Element content, then the children, in document order; style and script hold no text.
void CollectText(const TKivHtmlDOMNode* n, UString& out) {
  for (int32_t i = 0; i < n->Count(); ++i) {
    const TKivHtmlDOMNode* c = n->Items(i);
    if (c->HtmlTag() == oqtSTYLE || c->HtmlTag() == oqtSCRIPT) continue;
    out += c->Content();
    CollectText(c, out);
  }
}

UString Collapse(UStringView s) {
  UString r;
  bool blank = false;
  for (char16_t c : s) {
    if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
      blank = !r.empty();
      continue;
    }
    if (blank) r += u' ';
    blank = false;
    r += c;
  }
  return r;
}

TEST(HtmlReference, TextAsAnIndependentParserSeesIt) {
  std::filesystem::path dir = TestDataPath("html");
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".html") continue;
    std::filesystem::path txt = entry.path();
    txt.replace_extension(".txt");
    if (!std::filesystem::exists(txt)) continue;
    TOqCSS css;
    TQuarnHtmlDOM dom(&css);
    TBytesStream s{ReadTestFile(entry.path().string())};
    dom.LoadFromStreamHtml(s);
    UString ours;
    CollectText(dom.HtmlRoot(), ours);
    std::string expected = ReadTestFile(txt.string());
    EXPECT_EQ(Collapse(ours), Collapse(Utf8ToUtf16(expected))) << entry.path().filename();
    ++compared;
  }
  EXPECT_GE(compared, 9);
}

TEST(HtmlReference, FixturesOfOtherProducers) {
  TOqCSS css;
  TQuarnHtmlDOM dom(&css);
  TBytesStream s{ReadTestFile(TestDataPath("html/export_tidy_xhtml.html"))};
  dom.LoadFromStreamHtml(s);
  EXPECT_EQ(dom.Doctype(), u"DOCTYPE html");
  EXPECT_EQ(dom.CharsetSource(), hcsDetected);
  // tidy wraps the sheet in a CDATA section inside the comment; the rules still arrive.
  ASSERT_NE(css.GetSelector(u"h1"), nullptr);
  EXPECT_EQ(css.GetSelector(u"h1")->Props().Find(oqcpCOLOR)->ValInt, 0x000080);
  EXPECT_EQ(css.GetSelector(u"h1")->FCombinator, nullptr);
  ASSERT_NE(css.GetSelector(u".note"), nullptr);

  // pandoc declares its charset in a <meta> and writes its sheet without a comment.
  TOqCSS css3;
  TQuarnHtmlDOM pandoc(&css3);
  TBytesStream p{ReadTestFile(TestDataPath("html/export_pandoc.html"))};
  pandoc.LoadFromStreamHtml(p);
  EXPECT_EQ(pandoc.CharsetSource(), hcsMeta);
  EXPECT_EQ(pandoc.CodePage(), 65001);
  EXPECT_EQ(css3.FSelectors.Count(), 0);

  TOqCSS css2;
  TQuarnHtmlDOM nested(&css2);
  TBytesStream n{ReadTestFile(TestDataPath("html/unclosed_nesting.html"))};
  nested.LoadFromStreamHtml(n);  // 1,400 open elements: no error, the depth is bounded
  const TKivHtmlDOMNode* node = nested.HtmlRoot();
  int depth = 0;
  while (node->Count() > 0) {
    node = node->Items(node->Count() - 1);
    ++depth;
  }
  EXPECT_LE(depth, QuarnHtmlMaxDepth + 2);
}

}  // namespace
}  // namespace quarn

// The HTML DOM: tag ids, void elements, implicit closes, text nodes, element numbering, style
// sheets from comments, the decoding decision and the depth bound.
#include "formats/html/html_dom.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/exception.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

struct Dom {
  TOqCSS css;
  TQuarnHtmlDOM dom{&css};
  explicit Dom(std::string_view html, int defaultCodePage = 0) {
    dom.SetDefaultCodePage(defaultCodePage);
    TBytesStream s{std::string(html)};
    dom.LoadFromStreamHtml(s);
  }
  TKivHtmlDOMNode* Root() { return dom.HtmlRoot(); }
};

// "name[content]{children}" of a subtree; text nodes as "'text'".
std::string Shape(const TKivHtmlDOMNode* n) {
  std::string r;
  for (int32_t i = 0; i < n->Count(); ++i) {
    const TKivHtmlDOMNode* c = n->Items(i);
    if (i) r += ' ';
    if (c->IsText()) {
      r += "'" + Utf16ToUtf8(c->Content()) + "'";
      continue;
    }
    r += Utf16ToUtf8(c->QName());
    if (!c->Content().empty()) r += "[" + Utf16ToUtf8(c->Content()) + "]";
    if (c->Count()) r += "{" + Shape(c) + "}";
  }
  return r;
}

TEST(HtmlDom, TreeShapes) {
  struct Case {
    std::string_view Html, Shape;
  } cases[] = {
      // Without a document type a block closes the open paragraph; the text after the block's
      // start tag goes to the paragraph.
      {"<p>a<div>b</div>", "p[a]{'b'} div"},
      {"<!DOCTYPE html><p>a<div>b</div>", "p[a]{div[b]}"},
      {"<h2>a<table><tr><td>x</td></tr></table>", "h2[a] table{tr{td[x]}}"},
      {"<body><p>x</td>after</body>", "body{p[x]{'after'}}"},
      {"<p><br>one<img src=a.png>two</p>", "p{br[one] img[two]}"},
      {"<ul><li>a</li>text<li>b</li></ul>", "ul{li[a] 'text' li[b]}"},
      {"<x-custom>q</x-custom>", "x-custom[q]"},
      {"</i>top<b>x</b>", "'top' b[x]"},  // a stray end tag at the top keeps its text
      {"<P CLASS=a>Mixed</P>", "p[Mixed]"},
      {"<p>a &amp; &nbsp;b</p>", "p[a &amp; &nbsp;b]"},  // entities stay as written
  };
  for (const Case& c : cases) {
    Dom d(c.Html);
    EXPECT_EQ(Shape(d.Root()), c.Shape) << c.Html;
  }
}

TEST(HtmlDom, TextAfterCommentsIsKept) {
  struct Case {
    std::string_view Html, Shape;
  } cases[] = {
      {"<p>a<!-- c -->b</p>", "p[ab]"},
      {"<ul><li>a</li>x<!-- c -->y<li>b</li></ul>", "ul{li[a] 'xy' li[b]}"},
      {"<!DOCTYPE html><div>one<!-- c --><p>two<!--d-->three</div>", "div[one]{p[twothree]}"},
  };
  for (const Case& c : cases) {
    Dom d(c.Html);
    EXPECT_EQ(Shape(d.Root()), c.Shape) << c.Html;
  }
}

TEST(HtmlDom, AttributeReferencesStayForThePageDecoding) {
  // A value decodes by the page's code page like text, its references left as written; before,
  // the scanner turned "&#233;" into UTF-8 bytes that a Windows-1252 page misread as "Ã©".
  struct Case {
    std::string Html;
    int Default;
    std::u16string Title;
  } cases[] = {
      {"<meta charset=windows-1252><p title=\"&#233;\xE9&amp;\">x</p>", 0, u"&#233;\u00e9&amp;"},
      {"<p title='&#x20AC;\x80'>x</p>", 1252, u"&#x20AC;\u20ac"},
      {"<p title=\"&#233;\xC3\xA9\">x</p>", 0, u"&#233;\u00e9"},
  };
  for (const Case& c : cases) {
    Dom d(c.Html, c.Default);
    TKivHtmlDOMNode* p = d.Root()->Items(d.Root()->Count() - 1);
    ASSERT_EQ(p->HtmlTag(), oqtP) << c.Html;
    TKivDOMAttribute* title = p->Attributes().Find(u"title");
    ASSERT_NE(title, nullptr) << c.Html;
    EXPECT_EQ(title->Value(), c.Title) << c.Html;
  }
}

TEST(HtmlDom, TagIdsIndexesAndLookups) {
  Dom d(
      "<div id=top class='Box  wide'><ul><li>a</li>text<li>b<span>s</span></li></ul><blink>x</blink></div>");
  TKivHtmlDOMNode* div = d.Root()->Items(0);
  EXPECT_EQ(div->HtmlTag(), oqtDIV);
  EXPECT_EQ(div->Index(), 0);
  EXPECT_EQ(div->Attributes().GetItems(0)->Id(), oqaId);
  EXPECT_EQ(div->Attributes().GetItems(1)->Id(), oqaClass);
  TKivHtmlDOMNode* ul = div->Items(0);
  ASSERT_EQ(ul->Count(), 3);
  EXPECT_EQ(ul->Items(0)->Index(), 0);
  EXPECT_EQ(ul->Items(1)->Index(), -1);
  EXPECT_EQ(ul->Items(1)->HtmlTag(), oqtTEXT);
  EXPECT_EQ(ul->Items(1)->QName(), u"text");
  EXPECT_EQ(ul->Items(2)->Index(), 1);
  EXPECT_EQ(ul->GetNthChild(1), ul->Items(2));
  EXPECT_EQ(ul->GetNthChild(2), nullptr);
  EXPECT_EQ(ul->Items(2)->PrevSiblingNotText(), ul->Items(0));
  EXPECT_EQ(ul->FirstChild(), ul->Items(0));
  EXPECT_EQ(div->Items(1)->HtmlTag(), QuarnHTagNotFound);
  EXPECT_EQ(div->Items(1)->Index(), 1);
  TKivHtmlDOMNode* span = ul->Items(2)->Items(0);
  EXPECT_EQ(span->FindParent(oqtUL), ul);
  EXPECT_EQ(span->FindParent(oqtSPAN), nullptr);  // never the node itself
  EXPECT_EQ(span->FindParentWithClass(u"box"), div);
  EXPECT_EQ(span->FindParentWithClass(u"wid"), nullptr);
  EXPECT_EQ(span->FindParentWithId(u"top"), div);
  EXPECT_EQ(span->FindParentWithId(u"TOP"), nullptr);
  EXPECT_TRUE(d.Root()->Items(0)->Items(0)->ContentIsWhitespaceOrCRLF());
}

TEST(HtmlDom, DoctypeAndStyleSheets) {
  Dom d(
      "<!DOCTYPE html><!doctype other><html><head><style><!-- p {color:red} --></style>"
      "<style>b {color:red}</style></head><body><!-- h1 {color:red} --></body></html>");
  EXPECT_EQ(d.dom.Doctype(), u"DOCTYPE html");
  ASSERT_NE(d.css.GetSelector(u"p"), nullptr);
  EXPECT_EQ(d.css.GetSelector(u"p")->Props().Find(oqcpCOLOR)->ValInt, 0xFF0000);
  EXPECT_EQ(d.css.GetSelector(u"b"), nullptr);   // style text outside a comment is the reader's
  EXPECT_EQ(d.css.GetSelector(u"h1"), nullptr);  // a comment outside <style> is no sheet
}

std::u16string FirstText(Dom& d, std::u16string_view tag) {
  std::function<const TKivHtmlDOMNode*(const TKivHtmlDOMNode*)> find = [&](const TKivHtmlDOMNode* n) {
    for (int32_t i = 0; i < n->Count(); ++i) {
      if (n->Items(i)->QName() == tag) return static_cast<const TKivHtmlDOMNode*>(n->Items(i));
      if (auto* f = find(n->Items(i))) return f;
    }
    return static_cast<const TKivHtmlDOMNode*>(nullptr);
  };
  const TKivHtmlDOMNode* n = find(d.Root());
  return n ? n->Content() : u"<missing>";
}

TEST(HtmlDom, DecodingDecision) {
  const std::string eUtf8 = "\xC3\xA9", e1252 = "\xE9";
  struct Case {
    std::string Html;
    int Default;
    TQuarnHtmlCharsetSource Source;
    int CodePage;
    std::u16string P;
  } cases[] = {
      {"\xEF\xBB\xBF<p>" + eUtf8 + "</p>", 0, hcsBOM, 65001, u"\u00e9"},
      {"\xEF\xBB\xBF<meta charset=windows-1252><p>" + eUtf8 + "</p>", 0, hcsBOM, 65001, u"\u00e9"},
      {"<meta charset=\"utf-8\"><p>" + eUtf8 + "</p>", 1252, hcsMeta, 65001, u"\u00e9"},
      {"<meta http-equiv=Content-Type content=\"text/html; charset=UTF-8\"><p>" + eUtf8 + "</p>", 0, hcsMeta,
       65001, u"\u00e9"},
      {"<meta charset=iso-8859-1><p>" + eUtf8 + "</p>", 65001, hcsMeta, 1252, u"\u00c3\u00a9"},
      {"<meta content='text/html; charset=windows-1251'><p>\xE9</p>", 0, hcsMeta, 1251, u"\u0439"},
      {"<p>" + eUtf8 + "</p>", 1252, hcsCaller, 1252, u"\u00c3\u00a9"},
      {"<p>" + e1252 + "\x80</p>", 65001, hcsCaller, 65001, u"\ufffd"},
      {"<p>" + eUtf8 + "</p>", 0, hcsDetected, 65001, u"\u00e9"},
      {"<p>" + e1252 + "\x80</p>", 0, hcsDetected, 1252, u"\u00e9\u20ac"},
      {std::string("<p>a\0b</p>\0", 12), 0, hcsDetected, 65001, u"a\ufffdb"},
      // XHTML saved with an XML declaration: the page is read by HTML's rules, whatever it names.
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<html><head><meta http-equiv=\"Content-Type\" "
       "content=\"text/html; charset=ISO-8859-1\" /></head><body><p>" +
           e1252 + "</p></body></html>",
       0, hcsMeta, 1252, u"\u00e9"},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><p>" + eUtf8 + "</p>", 0, hcsDetected, 65001,
       u"\u00e9"},
  };
  for (const Case& c : cases) {
    Dom d(c.Html, c.Default);
    EXPECT_EQ(d.dom.CharsetSource(), c.Source) << c.Html;
    EXPECT_EQ(d.dom.CodePage(), c.CodePage) << c.Html;
    EXPECT_EQ(FirstText(d, u"p"), c.P) << c.Html;
  }
  // UTF-16 with its mark is read as its UTF-8 form.
  std::u16string u16 = u"\uFEFF<p>\u00e9\u4e2d</p>";
  Dom w(std::string(reinterpret_cast<const char*>(u16.data()), u16.size() * 2));
  EXPECT_EQ(w.dom.CharsetSource(), hcsBOM);
  EXPECT_EQ(FirstText(w, u"p"), u"\u00e9\u4e2d");

  // A declaration beyond the prescan switches the text after it; attributes decode like text.
  std::string late = "<html><head><title>" + e1252 + "</title>" + std::string(1100, ' ') +
                     "<meta charset=utf-8></head><body><p title=\"" + eUtf8 + "\">" + eUtf8 +
                     "</p></body></html>";
  Dom l(late);
  EXPECT_EQ(FirstText(l, u"title"), u"\u00e9");
  EXPECT_EQ(FirstText(l, u"p"), u"\u00e9");
  EXPECT_EQ(l.dom.CodePage(), 65001);
  Dom a("<p title=\"" + e1252 + "  x\ny\">t</p>");
  EXPECT_EQ(a.Root()->Items(0)->Attributes().FindValue(u"title"), u"\u00e9  x y");
}

TEST(HtmlDom, CharsetNames) {
  EXPECT_EQ(TQuarnHtmlDOM::CodePageOfCharset("UTF-8"), 65001);
  EXPECT_EQ(TQuarnHtmlDOM::CodePageOfCharset("ISO-8859-1"), 1252);
  EXPECT_EQ(TQuarnHtmlDOM::CodePageOfCharset("windows-1250"), 1250);
  EXPECT_EQ(TQuarnHtmlDOM::CodePageOfCharset("Shift_JIS"), 932);
  EXPECT_EQ(TQuarnHtmlDOM::CodePageOfCharset("x-no-such"), 0);
  EXPECT_EQ(TQuarnHtmlDOM::CodePageOfCharset("windows-99999999999"), 0);
}

// Walks the tree without recursion, checking parents and indexes; returns the greatest depth.
int CheckTree(TKivHtmlDOMNode* root) {
  struct Item {
    TKivHtmlDOMNode* Node;
    int Depth;
  };
  std::vector<Item> stack{{root, 0}};
  int deepest = 0;
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, it.Depth);
    int32_t next = 0;
    for (int32_t i = 0; i < it.Node->Count(); ++i) {
      TKivHtmlDOMNode* c = it.Node->Items(i);
      EXPECT_EQ(c->Parent(), it.Node);
      if (!c->IsText()) {
        EXPECT_EQ(c->Index(), next++);
      }
      stack.push_back({c, it.Depth + 1});
    }
  }
  return deepest;
}

TEST(HtmlDom, DeepAndHostileDocuments) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<font>x";
  Dom d(deep);
  int depth = CheckTree(d.Root());
  EXPECT_LE(depth, QuarnHtmlMaxDepth + 2);  // elements, then their text nodes
  EXPECT_GE(depth, QuarnHtmlMaxDepth);

  std::string closed;
  for (int i = 0; i < 2000; ++i) closed += "<div>";
  closed += "<p>inner</p>";
  for (int i = 0; i < 2000; ++i) closed += "</div>after";
  Dom c(closed);
  CheckTree(c.Root());
  EXPECT_EQ(c.Root()->Count(), 2);  // the outermost div, then the text after it
  EXPECT_EQ(c.Root()->Items(1)->Content(), u"after");

  // Text without any tag is a page of that text (the scanner alone refuses it); cut-off tags are
  // dropped.
  TOqCSS css;
  TQuarnHtmlDOM dom(&css);
  TBytesStream text{std::string(10 << 20, 'a')};
  dom.LoadFromStreamHtml(text);
  EXPECT_EQ(dom.HtmlRoot()->Content().size(), size_t(10 << 20));
  EXPECT_EQ(dom.HtmlRoot()->Count(), 0);
  for (std::string_view bad : {"<p", "<p class=\"x", "<!-- open", "<p>\xFF\xFE\xC3</p>", "<<<>>>", "</",
                               "<a b=>", "<style><!-- p { color: rgb( --></style>"}) {
    TBytesStream s{std::string(bad)};
    dom.LoadFromStreamHtml(s);
    CheckTree(dom.HtmlRoot());
  }
}

}  // namespace
}  // namespace quarn

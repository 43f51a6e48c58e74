// The HTML reader: text and white space, character references, inline elements, the CSS cascade
// (selectors, combinators, pseudo classes, inline styles), borders and margins, tables, lists,
// pictures, links and bookmarks, and hostile input.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "docx/docx_read.h"
#include "docx/docx_write.h"
#include "editor/log_editor.h"
#include "formats/html/html_read.h"
#include "formats/html/html_write.h"
#include "model/core/quarn_errors.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "support/cpu_clock.h"
#include "support/run_command.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"
#include "xml/xml_utils.h"

namespace quarn {
namespace {

// A two-pixel PNG (red, green): 2 x 1 pixels.
const char* kPngHex =
    "89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8dd0000000d49444154789c63f8cf0004ff0107"
    "0001ffe2239e590000000049454e44ae426082";

std::string PngBytes() {
  std::string hex = kPngHex, out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

struct HtmlRead : ::testing::Test {
  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  std::filesystem::path dir;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("quarn_html_read_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void Load(const std::string& AHtml, bool AStrict = false) {
    TBytesStream s(AHtml);
    TQuarnReadHTML r(doc.get());
    r.SetStrictHtml5(AStrict);
    r.LoadFromStream(s, false);
  }
  // Writes the page beside its pictures and loads it from the file.
  void LoadFile(const std::string& AHtml) {
    std::ofstream(dir / "page.html", std::ios::binary) << AHtml;
    TQuarnReadHTML(doc.get()).LoadFromFile(Utf8ToUtf16((dir / "page.html").string()));
  }
  std::vector<UString> Texts(TQuarnLogParas* AParas = nullptr) {
    if (!AParas) AParas = doc->Paras();
    std::vector<UString> out;
    for (int32_t i = 0; i < AParas->Count(); ++i)
      if (AParas->Items(i)->Type_() == alptPara) out.push_back(AParas->Items(i)->AsPara()->GetPlainText());
    return out;
  }
  UString Text() {
    UString all;
    for (const UString& t : Texts()) all += (all.empty() ? u"" : u"|") + t;
    return all;
  }
  TQuarnLogPara* Para(int32_t i) { return doc->Paras()->Items(i)->AsPara(); }
  TQuarnCharRun* RunOf(const UString& AText) {
    for (int32_t p = 0; p < doc->Paras()->Count(); ++p) {
      if (doc->Paras()->Items(p)->Type_() != alptPara) continue;
      TQuarnLogPara* para = Para(p);
      for (int32_t i = 0; i < para->Count(); ++i)
        if (para->GetItems(i)->Text().find(AText) != UString::npos) return para->GetItems(i);
    }
    return nullptr;
  }
  TQuarnCHPX* Chp(const UString& AText) {
    TQuarnCharRun* r = RunOf(AText);
    EXPECT_NE(r, nullptr) << Utf16ToUtf8(AText);
    return r ? r->GetValidCHPX() : nullptr;
  }
  // Each note of the list: its paragraphs' texts joined by "|".
  std::vector<UString> Notes(const TQuarnFootnotesList* AList) {
    std::vector<UString> out;
    for (int32_t i = 0; i < AList->Count(); ++i) {
      const TQuarnFootnoteItem* n = AList->GetItems(i);
      UString t;
      for (TQuarnLogPara* p = n->StartPara(); p; p = p->Next()) {
        t += (t.empty() ? u"" : u"|") + p->GetPlainText();
        if (p == n->EndPara()) break;
      }
      out.push_back(t);
    }
    return out;
  }
  // The note references of a paragraph list, tables included, in order ("f" or "e" each).
  std::string Refs(const TQuarnLogParas* AParas) {
    std::string out;
    for (int32_t i = 0; i < AParas->Count(); ++i) {
      const TQuarnLogParaItem* item = AParas->Items(i);
      if (item->Type_() == alptTable) {
        const TQuarnTable* t = item->AsTable();
        for (int32_t r = 0; r < t->Count(); ++r)
          for (int32_t c = 0; c < t->GetRows(r)->Count(); ++c) out += Refs(t->GetRows(r)->Items(c)->Paras());
        continue;
      }
      const TQuarnLogPara* p = item->AsPara();
      for (int32_t k = 0; k < p->Count(); ++k)
        if (p->GetItems(k)->Type_() == acrtFootnoteRef)
          out += static_cast<const TQuarnCharRunFootnote*>(p->GetItems(k))->IsEndnoteMark() ? "e" : "f";
    }
    return out;
  }
  TQuarnTable* Table(int32_t i = 0) {
    for (int32_t k = 0; k < doc->Paras()->Count(); ++k)
      if (doc->Paras()->Items(k)->Type_() == alptTable && i-- == 0) return doc->Paras()->Items(k)->AsTable();
    return nullptr;
  }
};

TEST_F(HtmlRead, ParagraphsAndWhiteSpace) {
  struct Case {
    const char* Html;
    UString Text;
  } cases[] = {
      {"<html><body><p>one</p>two</body></html>", u"one|two"},
      {"<html><body><div>a</div><div>b</div></body></html>", u"ab"},
      {"<body>a  \r\n\t b</body>", u"a b"},
      {"<body><p>x</p><p>y</p><h1>T</h1>z</body>", u"x|y|T|z"},
      {"<body>a<br>  b  </body>", u"a\r\nb"},
      {"<body><q>said</q></body>", u"\"said\""},
      {"<body><blockquote>quoted</blockquote>after</body>", u"quoted|after"},
      // A fragment without html or body still gives its text.
      {"<p>frag</p>ment", u"frag|ment"},
      // Text before the first element of a page without a body is the page's too.
      {"<html>Hello <b>bold</b> world</html>", u"Hello bold world"},
      // ...also without any wrapper, after a document type or a comment, and in a page of text.
      {"Hello <b>bold</b> world", u"Hello bold world"},
      {"<!DOCTYPE html>Lead <p>para</p>", u"Lead |para"},
      {"<!-- c -->a<br>b", u"a\r\nb"},
      {"Just text &amp; more", u"Just text & more"},
      // The blank after an element with an id stays between the words.
      {"<p>a <span id=y>1</span> b</p>", u"a 1 b"},
      {"<p>a <b id=\"y\">1</b> b <a id=z>2</a> c</p>", u"a 1 b 2 c"},
      {"<body>a<script>bad()</script><style>p{}</style>b</body>", u"ab"},
  };
  for (const Case& c : cases) {
    Load(c.Html);
    EXPECT_EQ(Text(), c.Text) << c.Html;
  }
}

TEST_F(HtmlRead, PreformattedKeepsBlanksAndLineBreaks) {
  Load("<body><pre>a  b\nc</pre></body>");
  EXPECT_EQ(Text(), u"a  b\r\nc");
}

TEST_F(HtmlRead, CharacterReferencesDecodeOnceInOnePass) {
  struct Case {
    const char* In;
    UString Out;
  } cases[] = {
      {"A &amp; B &#65; &nbsp;x", u"A & B A \u00a0x"},
      {"&amp;lt;", u"&lt;"},  // decoded once, not twice
      {"Ex&shy;tra", u"Ex\u00adtra"},
      {"&foo; &lt;", u"&foo; <"},  // an unknown name stays and decoding goes on
      {"a & b &lt;", u"a & b <"},  // a bare "&" stays
      {"&apos;&quot;", u"'\""},
      {"&#x1F600;", u"\U0001F600"},
      {"&#0;&#xD800;&#x110000;", u"\uFFFD\uFFFD\uFFFD"},
      {"&#65601;", u"\U00010041"},  // no longer taken modulo 65536
      {"&Eacute;&eacute;", u"\u00c9\u00e9"},
      {"&#zz;", u"_"},
  };
  for (const Case& c : cases) EXPECT_EQ(TQuarnReadHTML::DecodeEntities(Utf8ToUtf16(c.In)), c.Out) << c.In;
  // A flood of references costs linear time.
  std::string flood;
  for (int i = 0; i < 200000; ++i) flood += "&amp;&x";
  auto t0 = test::CpuClock::now();
  UString out = TQuarnReadHTML::DecodeEntities(Utf8ToUtf16(flood));
  EXPECT_LT(test::CpuClock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(out.size(), 200000u * 3);
}

TEST_F(HtmlRead, InlineElementsFormatRuns) {
  Load(
      "<body><b>bold <i>both</i></b> plain <em>em</em> <kbd>kbd</kbd> <del>del</del> <ins>ins</ins> "
      "<samp>samp</samp> <mark>mark</mark> <sub>sub</sub> <u>uline</u> <big>big</big></body>");
  EXPECT_TRUE(Chp(u"bold")->Bold());
  EXPECT_FALSE(Chp(u"bold")->Italic());
  EXPECT_TRUE(Chp(u"both")->Bold());
  EXPECT_TRUE(Chp(u"both")->Italic());
  EXPECT_FALSE(Chp(u"plain")->Bold());
  EXPECT_TRUE(Chp(u"em")->Italic());
  EXPECT_EQ(Chp(u"kbd")->FontName(), u"Courier New");
  // <del> and <ins> are tracked changes (shown struck through and underlined), not formatting.
  EXPECT_TRUE(RunOf(u"del")->HasAnyRevision(artDelete));
  EXPECT_FALSE(Chp(u"del")->GetStrikeThrough());
  EXPECT_TRUE(RunOf(u"ins")->HasAnyRevision(artInsert));
  EXPECT_EQ(Chp(u"ins")->Underline(), oqcuNone);
  // samp is sample output: monospace, not a subscript
  EXPECT_EQ(Chp(u"samp")->FontName(), u"Courier New");
  EXPECT_EQ(Chp(u"samp")->GetSubSuperscript(), oqcssNone);
  EXPECT_EQ(Chp(u"mark")->FillColor(), 0xFFFF00u);
  EXPECT_EQ(Chp(u"sub")->GetSubSuperscript(), oqcssSubscript);
  EXPECT_EQ(Chp(u"uline")->Underline(), oqcuSingle);
  EXPECT_DOUBLE_EQ(Chp(u"big")->Size(), Chp(u"plain")->Size() * 1.25);
  EXPECT_EQ(Chp(u"plain")->FontName(), u"Times New Roman");
}

// A change keeps its author and time (as our pages write them), also inside a link, and text
// beside it never joins it.
TEST_F(HtmlRead, InsertionsAndDeletionsAreTrackedChanges) {
  Load(
      "<body><p>keep <del datetime=\"2021-03-04T05:06:07Z\" data-author=\"Ann Lee\">gone</del>"
      "<ins><a href=\"http://x.org/\">linked</a> added</ins> tail</p><pre><del>raw</del></pre></body>");
  EXPECT_EQ(Text(), u"keep gonelinked added tail|raw");
  EXPECT_FALSE(RunOf(u"keep")->HasAnyRevision(artUnknown));
  EXPECT_FALSE(RunOf(u"tail")->HasAnyRevision(artUnknown));
  const TQuarnRevisionData* gone = RunOf(u"gone")->Revision();
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->RevType(), artDelete);
  EXPECT_EQ(gone->Author(), u"Ann Lee");
  EXPECT_EQ(Utf16ToUtf8(XmlDateTimeToStr(gone->Date())), "2021-03-04T05:06:07Z");
  ASSERT_NE(dynamic_cast<TQuarnCharRunHyperlink*>(RunOf(u"linked")), nullptr);
  EXPECT_TRUE(RunOf(u"linked")->HasAnyRevision(artInsert));
  EXPECT_TRUE(RunOf(u" added")->HasAnyRevision(artInsert));
  EXPECT_TRUE(RunOf(u"raw")->HasAnyRevision(artDelete));
}

TEST_F(HtmlRead, FontElementAndHeadings) {
  Load(
      "<body><font size=\"+2\">a</font><font size=\"-1\">b</font><font size=\"9\">c</font>"
      "<font face=\"Arial\" color=\"#00ff00\">d</font><font color=\"#zzzzzz\">e</font>"
      "<h2>H</h2><h2 style=\"font-size:20pt\">K</h2></body>");
  EXPECT_DOUBLE_EQ(Chp(u"a")->Size(), 10);
  EXPECT_DOUBLE_EQ(Chp(u"b")->Size(), 8);
  EXPECT_DOUBLE_EQ(Chp(u"c")->Size(), 36);
  EXPECT_EQ(Chp(u"d")->FontName(), u"arial");
  EXPECT_EQ(Chp(u"d")->Color(), 0x00FF00u);
  EXPECT_NE(RunOf(u"e"), nullptr);  // a colour that is not hexadecimal is ignored, the load goes on
  EXPECT_DOUBLE_EQ(Chp(u"H")->Size(), 18);
  EXPECT_TRUE(Chp(u"H")->Bold());
  EXPECT_DOUBLE_EQ(Chp(u"K")->Size(), 20);
  EXPECT_TRUE(Chp(u"K")->Bold());
}

TEST_F(HtmlRead, CascadeOrderAndSelectors) {
  Load(
      "<html><head><style>"
      "p.note {color:#ff0000} .note {color:#00ff00} .only {color:#0000ff}"
      "div p {font-style:italic} div>p {text-decoration:underline}"
      "h1+p {color:#111111} h1~p {font-weight:bold} div.box p {font-size:20pt}"
      "span {color:#222222} span {color:#333333}"
      "li:nth-child(2) {color:#444444}"
      "</style></head><body>"
      "<p class=\"note\">pnote</p><p class=\"only\">ponly</p>"
      "<div><span><p>deep</p></span></div><div><p>direct</p></div>"
      "<h1>h</h1> <p>adj</p><p>later</p>"
      "<div class=\"box\"><p>boxed</p></div>"
      "<span>later wins</span><span style=\"color:#555555\">inline wins</span>"
      "<ul><li>first</li><li>second</li></ul>"
      "</body></html>");
  EXPECT_EQ(Chp(u"pnote")->Color(), 0xFF0000u);  // the tag.class rules only
  EXPECT_EQ(Chp(u"ponly")->Color(), 0x0000FFu);  // .class when no tag.class exists
  EXPECT_TRUE(Chp(u"deep")->Italic());
  EXPECT_EQ(Chp(u"deep")->Underline(), oqcuNone);
  EXPECT_EQ(Chp(u"direct")->Underline(), oqcuSingle);
  EXPECT_EQ(Chp(u"adj")->Color(), 0x111111u);  // white space between siblings does not matter
  EXPECT_NE(Chp(u"later")->Color(), 0x111111u);
  EXPECT_TRUE(Chp(u"later")->Bold());
  EXPECT_DOUBLE_EQ(Chp(u"boxed")->Size(), 20);
  EXPECT_NE(Chp(u"deep")->Size(), 20);
  EXPECT_EQ(Chp(u"later wins")->Color(), 0x333333u);
  EXPECT_EQ(Chp(u"inline wins")->Color(), 0x555555u);
  // nth-child counts from 1
  EXPECT_NE(Chp(u"first")->Color(), 0x444444u);
  EXPECT_EQ(Chp(u"second")->Color(), 0x444444u);
}

TEST_F(HtmlRead, CssValues) {
  Load(
      "<body><span style=\"font-weight:700\">w7</span><span style=\"font-weight:400\">w4</span>"
      "<span style=\"font-family:'Open Sans', Arial, sans-serif\">fam</span>"
      "<span style=\"font-size:x-large\">xl</span><span style=\"font-size:xx-small\">xxs</span>"
      "<span style=\"font-size:medium\">med</span>"
      "<span style=\"font-size:20pt\"><span style=\"font-size:larger\">lg</span>"
      "<span style=\"font-size:smaller\">sm</span><span style=\"font-size:1.5em\">em</span></span>"
      "<span style=\"text-transform:uppercase\">123</span><span style=\"background-color:#abcdef\">bg</span>"
      "</body>");
  EXPECT_TRUE(Chp(u"w7")->Bold());
  EXPECT_FALSE(Chp(u"w4")->Bold());
  EXPECT_EQ(Chp(u"fam")->FontName(), u"Open Sans");
  EXPECT_DOUBLE_EQ(Chp(u"xl")->Size(), 18);
  EXPECT_DOUBLE_EQ(Chp(u"xxs")->Size(), 7.5);
  EXPECT_DOUBLE_EQ(Chp(u"med")->Size(), 12);
  EXPECT_DOUBLE_EQ(Chp(u"lg")->Size(), 24);
  EXPECT_NEAR(Chp(u"sm")->Size(), 20.0 * 5 / 6, 1e-9);
  EXPECT_DOUBLE_EQ(Chp(u"em")->Size(), 30);
  EXPECT_TRUE(Chp(u"123")->GetAllCaps());
  EXPECT_EQ(Chp(u"bg")->FillColor(), 0xABCDEFu);
}

// letter-spacing, from a style sheet or an element's own style, is room after each character: a
// length (an em of the element's own size), "normal" or 0 for none; other values are skipped.
TEST_F(HtmlRead, LetterSpacingIsRoomAfterEachCharacter) {
  Load(
      "<html><head><style>.airy {letter-spacing:2pt}</style></head><body>"
      "<p class=\"airy\">airy<span style=\"letter-spacing:normal\">normal</span></p>"
      "<p><span style=\"letter-spacing:-0.5pt\">tight</span><span style=\"letter-spacing:2px\">pixels</span>"
      "<span style=\"font-size:20pt;letter-spacing:0.1em\">ems</span>"
      "<span style=\"letter-spacing:0\">zero</span><span style=\"letter-spacing:wide\">bad</span>plain</p>"
      "</body></html>");
  struct Case {
    const char16_t* Text;
    double Points;  // NaN: the run states no spacing
  };
  for (const Case& c :
       {Case{u"airy", 2.0}, Case{u"normal", 0.0}, Case{u"tight", -0.5}, Case{u"pixels", 1.5},
        Case{u"ems", 2.0}, Case{u"zero", 0.0}, Case{u"bad", std::nan("")}, Case{u"plain", std::nan("")}}) {
    SCOPED_TRACE(Utf16ToUtf8(c.Text));
    const TQuarnCHPX* chp = Chp(c.Text);
    ASSERT_TRUE(chp);
    double got = 0;
    const bool has = chp->GetValue(oqciCharSpacing, got);
    EXPECT_EQ(has, !std::isnan(c.Points));
    if (has) {
      EXPECT_NEAR(got, c.Points, 1e-6);  // CSS numbers are kept in single precision
    }
  }
}

TEST_F(HtmlRead, ParagraphCssBordersAndPageMargins) {
  const double pageLeft = doc->SEP()->MargLeft();
  Load(
      "<body style=\"margin-left:1in\">"
      "<p style=\"border: 1px solid red\">all</p>"
      "<p style=\"border-width: 1pt 2pt; border-style: solid\">tb</p>"
      "<p style=\"border-width: 1pt\">none</p>"
      "<p style=\"border: thick solid blue\">thick</p>"
      "<p style=\"text-align:center; margin-left:36pt; text-indent:-18pt; margin-top:6pt\">fmt</p>"
      "</body>");
  EXPECT_DOUBLE_EQ(doc->SEP()->MargLeft(), pageLeft + 72);
  TQuarnPAPX* all = Para(0)->PAPX();
  ASSERT_NE(all->BorderLeft(), nullptr);
  ASSERT_NE(all->BorderBottom(), nullptr);
  EXPECT_DOUBLE_EQ(all->BorderLeft()->Width(), 0.75);
  EXPECT_EQ(all->BorderLeft()->Style(), stbSingle);
  EXPECT_EQ(all->BorderLeft()->Color(), 0xFF0000u);
  TQuarnPAPX* tb = Para(1)->PAPX();
  ASSERT_NE(tb->BorderTop(), nullptr);
  ASSERT_NE(tb->BorderLeft(), nullptr);
  EXPECT_DOUBLE_EQ(tb->BorderTop()->Width(), 1);
  EXPECT_DOUBLE_EQ(tb->BorderLeft()->Width(), 2);
  EXPECT_EQ(Para(2)->PAPX()->BorderTop(), nullptr);  // sides without a style are removed
  ASSERT_NE(Para(3)->PAPX()->BorderTop(), nullptr);
  EXPECT_DOUBLE_EQ(Para(3)->PAPX()->BorderTop()->Width(), 3.75);
  TQuarnPAPX* fmt = Para(4)->PAPX();
  EXPECT_EQ(fmt->Alignment(), oqptaCenter);
  EXPECT_DOUBLE_EQ(fmt->IndentLeft(), 36);
  EXPECT_DOUBLE_EQ(fmt->IndentHanging(), 18);
  EXPECT_DOUBLE_EQ(fmt->SpaceBefore(), 6);
}

TEST_F(HtmlRead, Tables) {
  Load(
      "<body><table><tr><td>a</td><td>b</td></tr></table>"
      "<table><tr><td rowspan=\"2\">r</td><td>x</td></tr><tr><td>y</td></tr></table>"
      "<table width=\"600\"><tr><td colspan=\"2\" width=\"50%\" bgcolor=\"#00ff00\" "
      "valign=\"top\">c</td></tr>"
      "</table><table width=\"150%\"><tr><td>w</td></tr></table></body>");
  TQuarnTable* t = Table(0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->Count(), 1);
  ASSERT_EQ(t->GetRows(0)->Count(), 2);
  EXPECT_EQ(Texts(t->GetRows(0)->Items(1)->Paras()), std::vector<UString>{u"b"});
  TQuarnTable* span = Table(1);
  ASSERT_EQ(span->Count(), 2);
  ASSERT_EQ(span->GetRows(1)->Count(), 2);
  EXPECT_EQ(span->GetRows(0)->Items(0)->CalcRowSpan(), 2);
  EXPECT_EQ(Texts(span->GetRows(1)->Items(1)->Paras()), std::vector<UString>{u"y"});
  TQuarnTable* wide = Table(2);
  EXPECT_EQ(wide->TAPX()->WidthType(), atwtPoints);
  EXPECT_DOUBLE_EQ(wide->TAPX()->Width(), 450);
  TQuarnTableCell* c = wide->GetRows(0)->Items(0);
  EXPECT_EQ(c->GridSpan(), 2);
  EXPECT_DOUBLE_EQ(c->GetPcWidth(), 0.5);
  EXPECT_EQ(c->GetFillColor(), 0x00FF00u);
  EXPECT_EQ(c->AlignVert(), atcavTop);
  EXPECT_EQ(Table(3)->TAPX()->WidthType(), atwtPercent);
  EXPECT_DOUBLE_EQ(Table(3)->TAPX()->Width(), 1);
}

// A table's margin on its starting side is its indent, to its border; its own borders (none
// included) replace the default ones; a cell's padding is its margins, on the sides its borders
// are named by. Neither the margin nor the padding indents the paragraphs inside.
TEST_F(HtmlRead, TablesTakeTheirIndentBordersAndCellPadding) {
  struct Case {
    const char* Html;
    double Indent;
    double Left, Top, Right, Bottom;  // the cell's margins, from where its row starts
    TST_Border Outer;                 // the table's left side
  } cases[] = {
      {"<table style=\"margin-left: 36pt\"><tr><td style=\"padding: 2pt 6pt 3pt 4pt\">a</td></tr></table>",
       36, 4, 2, 6, 3, stbSingle},
      {"<table dir=\"rtl\" style=\"margin-right: 20pt; margin-left: 50pt\"><tr>"
       "<td style=\"padding-left: 3pt\">a</td></tr></table>",
       20, 0, 0, 3, 0, stbSingle},
      {"<html><head><style>table {margin-left: 1in}</style></head><body><table style=\"border: "
       "none\"><tr><td>a</td></tr></table></body></html>",
       72, 0, 0, 0, 0, stbNone},
      {"<table style=\"border: 2pt dashed red\"><tr><td>a</td></tr></table>", 0, 0, 0, 0, 0, stbDashed},
  };
  for (const Case& c : cases) {
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    Load(c.Html);
    TQuarnTable* t = Table(0);
    ASSERT_NE(t, nullptr) << c.Html;
    const TQuarnTAPX* tapx = t->TAPX();
    EXPECT_DOUBLE_EQ(tapx->GetIndent(), c.Indent) << c.Html;
    EXPECT_TRUE(t->EdgeAtIndent()) << c.Html;
    const TQuarnTableCell* cell = t->GetRows(0)->Items(0);
    const TQuarnTableCellProps* props = cell->ReadProps();
    EXPECT_DOUBLE_EQ(tapx->CalcCellMargLeft(props), c.Left) << c.Html;
    EXPECT_DOUBLE_EQ(tapx->CalcCellMargRight(props), c.Right) << c.Html;
    EXPECT_DOUBLE_EQ(props && props->MargTopSet() ? props->MargTop() : tapx->GetCellMargTop(), c.Top)
        << c.Html;
    EXPECT_DOUBLE_EQ(props && props->MargBottomSet() ? props->MargBottom() : tapx->GetCellMargBottom(),
                     c.Bottom)
        << c.Html;
    ASSERT_NE(tapx->GetBorderLeft(), nullptr) << c.Html;
    EXPECT_EQ(tapx->GetBorderLeft()->Style(), c.Outer) << c.Html;
    const TQuarnPAPX* para = cell->Paras()->Items(0)->AsPara()->ReadPAPX();
    EXPECT_DOUBLE_EQ(para->GetIndentLeft(), 0) << c.Html;
    EXPECT_DOUBLE_EQ(para->GetIndentRight(), 0) << c.Html;
  }
}

// A table stands where a browser puts it: automatic margins or its align attribute centre it or
// put it at the right, an enclosing <center> or aligned division carries it, CSS text-align of an
// ancestor does not; its CSS width wins over its width attribute. Saved as a page and read back,
// it keeps both.
TEST_F(HtmlRead, TablesTakeTheirAlignmentAndWidth) {
  struct Case {
    const char* Html;
    TQuarnPapTextAlign Align;
    TQuarnTAPWidthType Type;
    double Width;
  } cases[] = {
      {"<table align=\"center\" width=\"50%\"><tr><td>a</td><td>b</td></tr></table>", oqptaCenter,
       atwtPercent, 0.5},
      {"<table style=\"margin-left:auto;margin-right:auto;width:50%\"><tr><td>a</td></tr></table>",
       oqptaCenter, atwtPercent, 0.5},
      {"<table style=\"margin:0 auto;width:200px\"><tr><td>a</td></tr></table>", oqptaCenter, atwtPoints,
       150},
      {"<table style=\"margin-left:auto\"><tr><td>a</td></tr></table>", oqptaRight, atwtPercent, 1},
      {"<table align=\"right\" width=\"400\" style=\"width:30%\"><tr><td>a</td></tr></table>", oqptaRight,
       atwtPercent, 0.3},
      // The CSS margin on the left replaces the automatic one the attribute stands for.
      {"<table align=\"center\" style=\"margin-left:0\"><tr><td>a</td></tr></table>", oqptaLeft, atwtPercent,
       1},
      {"<center><table width=\"120\"><tr><td>a</td></tr></table></center>", oqptaCenter, atwtPoints, 90},
      {"<div align=\"center\"><p>x</p><table><tr><td>a</td></tr></table></div>", oqptaCenter, atwtPercent, 1},
      {"<div style=\"text-align:center\"><table><tr><td>a</td></tr></table></div>", oqptaLeft, atwtPercent,
       1},
      {"<center><div style=\"text-align:left\"><table><tr><td>a</td></tr></table></div></center>", oqptaLeft,
       atwtPercent, 1},
      // The page's left is where a right-to-left table ends.
      {"<table dir=\"rtl\" style=\"margin-right:auto\"><tr><td>a</td></tr></table>", oqptaRight, atwtPercent,
       1},
      {"<table dir=\"rtl\" align=\"right\"><tr><td>a</td></tr></table>", oqptaLeft, atwtPercent, 1},
  };
  for (const Case& c : cases) {
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    Load(c.Html);
    for (int pass = 0; pass < 2; ++pass) {
      const std::string what = std::string(c.Html) + (pass ? " (saved and read back)" : "");
      TQuarnTable* t = Table(0);
      ASSERT_NE(t, nullptr) << what;
      EXPECT_EQ(t->TAPX()->GetAlignment(), c.Align) << what;
      EXPECT_EQ(t->TAPX()->GetWidthType(), c.Type) << what;
      EXPECT_NEAR(t->TAPX()->GetWidth(), c.Width, 1e-6) << what;
      TBytesStream page;
      TQuarnWriteHTML(doc.get()).SaveToStream(page);
      page.SetPosition(0);
      doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
      TQuarnReadHTML(doc.get()).LoadFromStream(page, false);
    }
  }
  // Presentational placement is ignored in strict mode; a style is not.
  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  Load(
      "<center><table align=\"right\"><tr><td>a</td></tr></table></center>"
      "<table style=\"margin-left:auto\"><tr><td>a</td></tr></table>",
      true);
  EXPECT_EQ(Table(0)->TAPX()->GetAlignment(), oqptaLeft);
  EXPECT_EQ(Table(1)->TAPX()->GetAlignment(), oqptaRight);
}

// A table's or row's background (bgcolor or CSS) is its cells' unless they have their own, and
// never the shading of the paragraphs inside; <col> and <colgroup> give their widths to the cells
// of their columns that have none.
TEST_F(HtmlRead, CellsTakeTheirTablesRowsAndColumns) {
  Load(
      "<body><table bgcolor=\"#00ff00\"><tr><td>t</td></tr>"
      "<tr style=\"background-color:#0000ff\"><td>r</td><td bgcolor=\"red\">own</td></tr></table>"
      "<table style=\"background-color:#ffff00\"><tr bgcolor=\"#ff00ff\"><td>row</td></tr>"
      "<tr><td>table</td></tr></table>"
      "<table bgcolor=\"#00ffff\"><thead bgcolor=\"#808080\"><tr><td>head</td></tr></thead>"
      "<tbody style=\"background-color:#c0c0c0\"><tr><td>body</td></tr><tr "
      "bgcolor=\"#000080\"><td>over</td></tr>"
      "</tbody><tfoot><tr><td>foot</td></tr></tfoot></table>"
      "<table><colgroup><col width=\"96\"><col style=\"width:144pt\"></colgroup>"
      "<tr><td>c1</td><td>c2</td><td>c3</td></tr><tr><td colspan=\"2\">both</td><td "
      "width=\"48\">mine</td></tr>"
      "</table><table><col span=\"2\" width=\"25%\"><col width=\"2*\"><tr><td>p1</td><td>p2</td><td>p3</td>"
      "</tr></table><table><colgroup span=\"2\" width=\"48\"></colgroup><tr><td>g</td></tr></table></body>");
  auto cellOf = [&](const UString& AText) -> TQuarnTableCell* {
    for (int32_t k = 0; TQuarnTable* t = Table(k); ++k)
      for (int32_t r = 0; r < t->Count(); ++r)
        for (int32_t c = 0; c < t->GetRows(r)->Count(); ++c) {
          TQuarnTableCell* cell = t->GetRows(r)->GetCells(c);
          if (cell->Paras()->Count() > 0 && cell->Paras()->Items(0)->Type_() == alptPara &&
              cell->Paras()->Items(0)->AsPara()->GetPlainText() == AText)
            return cell;
        }
    ADD_FAILURE() << Utf16ToUtf8(AText);
    return nullptr;
  };
  struct Fill {
    const char16_t* Text;
    uint32_t Color;
  } fills[] = {{u"t", 0x00FF00},    {u"r", 0x0000FF},     {u"own", 0xFF0000},
               {u"row", 0xFF00FF},  {u"table", 0xFFFF00}, {u"head", 0x808080},
               {u"body", 0xC0C0C0}, {u"over", 0x000080},  {u"foot", 0x00FFFF}};
  for (const Fill& f : fills) {
    TQuarnTableCell* cell = cellOf(f.Text);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetFillColor(), f.Color) << Utf16ToUtf8(f.Text);
    TQuarnPAPX* papx = cell->Paras()->Items(0)->AsPara()->PAPX();
    EXPECT_TRUE(!papx->Shade() || papx->Shade()->Fill().Color == 0xFF000000u) << Utf16ToUtf8(f.Text);
  }
  struct Width {
    const char16_t* Text;
    TQuarnTAPWidthType Type;
    double Value;
  } widths[] = {{u"c1", atwtPoints, 72},   {u"c2", atwtPoints, 144},   {u"both", atwtPoints, 216},
                {u"mine", atwtPoints, 36}, {u"p1", atwtPercent, 0.25}, {u"p2", atwtPercent, 0.25},
                {u"g", atwtPoints, 36}};
  for (const Width& w : widths) {
    TQuarnTableCell* cell = cellOf(w.Text);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->ReadProps()->WidthType(), w.Type) << Utf16ToUtf8(w.Text);
    EXPECT_DOUBLE_EQ(cell->ReadProps()->Width(), w.Value) << Utf16ToUtf8(w.Text);
  }
  // A column without a width (or with a relative one) leaves its cells as they were.
  for (const char16_t* t : {u"c3", u"p3"}) {
    TQuarnTableCell* cell = cellOf(t);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->ReadProps()->WidthType() == atwtPoints && cell->ReadProps()->Width() > 0)
        << Utf16ToUtf8(t);
  }
}

TEST_F(HtmlRead, SpanExtremesAreCut) {
  // A row span past the last row stops there; a huge column span is bounded.
  Load(
      "<body><table><tr><td rowspan=\"2000000000\">a</td><td colspan=\"2000000000\">b</td></tr>"
      "<tr><td>c</td></tr></table><p>after</p></body>");
  TQuarnTable* t = Table(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Count(), 2);
  EXPECT_EQ(t->GetRows(0)->Items(0)->CalcRowSpan(), 2);
  EXPECT_LE(t->GetRows(0)->Items(1)->GridSpan(), TQuarnReadHTML::MaxColSpan);
  EXPECT_NE(RunOf(u"after"), nullptr);
}

TEST_F(HtmlRead, ListsNumberAndNestedListsRestoreTheOuterOne) {
  Load(
      "<body><ol type=\"i\"><li>x</li></ol><ul style=\"list-style-type:square\"><li>sq</li></ul>"
      "<ol><li>one<ul><li>inner</li></ul></li><li>two</li></ol><p>plain</p></body>");
  auto numOf = [&](const UString& text) -> TQuarnNumbering* {
    for (int32_t i = 0; i < doc->Paras()->Count(); ++i) {
      TQuarnLogPara* p = Para(i);
      if (p->GetPlainText() == text) return p->PAPX()->Numbering();
    }
    ADD_FAILURE() << Utf16ToUtf8(text);
    return nullptr;
  };
  ASSERT_NE(numOf(u"x"), nullptr);
  EXPECT_EQ(numOf(u"x")->Style(), anstLowerRoman);
  ASSERT_NE(numOf(u"sq"), nullptr);
  EXPECT_EQ(numOf(u"sq")->Style(), anstBullet);
  ASSERT_NE(numOf(u"inner"), nullptr);
  EXPECT_EQ(numOf(u"inner")->Style(), anstBullet);
  ASSERT_NE(numOf(u"two"), nullptr);  // the outer list's later item keeps its numbering
  EXPECT_EQ(numOf(u"two")->Style(), anstDecimal);
  EXPECT_EQ(numOf(u"plain"), nullptr);
}

// A page's list items start their text where a page shows it: the list's padding (40px when its
// style gives neither margin nor padding) on top of where the enclosing text starts, plus the
// item's margin and padding and those of a block inside it; the label hangs before the item's
// border in the room a page gives it (24px).
TEST_F(HtmlRead, ListItemsTakeThePagesIndents) {
  struct Case {
    const char* Html;
    const char16_t* Item;
    double Left, Hanging;
  } cases[] = {
      {"<ol><li>a</li></ol>", u"a", 30, 18},
      {"<ul><li>a</li></ul>", u"a", 30, 18},
      {"<ul><li>a<ul><li>b<ol><li>c</li></ol></li></ul></li></ul>", u"b", 60, 18},
      {"<ul><li>a<ul><li>b<ol><li>c</li></ol></li></ul></li></ul>", u"c", 90, 18},
      {"<ol style=\"padding-left:20px\"><li>a</li></ol>", u"a", 15, 15},
      {"<ol style=\"margin-left:0;padding-left:0\"><li>a</li></ol>", u"a", 0, 0},
      {"<ol style=\"margin-left:20pt\"><li>a</li></ol>", u"a", 50, 18},
      {"<html><head><style>ul {padding-left: 18pt}</style></head><body><ul><li>a</li></ul>", u"a", 18, 18},
      {"<ul><li style=\"padding-left:12pt\">a</li></ul>", u"a", 42, 30},
      {"<ul><li style=\"margin-left:12pt\">a</li></ul>", u"a", 42, 18},
      {"<ol><li><p style=\"margin-left:10pt\">a</p></li></ol>", u"a", 40, 28},
      {"<blockquote><ol><li>a</li></ol></blockquote>", u"a", 60, 18},
      {"<div style=\"margin-left:20pt\"><ul><li>a</li></ul></div>", u"a", 50, 18},
      {"<ol><li>a</li></ol><p style=\"margin-left:6pt\">after</p>", u"after", 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Html);
    const std::string html = c.Html;
    Load(html.rfind("<html>", 0) == 0 ? html : "<html><body>" + html + "</body></html>");
    TQuarnLogPara* p = nullptr;
    for (int32_t i = 0; i < doc->Paras()->Count() && !p; ++i)
      if (doc->Paras()->Items(i)->Type_() == alptPara && Para(i)->GetPlainText() == c.Item) p = Para(i);
    ASSERT_NE(p, nullptr);
    TQuarnParaData pd;
    p->SetupParaData(&pd);
    EXPECT_DOUBLE_EQ(pd.IndentLeft(), c.Left);
    EXPECT_DOUBLE_EQ(pd.IndentHanging(), c.Hanging);
    // An indent of the paragraph's own stands over its level's where the page is drawn and in
    // DOCX: it must not say otherwise.
    if (p->OwnPAPX() && p->OwnPAPX()->Has(oqpiIndentLeft)) {
      EXPECT_DOUBLE_EQ(p->OwnPAPX()->IndentLeft(), c.Left);
    }
  }
}

TEST_F(HtmlRead, ListStartAndItemValue) {
  Load(
      "<body><ol start=\"5\"><li>five</li><li>six</li></ol>"
      "<ol><li>one</li><li value=\"10\">ten</li><li>eleven</li></ol><ol><li>fresh</li></ol></body>");
  auto numOf = [&](const UString& text) -> TQuarnNumbering* {
    for (int32_t i = 0; i < doc->Paras()->Count(); ++i)
      if (Para(i)->GetPlainText() == text) return Para(i)->PAPX()->Numbering();
    ADD_FAILURE() << Utf16ToUtf8(text);
    return nullptr;
  };
  ASSERT_NE(numOf(u"five"), nullptr);
  EXPECT_EQ(numOf(u"five")->StartVal(), 5);
  EXPECT_EQ(numOf(u"six"), numOf(u"five"));
  ASSERT_NE(numOf(u"ten"), nullptr);
  EXPECT_NE(numOf(u"ten"), numOf(u"one"));
  EXPECT_EQ(numOf(u"ten")->StartVal(), 10);
  EXPECT_EQ(numOf(u"ten")->Style(), anstDecimal);
  EXPECT_EQ(numOf(u"eleven"), numOf(u"ten"));
  EXPECT_NE(numOf(u"fresh")->StartVal(), 5);
  EXPECT_NE(numOf(u"fresh")->StartVal(), 10);
}

// Lists read from a page number the same in the DOCX written from them: a list without a start
// counts from 1 in pandoc's reading too (w:start 0 would make it count from 0 there), and a
// bullet list stays one (not a decimal list whose label is a bullet).
TEST_F(HtmlRead, ListsSavedAsDocxKeepTheirLabels) {
  Load(
      "<body><ol start=\"5\"><li>five</li></ol><p>gap</p><ol><li>one</li><li>two</li></ol>"
      "<ul><li>dot</li></ul></body>");
  const std::string file = (dir / "lists.docx").string();
  TQuarnWriteDOCX(*doc).SaveToFile(Utf8ToUtf16(file));
  const test::TCommandResult numbering = test::RunCommand("unzip -p " + file + " word/numbering.xml");
  ASSERT_EQ(numbering.Status, 0);
  EXPECT_FALSE(std::regex_search(numbering.Output,
                                 std::regex(R"(<w:start w:val="0"\s*/>\s*<w:numFmt w:val="decimal")")))
      << numbering.Output;
  EXPECT_NE(numbering.Output.find("<w:numFmt w:val=\"bullet\""), std::string::npos) << numbering.Output;
  if (std::system("pandoc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";
  const std::string md = test::RunCommand("pandoc -f docx -t plain " + file).Output;
  for (const char* item : {"5.  five", "1.  one", "2.  two", "-   dot"})
    EXPECT_NE(md.find(item), std::string::npos) << item << "\n" << md;
}

// Items whose end tags are left out are siblings and end with their list: what follows the list
// is no item. A stray end tag closes nothing.
TEST_F(HtmlRead, ItemsWithoutEndTagsEndWithTheirList) {
  struct Case {
    const char* Html;
    std::vector<std::pair<UString, bool>> Numbered;
  } cases[] = {
      {"<ol><li>x<li>y</ol><p>after</p>", {{u"x", true}, {u"y", true}, {u"after", false}}},
      {"<ol><li>y</ol>after", {{u"y", true}, {u"after", false}}},
      {"<ul><li>a<li>b<ol><li>c</ol></ul><h2>after</h2>", {{u"a", true}, {u"c", true}, {u"after", false}}},
      {"<p>a</b> b</p><p>c</p>", {{u"a b", false}, {u"c", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Html);
    Load(c.Html);
    for (const auto& [text, numbered] : c.Numbered) {
      TQuarnLogPara* found = nullptr;
      for (int32_t i = 0; i < doc->Paras()->Count() && !found; ++i)
        if (Para(i)->GetPlainText() == text) found = Para(i);
      ASSERT_NE(found, nullptr) << Utf16ToUtf8(text);
      EXPECT_EQ(found->PAPX()->Numbering() != nullptr, numbered) << Utf16ToUtf8(text);
    }
  }
  // Two items of one list count on: y is the second item, not the first of a nested list.
  Load("<ol><li>x<li>y</ol>");
  ASSERT_GE(doc->Paras()->Count(), 2);
  EXPECT_EQ(Para(0)->PAPX()->Numbering()->Level(), Para(1)->PAPX()->Numbering()->Level());
}

TEST_F(HtmlRead, HeadingsTakeTheHeadingStyles) {
  Load("<body><h1>Top</h1><p>text</p><h3 style=\"color:#008000\">Third</h3></body>");
  auto styleOf = [&](const UString& text) -> TQuarnParaStyle* {
    for (int32_t i = 0; i < doc->Paras()->Count(); ++i)
      if (Para(i)->GetPlainText() == text) return Para(i)->PAPX()->Style();
    return nullptr;
  };
  ASSERT_NE(styleOf(u"Top"), nullptr);
  EXPECT_EQ(styleOf(u"Top")->Name(), u"heading 1");
  EXPECT_EQ(Para(0)->PAPX()->StyledOutlineLevel(), 0);
  ASSERT_NE(styleOf(u"Third"), nullptr);
  EXPECT_EQ(styleOf(u"Third")->Name(), u"heading 3");
  EXPECT_EQ(styleOf(u"text"), nullptr);
  // The page's look stays: the sizes of the heading elements, the colour the page gave.
  EXPECT_DOUBLE_EQ(Chp(u"Top")->Size(), 24);
  EXPECT_EQ(Chp(u"Third")->Color(), 0x008000u);
}

TEST_F(HtmlRead, PageSetUpComesFromPageRulesOnly) {
  // Without @page the document keeps its own page.
  double w = doc->SEP()->PageWidth(), h = doc->SEP()->PageHeight(), ml = doc->SEP()->MargLeft();
  Load("<html><body><p>x</p></body></html>");
  EXPECT_DOUBLE_EQ(doc->SEP()->PageWidth(), w);
  EXPECT_DOUBLE_EQ(doc->SEP()->PageHeight(), h);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargLeft(), ml);
  Load(
      "<html><head><style>@page { size: letter landscape; margin: 1in 2cm "
      "}</style></head><body>x</body></html>");
  EXPECT_DOUBLE_EQ(doc->SEP()->PageWidth(), 792);
  EXPECT_DOUBLE_EQ(doc->SEP()->PageHeight(), 612);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargTop(), 72);
  EXPECT_NEAR(doc->SEP()->MargLeft(), 56.69, 0.01);
  Load(
      "<html><head><style>@page :first { size: 100mm 100mm } @page { size: 210mm 297mm; margin-left: 36pt }"
      "</style></head><body>x</body></html>");
  EXPECT_NEAR(doc->SEP()->PageWidth(), 595.28, 0.01);
  EXPECT_NEAR(doc->SEP()->PageHeight(), 841.89, 0.01);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargLeft(), 36);
}

// The paragraph with this text, in the body or in a table's cell.
TQuarnLogPara* FindPara(TQuarnLogParas* AParas, const UString& AText) {
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    TQuarnLogParaItem* item = AParas->Items(i);
    if (item->Type_() == alptPara) {
      if (item->AsPara()->GetPlainText() == AText) return item->AsPara();
      continue;
    }
    TQuarnTable* t = item->AsTable();
    for (int32_t r = 0; r < t->Count(); ++r)
      for (int32_t c = 0; c < t->GetRows(r)->Count(); ++c)
        if (TQuarnLogPara* p = FindPara(t->GetRows(r)->Items(c)->Paras(), AText)) return p;
  }
  return nullptr;
}

// A paragraph's direction comes from "dir" on its own block or the blocks around it (<html>,
// <body>, a division, a list item, a cell) and from CSS "direction"; "dir" on an element inside
// the text is the direction of its characters only. The model aligns and indents from the
// paragraph's start: in a right-to-left paragraph "right" (a side of the page) is its start.
TEST_F(HtmlRead, ParagraphsTakeTheirDirectionAndItsSides) {
  struct Case {
    const char* Html;
    UString Text;
    bool Rtl;
    TQuarnPapTextAlign Align;
    double Left, Right;  // the model's start and end indents
  } cases[] = {
      {"<p dir=\"rtl\">x</p><p>y</p>", u"x", true, oqptaLeft, 0, 0},
      {"<p dir=\"rtl\">x</p><p>y</p>", u"y", false, oqptaLeft, 0, 0},
      {"<html><body dir=\"RTL\"><p>x</p></body></html>", u"x", true, oqptaLeft, 0, 0},
      {"<html dir=\"rtl\"><body><p>x</p></body></html>", u"x", true, oqptaLeft, 0, 0},
      {"<html><body><div dir=\"rtl\"><p>x</p></div><p>y</p></body></html>", u"y", false, oqptaLeft, 0, 0},
      {"<html><body><div dir=\"rtl\">x</div></body></html>", u"x", true, oqptaLeft, 0, 0},
      {"<p style=\"direction: rtl\">x</p>", u"x", true, oqptaLeft, 0, 0},
      {"<html><head><style>body { direction: rtl }</style></head><body><p>x</p></body></html>", u"x", true,
       oqptaLeft, 0, 0},
      {"<html><head><style>.l { direction: ltr }</style></head><body><p dir=\"rtl\" class=\"l\">x</p>"
       "</body></html>",
       u"x", false, oqptaLeft, 0, 0},
      {"<html><body dir=\"rtl\"><p dir=\"ltr\">x</p><p>y</p></body></html>", u"x", false, oqptaLeft, 0, 0},
      {"<html><body dir=\"rtl\"><p dir=\"ltr\">x</p><p>y</p></body></html>", u"y", true, oqptaLeft, 0, 0},
      {"<html><body dir=\"rtl\"><p>x <span dir=\"ltr\">y</span></p></body></html>", u"x y", true, oqptaLeft,
       0, 0},
      {"<ul><li dir=\"rtl\">x</li><li>y</li></ul>", u"x", true, oqptaLeft, 0, 0},
      {"<ul><li dir=\"rtl\">x</li><li>y</li></ul>", u"y", false, oqptaLeft, 0, 0},
      {"<table><tr><td dir=\"rtl\">x</td><td>y</td></tr></table>", u"x", true, oqptaLeft, 0, 0},
      {"<table><tr><td dir=\"rtl\">x</td><td>y</td></tr></table>", u"y", false, oqptaLeft, 0, 0},
      {"<p dir=\"auto\">\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d</p>", u"\u05e9\u05dc\u05d5\u05dd", true, oqptaLeft,
       0, 0},
      {"<html><body dir=\"rtl\"><p dir=\"auto\">x</p></body></html>", u"x", false, oqptaLeft, 0, 0},
      // alignment and margins: sides of the page
      {"<p dir=\"rtl\" style=\"text-align: right\">x</p>", u"x", true, oqptaLeft, 0, 0},
      {"<p dir=\"rtl\" style=\"text-align: left\">x</p>", u"x", true, oqptaRight, 0, 0},
      {"<p dir=\"rtl\" align=\"right\">x</p>", u"x", true, oqptaLeft, 0, 0},
      {"<p dir=\"rtl\" style=\"text-align: center\">x</p>", u"x", true, oqptaCenter, 0, 0},
      {"<p style=\"text-align: right\">x</p>", u"x", false, oqptaRight, 0, 0},
      {"<p dir=\"rtl\" style=\"margin-right: 30pt; margin-left: 10pt\">x</p>", u"x", true, oqptaLeft, 30, 10},
      {"<p style=\"margin-right: 30pt; margin-left: 10pt\">x</p>", u"x", false, oqptaLeft, 10, 30},
      {"<p dir=\"rtl\" style=\"padding-right: 6pt\">x</p>", u"x", true, oqptaLeft, 6, 0},
      {"<html><body><div style=\"text-align: right; margin-left: 20pt\"><p dir=\"rtl\">x</p></div>"
       "</body></html>",
       u"x", true, oqptaLeft, 0, 20},
      {"<html><body dir=\"rtl\"><div style=\"text-align: left\"><p dir=\"ltr\">x</p></div></body></html>",
       u"x", false, oqptaLeft, 0, 0},
      // "start" and "end" are the paragraph's own sides in either direction
      {"<p dir=\"rtl\" style=\"text-align: end\">x</p>", u"x", true, oqptaRight, 0, 0},
      {"<p style=\"text-align: end\">x</p>", u"x", false, oqptaRight, 0, 0},
      {"<p dir=\"rtl\" style=\"text-align: right; text-align: start\">x</p>", u"x", true, oqptaLeft, 0, 0},
      {"<p style=\"text-align: center\"><span style=\"text-align: middle\">x</span></p>", u"x", false,
       oqptaCenter, 0, 0},
  };
  for (const Case& c : cases) {
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    Load(c.Html);
    TQuarnLogPara* p = FindPara(doc->Paras(), c.Text);
    ASSERT_NE(p, nullptr) << c.Html << " " << Utf16ToUtf8(c.Text);
    const TQuarnPAPX* x = p->ReadPAPX();
    EXPECT_EQ(x && x->RTL(), c.Rtl) << c.Html;
    EXPECT_EQ(p->PAPX()->Alignment(), c.Align) << c.Html;
    EXPECT_DOUBLE_EQ(p->PAPX()->IndentLeft(), c.Left) << c.Html;
    EXPECT_DOUBLE_EQ(p->PAPX()->IndentRight(), c.Right) << c.Html;
  }
}

// Right-to-left paragraphs of a DOCX written as a page and read back keep their direction, and
// their alignment and indents stay at their start or end.
TEST_F(HtmlRead, RightToLeftParagraphsSurviveThePageRoundTrip) {
  TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("docx_pdf/xml_rtl_paragraphs.docx")));
  TBytesStream page;
  TQuarnWriteHTML(doc.get()).SaveToStream(page);
  page.SetPosition(0);
  auto back = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadHTML(back.get()).LoadFromStream(page, false);
  struct Case {
    UString Text;
    bool Rtl;
    TQuarnPapTextAlign Align;
    double Left, Right;
  } cases[] = {
      {u"Start", true, oqptaLeft, 36, 0},   {u"End", true, oqptaRight, 0, 18},
      {u"Centre", true, oqptaCenter, 0, 0}, {u"Plain", false, oqptaRight, 36, 0},
      {u"Item", true, oqptaLeft, -1, 0},  // the list's own indent
  };
  for (const Case& c : cases) {
    TQuarnLogPara* p = FindPara(back->Paras(), c.Text);
    ASSERT_NE(p, nullptr) << Utf16ToUtf8(c.Text);
    const TQuarnPAPX* x = p->ReadPAPX();
    EXPECT_EQ(x && x->RTL(), c.Rtl) << Utf16ToUtf8(c.Text);
    EXPECT_EQ(p->PAPX()->Alignment(), c.Align) << Utf16ToUtf8(c.Text);
    if (c.Left >= 0) {
      EXPECT_DOUBLE_EQ(p->PAPX()->IndentLeft(), c.Left) << Utf16ToUtf8(c.Text);
    }
    EXPECT_DOUBLE_EQ(p->PAPX()->IndentRight(), c.Right) << Utf16ToUtf8(c.Text);
  }
  EXPECT_NE(FindPara(back->Paras(), u"Item")->PAPX()->GetNumbering(), nullptr);
}

// A cell's own border on a side (0 left, 1 top, 2 right, 3 bottom): none where the cell states
// none, whatever the table draws there.
const TQuarnDocPropBorder* OwnSide(const TQuarnTableCell* ACell, int32_t ASide) {
  const TQuarnTableCellProps* props = ACell->ReadProps();
  return props ? props->Borders()->Side(ASide) : nullptr;
}

// A table lays its columns out in its own direction: "dir" or CSS "direction" on the table or
// inherited from the blocks around it, never that of one of its cells. In a right-to-left table
// a cell's sides are named from where the row starts, so the border a page draws at a cell's
// right is the cell's left.
TEST_F(HtmlRead, TablesTakeTheirDirection) {
  constexpr int kNone = -1;  // no table inside the first cell
  struct Case {
    const char* Html;
    bool Rtl;   // the first table's
    int Inner;  // the table's inside its first cell: 1 right to left, 0 left to right
  } cases[] = {
      {"<table dir=\"rtl\"><tr><td>a</td></tr></table>", true, kNone},
      {"<table dir=\"RTL\" style=\"direction: ltr\"><tr><td>a</td></tr></table>", false, kNone},
      {"<table style=\"direction: rtl\"><tr><td>a</td></tr></table>", true, kNone},
      {"<html><body dir=\"rtl\"><table><tr><td>a</td></tr></table></body></html>", true, kNone},
      {"<html><body dir=\"rtl\"><table dir=\"ltr\"><tr><td>a</td></tr></table></body></html>", false, kNone},
      {"<table><tr><td dir=\"rtl\">a</td></tr></table>", false, kNone},
      {"<table><tr dir=\"rtl\"><td>a</td></tr></table>", false, kNone},
      {"<table dir=\"rtl\"><tr><td><table><tr><td>b</td></tr></table></td></tr></table>", true, 1},
      {"<table dir=\"rtl\"><tr><td><table dir=\"ltr\"><tr><td>b</td></tr></table></td></tr></table>", true,
       0},
      {"<table><tr><td dir=\"rtl\"><table><tr><td>b</td></tr></table></td></tr></table>", false, 1},
  };
  for (const Case& c : cases) {
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    Load(c.Html);
    TQuarnTable* t = Table(0);
    ASSERT_NE(t, nullptr) << c.Html;
    EXPECT_EQ(t->RightToLeft(), c.Rtl) << c.Html;
    TQuarnLogParas* cell = t->GetRows(0)->Items(0)->Paras();
    int inner = kNone;
    for (int32_t i = 0; i < cell->Count(); ++i)
      if (cell->Items(i)->Type_() == alptTable) inner = cell->Items(i)->AsTable()->RightToLeft() ? 1 : 0;
    EXPECT_EQ(inner, c.Inner) << c.Html;
  }

  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  Load(
      "<table dir=\"rtl\"><tr><td style=\"border-left: 1pt solid #ff0000; border-top: 2pt solid #00ff00\">"
      "a</td></tr></table><table><tr><td style=\"border-left: 1pt solid #ff0000\">b</td></tr></table>");
  const TQuarnTableCell* rtl = Table(0)->GetRows(0)->Items(0);
  EXPECT_EQ(OwnSide(rtl, 0), nullptr);
  ASSERT_NE(OwnSide(rtl, 2), nullptr);
  EXPECT_EQ(OwnSide(rtl, 2)->Color(), 0xFF0000u);
  ASSERT_NE(OwnSide(rtl, 1), nullptr);
  EXPECT_EQ(OwnSide(rtl, 1)->Color(), 0x00FF00u);
  const TQuarnTableCell* ltr = Table(1)->GetRows(0)->Items(0);
  ASSERT_NE(OwnSide(ltr, 0), nullptr);
  EXPECT_EQ(OwnSide(ltr, 2), nullptr);
}

// A right-to-left table of a DOCX written as a page and read back keeps its direction, its cells'
// borders on their sides and the direction of each cell's paragraph, a right-to-left one and a
// left-to-right one alike; the left-to-right table beside it stays so. A paragraph's border is
// on a side of the page whatever the paragraph's direction, and stays on it with its padding.
TEST_F(HtmlRead, RightToLeftTablesAndBordersSurviveThePageRoundTrip) {
  TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("docx_pdf/xml_rtl_tables.docx")));
  ASSERT_NE(Table(0), nullptr);
  ASSERT_TRUE(Table(0)->RightToLeft());
  TBytesStream page;
  TQuarnWriteHTML(doc.get()).SaveToStream(page);
  page.SetPosition(0);
  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadHTML(doc.get()).LoadFromStream(page, false);
  std::vector<TQuarnTable*> tables;
  for (int32_t i = 0; i < doc->Paras()->Count(); ++i)
    if (doc->Paras()->Items(i)->Type_() == alptTable) tables.push_back(doc->Paras()->Items(i)->AsTable());
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_TRUE(tables[0]->RightToLeft());
  EXPECT_FALSE(tables[1]->RightToLeft());
  ASSERT_EQ(tables[0]->GetRows(0)->Count(), 2);
  const TQuarnTableCell* head = tables[0]->GetRows(0)->Items(0);
  const TQuarnTableCell* tail = tables[0]->GetRows(0)->Items(1);
  EXPECT_EQ(Texts(head->Paras()), std::vector<UString>{u"Head"});
  ASSERT_NE(OwnSide(head, 0), nullptr);
  EXPECT_EQ(OwnSide(head, 0)->Color(), 0xFF0000u);
  ASSERT_NE(OwnSide(tail, 2), nullptr);
  EXPECT_EQ(OwnSide(tail, 2)->Color(), 0x0000FFu);
  // The other sides have none: no rule of the page gives every cell a border.
  for (const TQuarnDocPropBorder* other : {OwnSide(head, 2), OwnSide(tail, 0)}) EXPECT_EQ(other, nullptr);
  ASSERT_NE(OwnSide(tables[1]->GetRows(0)->Items(0), 0), nullptr);
  EXPECT_EQ(OwnSide(tables[1]->GetRows(0)->Items(0), 0)->Color(), 0x00FF00u);

  struct Case {
    UString Text;
    bool Rtl;
    bool Left, Right;  // the sides with a border
    double LeftSpace;
  } cases[] = {
      {u"Head", true, false, false, 0},        {u"Tail", false, false, false, 0},
      {u"Plain cell", false, false, false, 0}, {u"Left box", true, true, false, 4},
      {u"Right box", true, false, true, 0},
  };
  for (const Case& c : cases) {
    TQuarnLogPara* p = FindPara(doc->Paras(), c.Text);
    ASSERT_NE(p, nullptr) << Utf16ToUtf8(c.Text);
    const TQuarnPAPX* x = p->ReadPAPX();
    EXPECT_EQ(x && x->RTL(), c.Rtl) << Utf16ToUtf8(c.Text);
    const TQuarnDocPropBorder* left = p->PAPX()->BorderLeft();
    const TQuarnDocPropBorder* right = p->PAPX()->BorderRight();
    EXPECT_EQ(left != nullptr, c.Left) << Utf16ToUtf8(c.Text);
    EXPECT_EQ(right != nullptr, c.Right) << Utf16ToUtf8(c.Text);
    if (left) {
      EXPECT_DOUBLE_EQ(left->Space(), c.LeftSpace) << Utf16ToUtf8(c.Text);
    }
  }
  // The padding of the left border takes room on the page's left: the end of that paragraph.
  EXPECT_DOUBLE_EQ(FindPara(doc->Paras(), u"Left box")->PAPX()->IndentLeft(), 0);
  EXPECT_DOUBLE_EQ(FindPara(doc->Paras(), u"Left box")->PAPX()->IndentRight(), 4);
}

// The margin and padding shorthands give all four sides, by the count of their values; a side
// named after the shorthand in the same rule replaces its part.
TEST_F(HtmlRead, BoxShorthandsGiveEverySide) {
  Load(
      "<p style=\"margin: 0 36pt\">two</p><p style=\"margin: 6pt 10pt 4pt; margin-left: 2pt\">three</p>"
      "<p style=\"margin: 12pt\">one</p>"
      "<table><tr><td style=\"padding: 3pt 6pt\">a</td><td style=\"padding: 5pt\">b</td></tr></table>");
  struct Case {
    const char16_t* Text;
    double Left, Right, Before, After;
  } cases[] = {{u"two", 36, 36, 0, 0}, {u"three", 2, 10, 6, 4}, {u"one", 12, 12, 12, 12}};
  for (const Case& c : cases) {
    const TQuarnPAPX* x = FindPara(doc->Paras(), c.Text)->ReadPAPX();
    EXPECT_DOUBLE_EQ(x->GetIndentLeft(), c.Left) << Utf16ToUtf8(c.Text);
    EXPECT_DOUBLE_EQ(x->GetIndentRight(), c.Right) << Utf16ToUtf8(c.Text);
    EXPECT_DOUBLE_EQ(x->GetSpaceBefore(), c.Before) << Utf16ToUtf8(c.Text);
    EXPECT_DOUBLE_EQ(x->GetSpaceAfter(), c.After) << Utf16ToUtf8(c.Text);
  }
  TQuarnTable* t = Table(0);
  ASSERT_NE(t, nullptr);
  const double want[2][4] = {{6, 3, 6, 3}, {5, 5, 5, 5}};  // left, top, right, bottom
  for (int i = 0; i < 2; ++i) {
    const TQuarnTableCellProps* props = t->GetRows(0)->Items(i)->ReadProps();
    ASSERT_NE(props, nullptr);
    EXPECT_DOUBLE_EQ(props->MargLeft(), want[i][0]) << i;
    EXPECT_DOUBLE_EQ(props->MargTop(), want[i][1]) << i;
    EXPECT_DOUBLE_EQ(props->MargRight(), want[i][2]) << i;
    EXPECT_DOUBLE_EQ(props->MargBottom(), want[i][3]) << i;
  }
}

// The body's margins indent the text inside the page: they add to the page's margins (from @page
// or the page the document had) and never replace them; "auto" adds nothing.
TEST_F(HtmlRead, BodyMarginsIndentTheTextInsideThePage) {
  const double top = doc->SEP()->MargTop(), left = doc->SEP()->MargLeft(), right = doc->SEP()->MargRight();
  Load(
      "<html><head><style>body { margin: 0 auto; max-width: 36em; padding: 50px }</style></head>"
      "<body><p>x</p></body></html>");
  EXPECT_DOUBLE_EQ(doc->SEP()->MargTop(), top);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargLeft(), left);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargRight(), right);
  Load(
      "<html><head><style>@page { margin: 1in } body { margin: 0.5in 0 0 }</style></head>"
      "<body style=\"margin-left: 18pt\"><p>x</p></body></html>");
  EXPECT_DOUBLE_EQ(doc->SEP()->MargTop(), 108);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargLeft(), 90);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargRight(), 72);
  EXPECT_DOUBLE_EQ(doc->SEP()->MargBottom(), 72);
}

TEST_F(HtmlRead, HeaderAndFooterElementsFillTheDocumentsParts) {
  Load("<body><header>Top line</header><p>body</p><footer>Page foot</footer><p>more</p></body>");
  EXPECT_EQ(Text(), u"body|more");
  ASSERT_NE(doc->Headers()->Default_(), nullptr);
  ASSERT_NE(doc->Footers()->Default_(), nullptr);
  EXPECT_EQ(Texts(doc->Headers()->Default_()->Paras()), std::vector<UString>{u"Top line"});
  EXPECT_EQ(Texts(doc->Footers()->Default_()->Paras()), std::vector<UString>{u"Page foot"});
}

TEST_F(HtmlRead, AppendingNeverChangesWhatTheListHeld) {
  for (const char* html : {"<b>inside", "plain<br>", " <p>para</p>", "<a href=x>link</a>", "<br>tail"}) {
    TQuarnLogDocEditor target(aldtMain, &errors, nullptr);
    target.AppendPara(u"kept");
    TQuarnReadHTML reader(&target);
    reader.SetModifyLayout(false);
    TBytesStream in{std::string(html)};
    reader.LoadFromStream(in, target.Paras(), true);
    std::vector<UString> texts = Texts(target.Paras());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), u"kept") << html;
    EXPECT_GE(texts.size(), 2u) << html;
  }
}

// A page pandoc wrote from Markdown (tests/data/html/make_fixtures.sh).
TEST_F(HtmlRead, PandocPageKeepsItsStructure) {
  TQuarnReadHTML(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("html/pandoc_structure.html")));
  auto para = [&](const UString& text) -> TQuarnLogPara* {
    for (int32_t i = 0; i < doc->Paras()->Count(); ++i)
      if (doc->Paras()->Items(i)->Type_() == alptPara && Para(i)->GetPlainText().find(text) != UString::npos)
        return Para(i);
    ADD_FAILURE() << Utf16ToUtf8(text);
    return nullptr;
  };
  ASSERT_NE(para(u"First part"), nullptr);
  ASSERT_NE(para(u"First part")->PAPX()->Style(), nullptr);
  EXPECT_EQ(para(u"First part")->PAPX()->Style()->Name(), u"heading 1");
  ASSERT_NE(para(u"Second part")->PAPX()->Style(), nullptr);
  EXPECT_EQ(para(u"Second part")->PAPX()->Style()->Name(), u"heading 2");
  ASSERT_NE(para(u"third item")->PAPX()->Numbering(), nullptr);
  EXPECT_EQ(para(u"third item")->PAPX()->Numbering()->StartVal(), 3);
  EXPECT_EQ(Notes(doc->FootnotesList()), std::vector<UString>{u"The note\u2019s own text."});
  EXPECT_NE(para(u"A chart of the year"), nullptr);  // the picture's file is absent
  ASSERT_NE(doc->Headers()->Default_(), nullptr);    // the title block is the page's header
  EXPECT_NE(doc->Headers()->Default_()->Paras()->GetPlainText().find(u"Structure report"), UString::npos);
}

// Notes as LibreOffice and pandoc write them into a page (tests/data/html/make_fixtures.sh): a
// link to the note, whose place further on links back. They are notes again, in their order, each
// paragraph of a note kept, their text and back-links out of the body.
TEST_F(HtmlRead, PageNotesAreReadAsNotes) {
  struct TCase {
    const char* File;
    std::vector<UString> Body, Foot, End;
    std::string Refs;
  };
  const TCase cases[] = {
      {"html/notes.libreoffice.html",
       {u"Alpha sentence continues here.", u"Beta sentence and gamma.", u"Last line of the body."},
       {u"First footnote opening.|First footnote second paragraph.", u"Second footnote text.",
        u"Note from a cell."},
       {u"Closing endnote words."},
       "feff"},
      {"html/notes.pandoc.html",
       {u"Alpha sentence continues here.", u"Beta sentence and gamma.", u"Item with a note", u"Plain item"},
       {u"First footnote opening.|First footnote second paragraph.", u"Second footnote text.",
        u"Note from a list item."},
       {},
       "fff"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    TQuarnReadHTML(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath(c.File)));
    EXPECT_EQ(Texts(), c.Body);
    EXPECT_EQ(Notes(doc->FootnotesList()), c.Foot);
    EXPECT_EQ(Notes(doc->EndnotesList()), c.End);
    EXPECT_EQ(Refs(doc->Paras()), c.Refs);
    EXPECT_EQ(doc->Bookmarks()->Count(), 0);  // the notes' anchors are no bookmarks
    EXPECT_EQ(doc->Hyperlinks()->Count(), 0);
  }
  // The list around a reference keeps its items numbered.
  ASSERT_NE(Para(2)->PAPX()->Numbering(), nullptr);
  EXPECT_EQ(Para(2)->PAPX()->Numbering(), Para(3)->PAPX()->Numbering());
}

// A page's header and footer as LibreOffice writes them (tests/data/html/make_fixtures.sh): divisions
// titled "header" and "footer". They are the document's default parts, out of the body; a division
// of another title, or one in a table, stays body text.
TEST_F(HtmlRead, TitledDivisionsAreThePagesHeaderAndFooter) {
  TQuarnReadHTML(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("html/page_parts.libreoffice.html")));
  EXPECT_EQ(Texts(), (std::vector<UString>{u"First body paragraph.", u"Second body paragraph."}));
  ASSERT_NE(doc->Headers()->Default_(), nullptr);
  ASSERT_NE(doc->Footers()->Default_(), nullptr);
  EXPECT_EQ(Texts(doc->Headers()->Default_()->Paras()), std::vector<UString>{u"Report head line"});
  EXPECT_EQ(Texts(doc->Footers()->Default_()->Paras()), std::vector<UString>{u"Report foot line"});

  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  Load(
      "<body><div title=' Footer '>Foot</div><div title='note'>titled</div>"
      "<table><tr><td><div title='header'>in cell</div></td></tr></table></body>");
  ASSERT_NE(doc->Footers()->Default_(), nullptr);
  EXPECT_EQ(Texts(doc->Footers()->Default_()->Paras()), std::vector<UString>{u"Foot"});
  EXPECT_EQ(doc->Headers()->Default_(), nullptr);
  EXPECT_EQ(Text(), u"titled");
  ASSERT_NE(Table(), nullptr);
  EXPECT_EQ(Table()->GetCells(0, 0)->Paras()->GetPlainText().find(u"in cell"), 0u);
}

// Links that only look like notes stay links: a contents entry (no link back), a link to a place
// before it, a pair inside one paragraph. A note whose reference stands where no note can (in the
// page's header) keeps its text at the end of the body.
TEST_F(HtmlRead, LinksThatAreNoNotesStayLinks) {
  Load(
      "<body><p><a href=\"#h\" id=\"toc\">Contents entry</a></p><h1 id=\"h\">Head</h1>"
      "<p><a href=\"#toc\" id=\"up\">Back up</a></p>"
      "<p>Pair <a href=\"#q\" id=\"p\">one</a> and <a href=\"#p\" id=\"q\">two</a></p></body>");
  EXPECT_EQ(Text(), u"Contents entry|Head|Back up|Pair one and two");
  EXPECT_EQ(doc->FootnotesList()->Count(), 0);
  EXPECT_EQ(doc->Hyperlinks()->Count(), 4);
  Load(
      "<body><header>Title<a href=\"#n1\" id=\"r1\">*</a></header><p>Body</p>"
      "<div><p><a href=\"#r1\" id=\"n1\">*</a> Header note</p></div></body>");
  EXPECT_EQ(doc->FootnotesList()->Count(), 0);
  EXPECT_EQ(Text(), u"Body|* Header note");
}

TEST_F(HtmlRead, LinksAndBookmarks) {
  Load(
      "<html><head><base href=\"http://example.com/dir/\"></head><body>"
      "<a name=\"sec\">target</a> <a href=\"#sec\">go</a> <a href=\"page.html\">rel</a></body></html>");
  auto* go = dynamic_cast<TQuarnCharRunHyperlink*>(RunOf(u"go"));
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->Hyperlink()->Type_(), ahtBookmark);
  EXPECT_EQ(go->Hyperlink()->Address(), u"sec");
  EXPECT_EQ(go->GetValidCHPX()->Underline(), oqcuSingle);
  EXPECT_EQ(go->GetValidCHPX()->Color(), 0x0000FFu);
  auto* rel = dynamic_cast<TQuarnCharRunHyperlink*>(RunOf(u"rel"));
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(rel->Hyperlink()->Address(), u"http://example.com/dir/page.html");
  EXPECT_NE(doc->Bookmarks()->Find(u"sec"), nullptr);
  Load("<body><a href=\"page.html\">rel</a></body>");
  EXPECT_EQ(dynamic_cast<TQuarnCharRunHyperlink*>(RunOf(u"rel"))->Hyperlink()->Address(), u"page.html");
}

TEST_F(HtmlRead, PicturesBesideThePage) {
  std::ofstream(dir / "p.png", std::ios::binary) << PngBytes();
  std::ofstream(dir / "v.svg", std::ios::binary) << "<svg xmlns='http://www.w3.org/2000/svg'/>";
  LoadFile(
      "<body><img src=\"p.png\" width=\"96\">a<img src=\"gone.png\" alt=\"Sales chart\">b"
      "<img src=\"v.svg\" alt=\"logo\"><img src=\"p.png\" width=\"0\" height=\"1000000000\">"
      "<img src=\"http://example.com/x.png\" alt=\"net\"><img src=\"../../etc/passwd\">c</body>");
  std::vector<TQuarnGraphicObj*> pics;
  TQuarnLogPara* p = Para(0);
  for (int32_t i = 0; i < p->Count(); ++i)
    if (auto* g = dynamic_cast<TQuarnCharRunGraphic*>(p->GetItems(i))) pics.push_back(g->Graphic());
  ASSERT_EQ(pics.size(), 2u);
  EXPECT_DOUBLE_EQ(pics[0]->Width(), 72);
  EXPECT_DOUBLE_EQ(pics[0]->Height(), 36);  // proportions kept
  EXPECT_GT(pics[1]->Width(), 0);           // no division by the zero width, no giant size
  EXPECT_LE(pics[1]->Height(), 20000);
  // A picture that cannot be shown (missing file, unknown kind, network address, not a
  // picture) gives its alternative text, and nothing when it has none.
  UString text = p->GetPlainText();
  EXPECT_NE(text.find(u"a Sales chart b logo"), UString::npos) << Utf16ToUtf8(text);
  EXPECT_NE(text.find(u" net c"), UString::npos) << Utf16ToUtf8(text);
  EXPECT_EQ(text.find(u"Missing"), UString::npos) << Utf16ToUtf8(text);
  EXPECT_NE(RunOf(u"a"), nullptr);
}

TEST_F(HtmlRead, DataAddressPictures) {
  const char* b64 =
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==";
  Load(std::string("<body><img src=\"data:image/png;base64,") + b64 + "\"></body>");
  EXPECT_EQ(doc->Pictures()->Count(), 1);
}

TEST_F(HtmlRead, FilesAndLists) {
  // A missing file raises the open error instead of loading nothing.
  EXPECT_THROW(TQuarnReadHTML(doc.get()).LoadFromFile(Utf8ToUtf16((dir / "none.html").string())), Exception);
  // Script blocks go in any letter case before the page is parsed.
  EXPECT_EQ(TQuarnReadHTML::RemoveScripts("a<SCRIPT>x</Script>b<script>y</script>c<script>open"),
            "abc<script>open");
  // The list overload reads into the list given, after what it holds.
  std::ofstream(dir / "page.html", std::ios::binary) << "<body><p>one</p><p>two</p></body>";
  doc->Paras()->_Add()->Runs()->Add()->Append(u"kept");
  TQuarnReadHTML(doc.get()).LoadFromFile(Utf8ToUtf16((dir / "page.html").string()), doc->Paras());
  EXPECT_EQ(Texts().front(), u"kept");
  EXPECT_EQ(Texts().back(), u"two");
}

TEST_F(HtmlRead, StrictModeIgnoresPresentationalAttributes) {
  Load("<body><p align=\"right\">r</p><center>c</center><font size=\"7\">f</font></body>", true);
  EXPECT_EQ(Para(0)->PAPX()->Alignment(), oqptaLeft);
  EXPECT_NE(Chp(u"f")->Size(), 36);
}

TEST_F(HtmlRead, HostileInputStaysBoundedAndLinear) {
  struct Case {
    const char* Name;
    std::string Html;
  } cases[] = {
      {"unclosed paragraphs",
       [] {
         std::string s = "<body>";
         for (int i = 0; i < 100000; ++i) s += "<p>x";
         return s;
       }()},
      {"unclosed items",
       [] {
         std::string s = "<body><ul>";
         for (int i = 0; i < 100000; ++i) s += "<li>x";
         return s;
       }()},
      {"deep nesting",
       [] {
         std::string s = "<body>";
         for (int i = 0; i < 20000; ++i) s += "<span><b>";
         return s + "deep";
       }()},
      {"wide table",
       [] {
         std::string s = "<body><table><tr>";
         for (int i = 0; i < 10000; ++i) s += "<td>c</td>";
         return s + "</tr></table>";
       }()},
      {"huge style", "<head><style>" + std::string(1 << 20, '{') + "</style></head><body>s</body>"},
  };
  for (const Case& c : cases) {
    auto t0 = test::CpuClock::now();
    EXPECT_NO_THROW(Load(c.Html)) << c.Name;
    EXPECT_LT(test::CpuClock::now() - t0, std::chrono::seconds(20)) << c.Name;
    EXPECT_GT(doc->Paras()->Count(), 0) << c.Name;
  }
}

}  // namespace
}  // namespace quarn

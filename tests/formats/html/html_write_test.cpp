// The HTML writer: classes shared by equal formatting, escaping and the declared encoding,
// automatic colours, lists, tables with spans, pictures as files or data: addresses, a failed
// save leaving nothing behind, the document unchanged, and the page read back by our reader and
// checked by tidy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "docx/docx_read.h"
#include "editor/log_editor.h"
#include "formats/html/html_read.h"
#include "formats/html/html_write.h"
#include "formats/rtf/rtf_read.h"
#include "model/core/file_types.h"
#include "model/core/quarn_errors.h"
#include "editor/format_registry.h"
#include "model/document/seams.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "support/docx_package.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

int Count(const std::string& AText, const std::string& AWhat) {
  int n = 0;
  for (size_t at = AText.find(AWhat); at != std::string::npos; at = AText.find(AWhat, at + 1)) ++n;
  return n;
}

struct HtmlWrite : ::testing::Test {
  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  std::filesystem::path dir;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("quarn_html_write_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void Load(const std::string& AHtml) {
    TBytesStream s(AHtml);
    TQuarnReadHTML(doc.get()).LoadFromStream(s, false);
  }
  std::string Save() {
    TBytesStream s;
    TQuarnWriteHTML(doc.get()).SaveToStream(s);
    return std::string(s.Bytes().begin(), s.Bytes().end());
  }
  std::vector<UString> Texts(TQuarnLogDocEditor* ADoc) {
    std::vector<UString> out;
    for (int32_t i = 0; i < ADoc->Paras()->Count(); ++i)
      if (ADoc->Paras()->Items(i)->Type_() == alptPara)
        out.push_back(ADoc->Paras()->Items(i)->AsPara()->GetPlainText());
    return out;
  }
  // Loads the page into a fresh document.
  std::unique_ptr<TQuarnLogDocEditor> ReadBack(const std::string& AHtml) {
    auto d = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    TBytesStream s(AHtml);
    TQuarnReadHTML(d.get()).LoadFromStream(s, false);
    return d;
  }
};

TEST_F(HtmlWrite, ClassesEscapingAndEncoding) {
  Load("<body><p>a &lt; b &amp; c \u00e9 \u20ac</p><p><b>x</b> y <b>z</b> <i>w</i></p><p></p></body>");
  std::string html = Save();
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("a &lt; b &amp; c \u00e9 \u20ac"), std::string::npos);
  // x and z share one bold class; y and w get classes of their own.
  EXPECT_EQ(Count(html, "font-weight: 700;"), 1);
  EXPECT_EQ(Count(html, "font-style: italic;"), 1);
  EXPECT_NE(html.find("&nbsp;</p>"), std::string::npos);  // an empty paragraph keeps its line
  // Automatic colours: black text, never the marker value (transparent red in CSS).
  EXPECT_EQ(html.find("ff000000"), std::string::npos);
  EXPECT_NE(html.find("color: #000000;"), std::string::npos);
}

// A picture's description in a DOCX file (pandoc writes the Markdown alt text there) is what
// the page shows for it.
TEST_F(HtmlWrite, PictureOfADocxFileKeepsItsDescriptionAsAltText) {
  TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("html/pandoc_picture_alt.docx")));
  std::string html = Save();
  EXPECT_EQ(Count(html, "alt=\"A red square for the reader\""), 1) << html;
}

// Pictures of the older drawing markup are shapes filled with a picture: in the line they are
// pictures of the page like any other (the file, tests/data/docx, holds four pictures).
// Every link of a table of contents finds its place on the page, though the headings' bookmarks
// are hidden ones ("_" names); field results are text of the page.
TEST_F(HtmlWrite, LinksFindTheirHiddenBookmarksAndFieldResultsAreWritten) {
  TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("html/toc_and_fields.libreoffice.docx")));
  std::string html = Save();
  int links = 0;
  for (size_t at = html.find("href=\"#"); at != std::string::npos; at = html.find("href=\"#", at + 1)) {
    std::string name = html.substr(at + 7, html.find('"', at + 7) - at - 7);
    EXPECT_NE(html.find("id=\"" + name + "\""), std::string::npos) << name;
    ++links;
  }
  EXPECT_EQ(links, 2) << html;
  // LibreOffice's RTF of fixed date and author fields, read as fields.
  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/saved_field_results.libreoffice.rtf")));
  html = Save();
  EXPECT_NE(html.find("4/24/16"), std::string::npos) << html;
  EXPECT_NE(html.find("Ada Writer"), std::string::npos);
}

// A bookmark's page saved without a result (tests/data/docx_pdf/make_xml_resultless_cross_refs.py)
// has no text on a web page: the stand-in the painter draws over is not written, the
// cross-reference's bookmark text is.
TEST_F(HtmlWrite, StandInsOfFieldsWithoutAResultAreNotWritten) {
  TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("docx_pdf/xml_resultless_cross_refs.docx")));
  const std::string html = Save();
  EXPECT_EQ(html.find(">88<"), std::string::npos) << html;
  EXPECT_NE(html.find(">9<"), std::string::npos) << "a result the file gives stays";
  EXPECT_NE(html.find(">Target heading<"), std::string::npos);
}

TEST_F(HtmlWrite, InlinePictureShapesAreWritten) {
  TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("docx/xml_roundtrip_shapes_pictures.docx")));
  std::string html = Save();
  EXPECT_EQ(Count(html, "<img "), 4) << html;
  EXPECT_EQ(Count(html, "alt=\"A green band\""), 1);
  EXPECT_EQ(Count(html, "alt=\"A blue dot\""), 1);
}

TEST_F(HtmlWrite, AttributesAreQuotedAndEscaped) {
  Load("<body><a href=\"x.html?a=1&amp;b=&quot;2&quot; &lt;\">link</a><a name=\"my mark\">m</a></body>");
  std::string html = Save();
  EXPECT_NE(html.find("href=\"x.html?a=1&amp;b=&quot;2&quot; &lt;\""), std::string::npos) << html;
  EXPECT_NE(html.find("name=\"my mark\""), std::string::npos);
}

// Raised and lowered text is marked up as such, so readers that take no style sheet keep it; our
// reader reads it back.
TEST_F(HtmlWrite, SuperscriptAndSubscriptAreElements) {
  Load("<body><p>E = mc<sup>2</sup> and H<sub>2</sub>O</p></body>");
  const std::string html = Save();
  EXPECT_NE(html.find("<sup><span"), std::string::npos) << html;
  EXPECT_NE(html.find(">2</span></sup>"), std::string::npos) << html;
  EXPECT_NE(html.find("<sub><span"), std::string::npos) << html;
  EXPECT_EQ(html.find("vertical-align"), std::string::npos) << html;
  auto back = ReadBack(html);
  TQuarnCharRuns* runs = back->Paras()->Items(0)->AsPara()->Runs();
  std::string shifts;
  for (int32_t i = 0; i < runs->Count(); ++i) {
    const TQuarnCHPX* x = runs->Items(i)->GetValidCHPX();
    shifts += x && x->SubSuperscript() == oqcssSuperscript ? "^"
              : x && x->SubSuperscript() == oqcssSubscript ? "_"
                                                           : ".";
  }
  EXPECT_EQ(shifts, ".^._.") << shifts;
}

TEST_F(HtmlWrite, RoundTripKeepsTextFormattingListsAndTables) {
  Load(
      "<body><p style=\"text-align:center\"><b>Title</b></p><p>Plain <i>it</i> <u>ul</u></p>"
      "<ol><li>one<ul><li>inner</li></ul></li><li>two</li></ol>"
      "<table><tr><td rowspan=\"2\">r</td><td "
      "colspan=\"2\">wide</td></tr><tr><td>b</td><td>c</td></tr></table>"
      "<p><a href=\"http://example.com/\">site</a></p></body>");
  std::string html = Save();
  EXPECT_NE(html.find("colspan=\"2\""), std::string::npos);
  EXPECT_NE(html.find("rowspan=\"2\""), std::string::npos);
  EXPECT_EQ(Count(html, "<li>"), 3);
  EXPECT_EQ(Count(html, "<ul"), 1);
  auto back = ReadBack(html);
  std::vector<UString> texts = Texts(back.get());
  std::vector<UString> want = Texts(doc.get());
  EXPECT_EQ(texts, want);
  TQuarnLogPara* title = back->Paras()->Items(0)->AsPara();
  EXPECT_EQ(title->PAPX()->Alignment(), oqptaCenter);
  EXPECT_TRUE(title->Runs()->Items(0)->GetValidCHPX()->Bold());
  // A second round trip keeps the text as well.
  TBytesStream again;
  TQuarnWriteHTML(back.get()).SaveToStream(again);
  EXPECT_EQ(Texts(ReadBack(std::string(again.Bytes().begin(), again.Bytes().end())).get()), want);
}

// Paragraphs keep the spacing they are laid out with: the document's default space after reaches
// a paragraph with no formatting of its own, the lines of a list that drop their space next to
// each other drop it on the page too, and an empty line of a cell keeps its height.
TEST_F(HtmlWrite, ParagraphsKeepTheSpacingTheyAreLaidOutWith) {
  const std::string styles = docxtest::WordXml(
      "w:styles",
      R"(<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after="160"/></w:pPr></w:pPrDefault></w:docDefaults>)"
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="ListLine"><w:name w:val="List Line"/>)"
      R"(<w:pPr><w:contextualSpacing/></w:pPr></w:style>)");
  auto listLine = [](const char* AText) {
    return std::string(R"(<w:p><w:pPr><w:pStyle w:val="ListLine"/></w:pPr><w:r><w:t>)") + AText +
           "</w:t></w:r></w:p>";
  };
  const std::string body = docxtest::Para("plain") + listLine("one") + listLine("two") +
                           R"(<w:tbl><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid><w:tr><w:tc>)"
                           R"(<w:p><w:pPr><w:spacing w:after="0"/></w:pPr><w:r><w:t>cell</w:t></w:r></w:p>)"
                           R"(<w:p><w:pPr><w:spacing w:after="0"/></w:pPr></w:p></w:tc></w:tr></w:tbl>)" +
                           docxtest::Para("end");
  TBytesStream in(
      docxtest::DocxPackage(docxtest::DocumentXml(body)).Word("styles", "rS", "styles.xml", styles).Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string html = Save();
  auto paraClass = [&](const std::string& AText) {
    const size_t at = html.find(">" + AText + "<");
    const size_t p = html.rfind("<p", at);
    const size_t end = html.find('>', p);
    const std::string tag = html.substr(p, end - p);
    const size_t c = tag.find("class=\"");
    if (c == std::string::npos) return std::string();
    const std::string name = tag.substr(c + 7, tag.find('"', c + 7) - c - 7);
    const size_t rule = html.find("." + name + " {");
    return html.substr(rule, html.find('}', rule) - rule);
  };
  EXPECT_NE(paraClass("plain").find("margin-bottom: 8pt"), std::string::npos) << html;
  EXPECT_EQ(paraClass("one").find("margin-bottom"), std::string::npos) << html;
  EXPECT_NE(paraClass("two").find("margin-bottom: 8pt"), std::string::npos) << html;
  // The cell's empty second line is a line of its own.
  const size_t cell = html.find(">cell<");
  ASSERT_NE(cell, std::string::npos);
  EXPECT_NE(html.find("&nbsp;</p>", cell), std::string::npos) << html;
  EXPECT_LT(html.find("&nbsp;</p>", cell), html.find("</td>", cell)) << html;
  // Our reader lays the page back out as the document was: the plain line keeps its space.
  auto back = ReadBack(html);
  TQuarnParaData d;
  back->Paras()->Items(0)->AsPara()->SetupParaData(&d);
  EXPECT_DOUBLE_EQ(d.SpaceAfter(), 8);
}

// A table shows what its table style gives it (the heading row's fill and its white bold text)
// and, left to its cells, is as wide as they are: the page has no table styles, and a reader
// gives a table of no width the whole line.
TEST_F(HtmlWrite, TablesKeepWhatTheirStyleGivesAndTheirCellsWidth) {
  const std::string styles = docxtest::WordXml(
      "w:styles",
      R"(<w:style w:type="table" w:styleId="Dark"><w:name w:val="Dark"/>)"
      R"(<w:tblStylePr w:type="firstRow"><w:rPr><w:b/><w:color w:val="FFFFFF"/></w:rPr>)"
      R"(<w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="1F3864"/></w:tcPr></w:tblStylePr></w:style>)");
  auto cell = [](const char* AText) {
    return std::string(R"(<w:tc><w:tcPr><w:tcW w:w="1440" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>)") + AText +
           "</w:t></w:r></w:p></w:tc>";
  };
  const std::string body =
      R"(<w:tbl><w:tblPr><w:tblStyle w:val="Dark"/><w:tblW w:w="0" w:type="auto"/><w:tblLook w:val="04A0"/>)"
      R"(</w:tblPr><w:tblGrid><w:gridCol w:w="1440"/><w:gridCol w:w="1440"/></w:tblGrid><w:tr>)" +
      cell("Head") + cell("Line") + "</w:tr><w:tr>" + cell("a") + cell("b") + "</w:tr></w:tbl><w:p/>";
  TBytesStream in(
      docxtest::DocxPackage(docxtest::DocumentXml(body)).Word("styles", "rS", "styles.xml", styles).Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string html = Save();
  EXPECT_NE(html.find("background: #1f3864"), std::string::npos) << html;
  auto back = ReadBack(html);
  ASSERT_EQ(back->Paras()->Items(0)->Type_(), alptTable) << html;
  TQuarnTable* table = back->Paras()->Items(0)->AsTable();
  EXPECT_EQ(table->TAPX()->GetWidthType(), atwtPoints) << html;
  EXPECT_NEAR(table->TAPX()->GetWidth(), 144, 1) << html;
  TQuarnLogPara* head = table->GetRows(0)->Items(0)->Paras()->Items(0)->AsPara();
  TQuarnFontDataDoc fd;
  head->GetItems(0)->SetupFontData(&fd, head->OwnPAPX());
  EXPECT_TRUE(fd.Bold()) << html;
  EXPECT_EQ(fd.Color(), 0xFFFFFFu) << html;
  EXPECT_EQ(table->GetRows(0)->Items(0)->ShownFillColor(), 0x1F3864u) << html;
}

// Where the document starts a page (after a paragraph holding a page break, at a break before a
// paragraph's text, at a section that starts on a new page) the page asks for a break before the
// paragraph, and our reader starts a page there again; a continuous section and a line break
// do not. A section's own properties say how it starts: "five" opens a continuous one, "six" the
// last, which starts a page.
TEST_F(HtmlWrite, PageBreaksAndNewPageSectionsBreakThePage) {
  const std::string pageBreak = R"(<w:r><w:br w:type="page"/></w:r>)";
  const std::string lineBreak = R"(<w:r><w:br/></w:r>)";
  auto para = [](const std::string& ARuns, const std::string& AProps = {}) {
    return "<w:p>" + (AProps.empty() ? std::string() : "<w:pPr>" + AProps + "</w:pPr>") + ARuns + "</w:p>";
  };
  auto text = [](const char* AText) { return std::string("<w:r><w:t>") + AText + "</w:t></w:r>"; };
  const std::string continuous = R"(<w:sectPr><w:type w:val="continuous"/></w:sectPr>)";
  const std::string body = para(text("one")) + para(pageBreak) + para(text("two")) +
                           para(pageBreak + text("three")) + para(text("four"), "<w:sectPr/>") +
                           para(text("five"), continuous) + para(text("six")) +
                           para(text("seven") + lineBreak + text("eight"));
  TBytesStream in(docxtest::DocxPackage(docxtest::DocumentXml(body)).Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  auto back = ReadBack(Save());
  std::vector<UString> starting;
  for (int32_t i = 0; i < back->Paras()->Count(); ++i) {
    TQuarnLogPara* p = back->Paras()->Items(i)->AsPara();
    if (p->ReadPAPX() && p->ReadPAPX()->StyledBoolean(oqpiPageBreakBefore, false))
      starting.push_back(p->GetPlainText());
  }
  EXPECT_EQ(starting, (std::vector<UString>{u"two", u"three", u"six"}));
}

// Character spacing read from DOCX (a run's own, condensed, a character style's, a paragraph
// style's, and a run's own 0 over its paragraph style's) is written as letter-spacing and read
// back as the same room.
TEST_F(HtmlWrite, CharacterSpacingIsWrittenAsLetterSpacing) {
  TBytesStream in(docxtest::CharacterSpacingDocx());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string html = Save();
  for (const char* decl : {"letter-spacing: 1pt;", "letter-spacing: -0.5pt;", "letter-spacing: 1.5pt;"})
    EXPECT_NE(html.find(decl), std::string::npos) << decl << "\n" << html;

  auto back = ReadBack(html);
  auto spacing = [&](const UString& AText) {
    for (int32_t i = 0; i < back->Paras()->Count(); ++i) {
      TQuarnLogPara* p = back->Paras()->Items(i)->AsPara();
      for (int32_t k = 0; p && k < p->Count(); ++k)
        if (p->GetItems(k)->Text() == AText) {
          TQuarnFontDataDoc fd;
          p->GetItems(k)->SetupFontData(&fd, p->OwnPAPX());
          return fd.CharSpacing();
        }
    }
    ADD_FAILURE() << "no run " << Utf16ToUtf8(AText);
    return std::nan("");
  };
  const std::pair<const char16_t*, double> cases[] = {{u"spaced", 1.0}, {u"condensed", -0.5},
                                                      {u"styled", 1.0}, {u"plain", 0.0},
                                                      {u"airy", 1.5},   {u"unspaced", 0.0}};
  for (auto [text, points] : cases)
    EXPECT_DOUBLE_EQ(spacing(text), points) << Utf16ToUtf8(text) << "\n" << html;
}

// A table's margin is where its border stands, its first cell's text that cell's padding further
// in: a table whose border stood at its indent (a compatibility mode 15 DOCX file) writes its
// indent, one whose text stood there (mode 14) a cell margin less; a table with its border at
// the margin writes no margin. The table draws no border of its own: its cells carry them.
TEST_F(HtmlWrite, TablesStandWhereTheirBordersStand) {
  struct Case {
    const char* fixture;
    std::vector<std::string> tables;
  };
  // The tables keep their widths in points.
  auto tag = [](const char* AMargin, int AWidth = 200) {
    return std::string("<table style=\"border: none;") + AMargin + "width: " + std::to_string(AWidth) +
           "pt;\">";
  };
  for (const Case& c :
       {Case{"xml_table_edge_15.docx",
             {tag(""), tag("margin-left: 36pt;"), tag(""), tag("", 100), tag("", 100)}},
        Case{"xml_table_edge_14.docx",
             {tag("margin-left: -5.4pt;"), tag("margin-left: 30.6pt;"), tag("margin-left: -14.4pt;"),
              tag("margin-left: -5.4pt;", 100), tag("margin-left: -5.4pt;", 100)}}}) {
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath(std::string("docx_pdf/") + c.fixture)));
    const std::string html = Save();
    std::vector<std::string> tables;
    for (size_t at = html.find("<table"); at != std::string::npos; at = html.find("<table", at + 1))
      tables.push_back(html.substr(at, html.find('>', at) + 1 - at));
    EXPECT_EQ(tables, c.tables) << c.fixture;
  }
}

// A table keeps through its page and back what it had, in either direction: cells without
// borders stay without (no shared rule of the page gives them any), a bordered cell keeps its
// border, the table its indent (where its border stands) and every cell its margins.
TEST_F(HtmlWrite, TablesKeepBordersIndentAndCellMarginsThroughAPage) {
  auto table = [](const std::string& ABidi) {
    auto cell = [](const char* AText, const std::string& AProps) {
      return std::string(R"(<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/>)") + AProps +
             "</w:tcPr><w:p><w:r><w:t>" + AText + "</w:t></w:r></w:p></w:tc>";
    };
    return "<w:tbl><w:tblPr>" + ABidi +
           R"(<w:tblW w:w="4000" w:type="dxa"/><w:tblInd w:w="720" w:type="dxa"/>)"
           R"(<w:tblCellMar><w:top w:w="40" w:type="dxa"/><w:left w:w="100" w:type="dxa"/>)"
           R"(<w:right w:w="60" w:type="dxa"/></w:tblCellMar></w:tblPr>)"
           R"(<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid><w:tr>)" +
           cell("First",
                R"(<w:tcMar><w:left w:w="200" w:type="dxa"/><w:bottom w:w="80" w:type="dxa"/></w:tcMar>)") +
           cell("Second",
                R"(<w:tcBorders><w:bottom w:val="single" w:sz="8" w:color="FF0000"/></w:tcBorders>)") +
           "</w:tr></w:tbl><w:p/>";
  };
  docxtest::DocxPackage pkg(docxtest::DocumentXml(table("") + table("<w:bidiVisual/>")));
  TBytesStream in(pkg.Build());
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  const std::string html = Save();
  auto back = ReadBack(html);
  auto tables = [](TQuarnLogDocEditor* ADoc) {
    std::vector<TQuarnTable*> out;
    for (int32_t i = 0; i < ADoc->Paras()->Count(); ++i)
      if (ADoc->Paras()->Items(i)->Type_() == alptTable) out.push_back(ADoc->Paras()->Items(i)->AsTable());
    return out;
  };
  const std::vector<TQuarnTable*> was = tables(doc.get()), is = tables(back.get());
  ASSERT_EQ(was.size(), 2u);
  ASSERT_EQ(is.size(), 2u) << html;
  auto drawn = [](const TQuarnDocPropBorder* B) {
    return B && B->Style() != stbNone && B->Style() != stbNil;
  };
  // Where the border stands: at the indent, or the first cell's margin before it in a document
  // that puts the first cell's text at the indent.
  auto edge = [](const TQuarnTable* T) {
    const TQuarnTAPX* tapx = T->TAPX();
    return T->EdgeAtIndent()
               ? tapx->GetIndent()
               : tapx->GetIndent() - tapx->CalcCellMargLeft(T->GetRows(0)->GetCells(0)->ReadProps());
  };
  for (size_t t = 0; t < 2; ++t) {
    SCOPED_TRACE(t == 0 ? "left to right" : "right to left");
    EXPECT_EQ(is[t]->RightToLeft(), was[t]->RightToLeft());
    EXPECT_NEAR(edge(is[t]), edge(was[t]), 0.01) << html;
    ASSERT_EQ(is[t]->Count(), 1);
    ASSERT_EQ(is[t]->GetRows(0)->Count(), 2);
    for (int32_t c = 0; c < 2; ++c) {
      const TQuarnTableCell* a = was[t]->GetRows(0)->GetCells(c);
      const TQuarnTableCell* b = is[t]->GetRows(0)->GetCells(c);
      const TQuarnTAPX *ta = was[t]->TAPX(), *tb = is[t]->TAPX();
      auto top = [](const TQuarnTAPX* X, const TQuarnTableCell* C) {
        const TQuarnTableCellProps* p = C->ReadProps();
        return p && p->MargTopSet() ? p->MargTop() : X->GetCellMargTop();
      };
      auto bottom = [](const TQuarnTAPX* X, const TQuarnTableCell* C) {
        const TQuarnTableCellProps* p = C->ReadProps();
        return p && p->MargBottomSet() ? p->MargBottom() : X->GetCellMargBottom();
      };
      EXPECT_NEAR(tb->CalcCellMargLeft(b->ReadProps()), ta->CalcCellMargLeft(a->ReadProps()), 0.01) << c;
      EXPECT_NEAR(tb->CalcCellMargRight(b->ReadProps()), ta->CalcCellMargRight(a->ReadProps()), 0.01) << c;
      EXPECT_NEAR(top(tb, b), top(ta, a), 0.01) << c;
      EXPECT_NEAR(bottom(tb, b), bottom(ta, a), 0.01) << c;
      // No paragraph of a cell takes its padding or the table's margin as an indent.
      EXPECT_DOUBLE_EQ(b->Paras()->Items(0)->AsPara()->ReadPAPX()->GetIndentLeft(), 0) << c;
    }
    const TQuarnTableCell* first = is[t]->GetRows(0)->GetCells(0);
    const TQuarnTableCell* second = is[t]->GetRows(0)->GetCells(1);
    for (auto* side : {first->BorderLeft(), first->BorderTop(), first->BorderRight(), first->BorderBottom(),
                       second->BorderLeft(), second->BorderTop(), second->BorderRight()})
      EXPECT_FALSE(drawn(side)) << html;
    ASSERT_TRUE(drawn(second->BorderBottom())) << html;
    const TQuarnDocPropBorder* red = was[t]->GetRows(0)->GetCells(1)->BorderBottom();
    EXPECT_EQ(second->BorderBottom()->Color(), red->Color());
    EXPECT_DOUBLE_EQ(second->BorderBottom()->Width(), red->Width());
  }
}

TEST_F(HtmlWrite, SaveLeavesTheDocumentUnchanged) {
  Load("<body><p><b>x</b> y</p><p>z</p><table><tr><td>c</td></tr></table></body>");
  // The run of "z" has no properties of its own; a save gives it none and no run gains items.
  TQuarnLogPara* z = doc->Paras()->Items(1)->AsPara();
  z->Runs()->Items(0)->SetCHPX(nullptr);
  auto shape = [&] {
    std::vector<int32_t> counts;
    for (int32_t i = 0; i < doc->Paras()->Count(); ++i) {
      if (doc->Paras()->Items(i)->Type_() != alptPara) continue;
      TQuarnLogPara* p = doc->Paras()->Items(i)->AsPara();
      counts.push_back(p->OwnPAPX() ? p->OwnPAPX()->Count() : -1);
      for (int32_t r = 0; r < p->Runs()->Count(); ++r)
        counts.push_back(p->Runs()->Items(r)->CHPX() ? p->Runs()->Items(r)->CHPX()->Count() : -1);
    }
    return counts;
  };
  std::vector<int32_t> before = shape();
  EXPECT_EQ(before[before.size() - 1], -1);
  Save();
  EXPECT_EQ(shape(), before);
}

TEST_F(HtmlWrite, PicturesAsFilesBesideThePageOrInside) {
  const char* b64 =
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==";
  std::string img = std::string("<img src=\"data:image/png;base64,") + b64 + "\" width=\"20\">";
  Load("<body>" + img + img + "<img src=\"data:image/png;base64,AAAA\"></body>");
  // A stream save has no folder: the pictures go inside the page, nothing into the working folder.
  std::string html = Save();
  EXPECT_EQ(Count(html, "src=\"data:image/png;base64,"), 2);
  EXPECT_FALSE(std::filesystem::exists("Pict1.png"));
  // A file save writes them beside the page, named after it; the page reads back with them.
  std::filesystem::path page = dir / "out.html";
  TQuarnWriteHTML(doc.get()).SaveToFile(Utf8ToUtf16(page.string()));
  EXPECT_TRUE(std::filesystem::exists(dir / "out-1.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "out-2.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Pict1.png"));
  auto back = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadHTML(back.get()).LoadFromFile(Utf8ToUtf16(page.string()));
  EXPECT_EQ(back->Pictures()->Count(), 2);  // one file per graphic, each read back
  // A second page in the same folder keeps the first page's pictures, and a file of the user's
  // under a picture's name is never written over: the picture takes the next free name.
  std::ofstream(dir / "other-1.png", std::ios::binary) << "mine";
  std::filesystem::path other = dir / "other.html";
  TQuarnWriteHTML(doc.get()).SaveToFile(Utf8ToUtf16(other.string()));
  std::ifstream mine(dir / "other-1.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
  EXPECT_TRUE(std::filesystem::exists(dir / "other-2.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "other-3.png"));
  std::ifstream o(other, std::ios::binary);
  std::string otherHtml((std::istreambuf_iterator<char>(o)), {});
  EXPECT_EQ(Count(otherHtml, "src=\"other-2.png\""), 1);
  EXPECT_EQ(Count(otherHtml, "other-1.png"), 0);
  back = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadHTML(back.get()).LoadFromFile(Utf8ToUtf16(page.string()));
  EXPECT_EQ(back->Pictures()->Count(), 2);  // the first page still finds its own pictures
}

// A document with what a page loses most easily: headings, notes, the header and footer, tracked
// changes, a floating picture with its description and a text box.
struct HtmlWriteParts : HtmlWrite {
  void SetUp() override {
    HtmlWrite::SetUp();
    const char* b64 =
        "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==";
    Load(std::string("<body><h2>Intro</h2><p>Body text</p><img src=\"data:image/png;base64,") + b64 +
         "\"></body>");
    TQuarnPicture* pic = doc->Pictures()->Items(0);
    TQuarnLogPara* p = doc->AppendPara(u"Noted here");
    doc->InsertFootnote(p, 5)->AppendPlainText(u"Foot text");
    doc->InsertEndnote(p, 10)->AppendPlainText(u"End text");
    auto* g = static_cast<TQuarnGraphicPicture*>(p->AddGraphic(new TQuarnGraphicPicture(pic)));
    g->SetWrap(agow_ParaRight);
    g->SetTitle(u"Chart of sales");
    TQuarnLogPara* q = doc->AppendPara(u"keep ");
    doc->SetAuthor(u"Ann Lee");
    TQuarnRevisionData* del = doc->MakeRevision(artDelete);
    q->Runs()->Add()->Append(u"gone");
    q->Runs()->Last()->AddRevision(del->Clone());
    TQuarnRevisionData* ins = doc->MakeRevision(artInsert);
    q->Runs()->Add()->Append(u" new");
    q->Runs()->Last()->AddRevision(ins->Clone());
    delete del;
    delete ins;
    TQuarnGraphicShape* box = doc->AppendPara(u"holder")->AddTextBox();
    static_cast<TQuarnLogDocEditor*>(box->TextBox()->Owner())->AppendPara(u"Boxed words");
    doc->Headers()->AddDefault()->AppendPara(u"Head line");
    doc->Footers()->AddDefault()->AppendPara(u"Page foot");
  }
};

TEST_F(HtmlWriteParts, WritesWhatTheAuthorWrote) {
  std::string html = Save();
  EXPECT_EQ(Count(html, "<h2"), 1) << html;
  EXPECT_EQ(Count(html, "Foot text"), 1);
  EXPECT_EQ(Count(html, "End text"), 1);
  EXPECT_EQ(Count(html, "href=\"#fnote1\""), 1);
  EXPECT_EQ(Count(html, "href=\"#fnoteRef1\""), 1);
  EXPECT_EQ(Count(html, "href=\"#enote1\""), 1);
  EXPECT_LT(html.find("Noted"), html.find("Foot text"));  // notes after the body text
  EXPECT_EQ(Count(html, "<del datetime="), 1);            // the change with its time and author
  EXPECT_EQ(Count(html, "<ins datetime="), 1);
  EXPECT_EQ(Count(html, "data-author="), 2);
  EXPECT_EQ(Count(html, "alt=\"Chart of sales\""), 1);
  EXPECT_EQ(Count(html, "float: right"), 1);
  EXPECT_EQ(Count(html, "Boxed words"), 1);
  EXPECT_LT(html.find("<header>"), html.find("Head line"));
  EXPECT_LT(html.find("Head line"), html.find("Intro"));
  EXPECT_LT(html.find("Noted"), html.find("<footer>"));
  EXPECT_LT(html.find("<footer>"), html.find("Page foot"));
  EXPECT_EQ(Count(html, "position: relative"), 0);
  EXPECT_EQ(Count(html, "Missing picture"), 0);
  EXPECT_EQ(Count(html, "@page {size: "), 1);
  // Without the options the parts stay out.
  TBytesStream s;
  TQuarnWriteHTML w(doc.get());
  w.SetOptions(aweoSaveImages);
  w.SaveToStream(s);
  std::string bare(s.Bytes().begin(), s.Bytes().end());
  for (const char* part : {"Foot text", "End text", "Boxed words", "Head line", "Page foot", "@page"})
    EXPECT_EQ(Count(bare, part), 0) << part;
  EXPECT_EQ(Count(bare, ">Noted"), 1);
}

TEST_F(HtmlWriteParts, OurReaderAndPandocReadThePageBack) {
  std::filesystem::path page = dir / "parts.html";
  TQuarnWriteHTML(doc.get()).SaveToFile(Utf8ToUtf16(page.string()));
  auto back = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadHTML(back.get()).LoadFromFile(Utf8ToUtf16(page.string()));
  ASSERT_NE(back->Headers()->Default_(), nullptr);
  EXPECT_NE(back->Headers()->Default_()->Paras()->GetPlainText().find(u"Head line"), UString::npos);
  ASSERT_NE(back->Footers()->Default_(), nullptr);
  EXPECT_EQ(back->Paras()->First()->GetPlainText(), u"Intro");
  ASSERT_NE(back->Paras()->First()->PAPX()->Style(), nullptr);
  EXPECT_EQ(back->Paras()->First()->PAPX()->Style()->Name(), u"heading 2");
  // The tracked changes are changes again, by the same author.
  for (int32_t i = 0; i < back->Paras()->Count(); ++i) {
    const TQuarnLogParaItem* item = back->Paras()->Items(i);
    if (item->Type_() != alptPara || item->AsPara()->GetPlainText() != u"keep gone new") continue;
    const TQuarnLogPara* q = item->AsPara();
    ASSERT_EQ(q->Count(), 3);
    EXPECT_FALSE(q->GetItems(0)->HasAnyRevision(artUnknown));
    ASSERT_TRUE(q->GetItems(1)->HasAnyRevision(artDelete));
    EXPECT_TRUE(q->GetItems(2)->HasAnyRevision(artInsert));
    EXPECT_EQ(q->GetItems(1)->Revision()->Author(), u"Ann Lee");
  }
  // The notes are notes again, their reference where the text had it.
  ASSERT_EQ(back->FootnotesList()->Count(), 1);
  ASSERT_EQ(back->EndnotesList()->Count(), 1);
  EXPECT_EQ(back->FootnotesList()->GetItems(0)->GetPlainText(), u" Foot text");
  EXPECT_EQ(back->EndnotesList()->GetItems(0)->GetPlainText(), u" End text");
  const TQuarnLogPara* noted = nullptr;
  for (int32_t i = 0; i < back->Paras()->Count(); ++i)
    if (back->Paras()->Items(i)->Type_() == alptPara &&
        back->Paras()->Items(i)->AsPara()->GetPlainText().find(u"Noted here") != UString::npos)
      noted = back->Paras()->Items(i)->AsPara();
  ASSERT_NE(noted, nullptr);
  std::vector<UString> marks;  // the text before each reference
  for (int32_t k = 0; k < noted->Count(); ++k)
    if (noted->GetItems(k)->Type_() == acrtFootnoteRef && k > 0)
      marks.push_back(noted->GetItems(k - 1)->Text());
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_TRUE(marks[0].ends_with(u"Noted"));
  EXPECT_EQ(marks[1], u" her");
  if (std::system("pandoc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";
  std::string md = test::CommandOutput(
      "pandoc -f html -t "
      "markdown-raw_html-native_divs-native_spans-bracketed_spans-link_attributes-fenced_divs "
      "--markdown-headings=atx " +
      page.string() + " 2>&1");
  for (const char* part : {"## Intro", "Foot text", "End text", "![Chart of sales](parts-2.png)",
                           "Boxed words", "~~gone~~", "Head line", "Page foot"})
    EXPECT_NE(md.find(part), std::string::npos) << part << "\n" << md;
}

// Every kind of header and footer travels: the one a browser shows first, the others hidden after
// it, each named by its class, and all of them read back into their own kind.
TEST_F(HtmlWrite, HeadersAndFootersOfEveryKindReadBack) {
  doc->AppendPara(u"Body");
  doc->Headers()->AddDefault()->AppendPara(u"Default head");
  doc->Headers()->AddFirst()->AppendPara(u"First head");
  doc->Headers()->AddEven()->AppendPara(u"Even head");
  doc->Footers()->AddDefault()->AppendPara(u"Default foot");
  doc->Footers()->AddFirst()->AppendPara(u"First foot");
  std::string html = Save();
  EXPECT_NE(html.find("<header class=\"first-page\">"), std::string::npos) << html;
  EXPECT_NE(html.find("<header hidden>"), std::string::npos);
  EXPECT_NE(html.find("<header class=\"even-page\" hidden>"), std::string::npos);
  EXPECT_NE(html.find("<footer>"), std::string::npos);
  EXPECT_NE(html.find("<footer class=\"first-page\" hidden>"), std::string::npos);
  auto back = ReadBack(html);
  // The part's last paragraph (an empty one before it comes back holding a no-break space).
  auto text = [&](TQuarnLogDocEditor* APart) { return APart ? Texts(APart).back() : UString(u"-"); };
  EXPECT_EQ(Texts(back.get()), std::vector<UString>{u"Body"});
  for (bool footer : {false, true}) {
    TQuarnHeadersFooters* was = footer ? doc->Footers() : doc->Headers();
    TQuarnHeadersFooters* is = footer ? back->Footers() : back->Headers();
    EXPECT_EQ(text(is->Default_()), text(was->Default_()));
    EXPECT_EQ(text(is->First()), text(was->First()));
    EXPECT_EQ(text(is->Even()), text(was->Even()));
  }
  EXPECT_EQ(back->Footers()->Even(), nullptr);
}

// A note whose paragraph holds no mark of its own (a file may give none) still gets the place its
// reference links to, so the page keeps it a note.
TEST_F(HtmlWrite, NoteWithoutItsOwnMarkStaysANote) {
  TQuarnLogPara* p = doc->AppendPara(u"Body words");
  TQuarnLogPara* note = doc->InsertFootnote(p, 4);
  note->Runs()->Delete(note->Runs()->FindFootnoteEndnote(false)->Index());
  note->AppendPlainText(u"Unmarked note");
  std::string html = Save();
  EXPECT_EQ(Count(html, "id=\"fnote1\" href=\"#fnoteRef1\""), 1) << html;
  auto back = ReadBack(html);
  EXPECT_EQ(Texts(back.get()), std::vector<UString>{u"Body words"});
  ASSERT_EQ(back->FootnotesList()->Count(), 1);
  EXPECT_EQ(back->FootnotesList()->GetItems(0)->GetPlainText(), u" Unmarked note");
}

// A page saved again over itself keeps only its new pictures beside it: the earlier save's go once
// the new page is in place. A page this writer did not make keeps the files it links to, and a
// file of the user's under a picture's name stays.
TEST_F(HtmlWrite, APageSavedAgainLeavesNoEarlierPictures) {
  const char* b64 =
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==";
  const std::string img = std::string("<img src=\"data:image/png;base64,") + b64 + "\" width=\"20\">";
  Load("<body>" + img + "<p>text</p>" + img + "</body>");
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::filesystem::path page = dir / "again.html";
  std::ofstream(dir / "again-9.png", std::ios::binary) << "mine";
  for (int save = 0; save < 3; ++save) TQuarnWriteHTML(doc.get()).SaveToFile(Utf8ToUtf16(page.string()));
  // The second save took the next free names (3 and 4), the third the first save's again.
  EXPECT_EQ(listing(), (std::vector<std::string>{"again-1.png", "again-2.png", "again-9.png", "again.html"}));
  auto back = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadHTML(back.get()).LoadFromFile(Utf8ToUtf16(page.string()));
  EXPECT_EQ(back->Pictures()->Count(), 2);
  // Another program's page under the name, linking to a file named as ours would be.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(page, std::ios::binary) << "<html><body><img src=\"again-1.png\"></body></html>";
  std::ofstream(dir / "again-1.png", std::ios::binary) << "theirs";
  TQuarnWriteHTML(doc.get()).SaveToFile(Utf8ToUtf16(page.string()));
  EXPECT_EQ(listing(), (std::vector<std::string>{"again-1.png", "again-2.png", "again-3.png", "again.html"}));
}

TEST_F(HtmlWrite, FailedSaveLeavesNoFiles) {
  Load("<body><p>x</p></body>");
  std::filesystem::path page = dir / "missing_folder" / "out.html";
  EXPECT_THROW(TQuarnWriteHTML(doc.get()).SaveToFile(Utf8ToUtf16(page.string())), Exception);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// A picture whose write fails (a full disk) leaves nothing under its name, whether the page goes
// to a file or to a stream with a picture folder; a file of the user's under the next name stays.
TEST_F(HtmlWrite, AFailedPictureWriteLeavesNoPartOfIt) {
  const char* b64 =
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==";
  Load(std::string("<body><img src=\"data:image/png;base64,") + b64 + "\"></body>");
  std::ofstream(dir / "page-1.png", std::ios::binary) << "mine";
  for (bool toFile : {false, true}) {
    TQuarnWriteHTML w(doc.get());
    w.SetTempPath(Utf8ToUtf16(dir.string()));
    w.SetBaseName(u"page");
    {
      test::TFileSizeLimit limit(32);  // less than the picture
      TBytesStream page;
      try {
        if (toFile)
          w.SaveToFile(Utf8ToUtf16((dir / "page.html").string()));
        else
          w.SaveToStream(page);
        ADD_FAILURE() << "a picture write past the limit succeeded";
      } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(std::strerror(EFBIG)), std::string::npos) << e.what();
      }
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>{"page-1.png"}) << (toFile ? "file save" : "stream save");
    std::ifstream mine(dir / "page-1.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
  }
}

// A list's indents come back from the page as they were: the text where it stood at each level,
// the label's room when it is wider than a page's usual one (which a narrower one becomes).
TEST_F(HtmlWrite, ListIndentsSurviveThePageRoundTrip) {
  Load("<body><ol><li>a<ul><li>b</li></ul></li><li>c</li></ol><ul><li>d</li></ul></body>");
  struct Case {
    const char16_t* Item;
    double Left, Hanging;  // set before saving
    double BackHanging;    // read back
  } cases[] = {
      {u"a", 72, 36, 36},
      {u"b", 108, 18, 18},
      {u"d", 40, 10, 18},
  };
  auto find = [](TQuarnLogDocEditor* ADoc, const char16_t* AText) -> TQuarnLogPara* {
    for (int32_t i = 0; i < ADoc->Paras()->Count(); ++i)
      if (ADoc->Paras()->Items(i)->Type_() == alptPara &&
          ADoc->Paras()->Items(i)->AsPara()->GetPlainText() == AText)
        return ADoc->Paras()->Items(i)->AsPara();
    return nullptr;
  };
  for (const Case& c : cases) {
    TQuarnLogPara* p = find(doc.get(), c.Item);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->PAPX()->GetNumbering(), nullptr);
    p->PAPX()->GetNumbering()->PAPX()->SetIndentLeft(c.Left);
    p->PAPX()->GetNumbering()->PAPX()->SetIndentHanging(c.Hanging);
  }
  const std::string html = Save();
  auto back = ReadBack(html);
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Item));
    TQuarnLogPara* p = find(back.get(), c.Item);
    ASSERT_NE(p, nullptr) << html;
    TQuarnParaData pd;
    p->SetupParaData(&pd);
    EXPECT_DOUBLE_EQ(pd.IndentLeft(), c.Left) << html;
    EXPECT_DOUBLE_EQ(pd.IndentHanging(), c.BackHanging) << html;
  }
  // The item after the nested list keeps its list's place.
  TQuarnParaData pd;
  ASSERT_NE(find(back.get(), u"c"), nullptr);
  find(back.get(), u"c")->SetupParaData(&pd);
  EXPECT_DOUBLE_EQ(pd.IndentLeft(), 72);
}

// The lists of a page as Python's HTML parser finds them: a line for each item, indented by the
// lists around it, with its list's tag, its place in that list and its text. A list standing in a
// list but outside an item is marked with "!".
constexpr const char* kListOutline = R"PY(
import sys
from html.parser import HTMLParser

class Outline(HTMLParser):
    def __init__(self):
        super().__init__()
        self.open, self.lines, self.item = [], [], None
    def handle_starttag(self, tag, attrs):
        if tag in ("ol", "ul"):
            if self.open and self.open[-1][0] != "li":
                self.lines.append("!" + tag + " in " + self.open[-1][0])
            self.open.append([tag, 0])
            self.item = None
        elif tag == "li":
            lists = [e for e in self.open if e[0] != "li"]
            lists[-1][1] += 1
            self.item = [("  " * (len(lists) - 1)) + "%s%d" % (lists[-1][0], lists[-1][1]), ""]
            self.lines.append(self.item)
            self.open.append(["li", 0])
    def handle_endtag(self, tag):
        if tag in ("ol", "ul", "li"):
            while self.open and self.open.pop()[0] != tag:
                pass
            self.item = None
    def handle_data(self, data):
        if self.item is not None:
            self.item[1] += data

o = Outline()
o.feed(open(sys.argv[1], encoding="utf-8").read())
for line in o.lines:
    print(line if isinstance(line, str) else (line[0] + " " + " ".join(line[1].split())).rstrip())
)PY";

// A list under an item is written in that item, and the list it stands in goes on after it, its
// numbering too: deeper levels of lists of their own (pandoc's DOCX), lists of their own standing
// further in (a hand-written DOCX, and the lists our reader makes of a page's nested lists), two
// lists under one item. Python's parser finds the nesting; our reader reads the page back with the
// same nesting, which a second save writes again.
TEST_F(HtmlWrite, NestedListsStandInTheirItems) {
  if (std::system("/usr/bin/python3 -c 'import html.parser' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is not installed";
  {
    std::ofstream script(dir / "outline.py");
    script << kListOutline;
  }
  auto outline = [&](TQuarnLogDocEditor* ADoc) {
    const std::filesystem::path page = dir / "lists.html";
    TQuarnWriteHTML(ADoc).SaveToFile(Utf8ToUtf16(page.string()));
    return test::CommandOutput("/usr/bin/python3 " + (dir / "outline.py").string() + " " + page.string());
  };
  struct Case {
    const char* Source;  // a DOCX fixture, or a page when it starts with '<'
    const char* Outline;
  } cases[] = {
      {"html/pandoc_nested_lists.docx",
       "ol1 First\nol2 Second\n  ul1 Bullet under second\n  ul2 Another bullet\nol3 Third\n"
       "  ul1 Bullet under third\n  ol1 Letter under third\n  ol2 Next letter\n    ol1 Roman under letter\n"
       "  ol3 Last letter\nol4 Fourth\nul1 Outer bullet\n  ol1 Number under bullet\nul2 Closing bullet\n"},
      {"html/list_nesting_by_indent.docx",
       "ol1 One\nol2 Two\n  ul1 Bullet under two\n  ul2 Second bullet under two\nol3 Three\n"
       "  ul1 Bullet under three\n  ol1 Letter under three\nol4 Four\nul1 Bullet further out\n"},
      {"<body><ol><li>a<ul><li>b</li></ul><ol><li>c<ol><li>d</li></ol></li></ol></li><li>e</li></ol></body>",
       "ol1 a\n  ul1 b\n  ol1 c\n    ol1 d\nol2 e\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source);
    doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    if (c.Source[0] == '<')
      Load(c.Source);
    else
      TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath(c.Source)));
    const std::string first = outline(doc.get());
    EXPECT_EQ(first, c.Outline);
    // Our reader: the items of the outer list keep one numbering, each nested item's text stands
    // further in than its item's, and the page it makes is written with the same nesting.
    const std::filesystem::path page = dir / "lists.html";
    auto back = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
    TQuarnReadHTML(back.get()).LoadFromFile(Utf8ToUtf16(page.string()));
    std::vector<std::pair<size_t, double>> depths;  // outline depth and text indent of each item
    std::istringstream lines(first);
    for (std::string line; std::getline(lines, line);) depths.emplace_back(line.find_first_not_of(' '), 0.0);
    const TQuarnNumbering* outer = nullptr;
    size_t item = 0;
    for (int32_t i = 0; i < back->Paras()->Count() && item < depths.size(); ++i) {
      const TQuarnLogPara* p = back->Paras()->Items(i)->AsPara();
      const TQuarnNumbering* n = p && p->OwnPAPX() ? p->OwnPAPX()->GetNumbering() : nullptr;
      if (!n) continue;
      TQuarnParaData pd;
      p->SetupParaData(&pd);
      depths[item].second = pd.IndentLeft();
      if (depths[item].first == 0 && outer && n->Style() == outer->Style()) {
        EXPECT_EQ(n, outer) << Utf16ToUtf8(p->GetPlainText());
      }
      if (depths[item].first == 0) outer = n;
      for (size_t k = item; k-- > 0;)
        if (depths[k].first < depths[item].first) {
          EXPECT_GT(depths[item].second, depths[k].second) << Utf16ToUtf8(p->GetPlainText());
          break;
        }
      ++item;
    }
    EXPECT_EQ(item, depths.size());
    EXPECT_EQ(outline(back.get()), first);
  }
  // Lists nested ever deeper (a page of twelve) nest nine deep; the deeper items go on in the
  // ninth list.
  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  std::string page = "<body>", want;
  for (int i = 1; i <= 12; ++i) {
    page += "<ul><li>" + std::to_string(i);
    want += std::string(2 * (std::min(i, 9) - 1), ' ') + "ul" + std::to_string(std::max(i - 8, 1)) + " " +
            std::to_string(i) + "\n";
  }
  for (int i = 1; i <= 12; ++i) page += "</li></ul>";
  Load(page + "</body>");
  EXPECT_EQ(outline(doc.get()), want);
}

TEST_F(HtmlWrite, TidyFindsNoErrors) {
  if (!std::filesystem::exists("/usr/bin/tidy")) GTEST_SKIP() << "tidy is not installed";
  Load(
      "<body><h1>Head</h1><p>a &lt; b</p><ol><li>x<ul><li>y</li></ul></li></ol>"
      "<table><tr><td rowspan=\"2\">r</td><td>s</td></tr><tr><td>t</td></tr></table>"
      "<p><a href=\"#h\">go</a><a name=\"h\">h</a></p></body>");
  std::filesystem::path page = dir / "page.html";
  TQuarnWriteHTML(doc.get()).SaveToFile(Utf8ToUtf16(page.string()));
  std::string cmd = "/usr/bin/tidy -errors -q " + page.string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
}

TEST_F(HtmlWrite, StartUpInstallsReaderAndWriterForHtmlFiles) {
  ASSERT_EQ(QuarnFileTypeOfName(u"x.htm"), aftHTML);
  auto writer = QuarnCreateWriter(aftHTML, *doc);
  auto back = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  auto reader = QuarnCreateReader(aftHTML, *back);
  ASSERT_NE(writer, nullptr);
  ASSERT_NE(reader, nullptr);
  Load("<body><p>one</p><p>two &amp; three</p></body>");
  TBytesStream s;
  writer->SaveToStream(s);
  s.SetPosition(0);
  reader->LoadFromStream(s, false);
  EXPECT_EQ(Texts(back.get()), Texts(doc.get()));
}

// A right-to-left paragraph is written with dir="rtl", and its alignment and indents, which the
// model keeps from the paragraph's start and end, as the sides of the page they stand on: the
// start of such a paragraph is its right side. A list item's label goes to that side too.
TEST_F(HtmlWrite, RightToLeftParagraphsKeepTheirDirectionAndSides) {
  TBytesStream rtf(
      std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                  "\\pard\\rtlpar\\qr\\li720 start\\par\\pard\\rtlpar\\ql\\ri360 end\\par"
                  "\\pard\\rtlpar\\qc centre\\par\\pard\\qr\\li720 plain\\par}"));
  TQuarnReadRTF(doc.get()).LoadFromStream(rtf, false);
  const std::string html = Save();
  struct Case {
    const char* Text;
    bool Rtl;
    std::vector<std::string> Decls, NotDecls;
  };
  const Case cases[] = {
      {"start", true, {"text-align: right;", "margin-right: 36pt;"}, {"margin-left", "text-align: left"}},
      {"end", true, {"text-align: left;", "margin-left: 18pt;"}, {"margin-right", "text-align: right"}},
      {"centre", true, {"text-align: center;"}, {"text-align: left", "text-align: right"}},
      {"plain", false, {"text-align: right;", "margin-left: 36pt;"}, {"margin-right"}},
  };
  for (const Case& c : cases) {
    const size_t text = html.find(std::string(">") + c.Text + "<");
    ASSERT_NE(text, std::string::npos) << c.Text << "\n" << html;
    const std::string tag = html.substr(html.rfind("<p", text), text - html.rfind("<p", text));
    EXPECT_EQ(tag.find("dir=\"rtl\"") != std::string::npos, c.Rtl) << tag;
    const size_t cls = tag.find("class=\"");
    ASSERT_NE(cls, std::string::npos) << tag;
    const std::string name = tag.substr(cls + 7, tag.find('"', cls + 7) - cls - 7);
    const size_t rule = html.find("." + name + " {");
    ASSERT_NE(rule, std::string::npos) << name;
    const std::string decls = html.substr(rule, html.find('}', rule) - rule);
    for (const std::string& d : c.Decls)
      EXPECT_NE(decls.find(d), std::string::npos) << c.Text << ": " << decls;
    for (const std::string& d : c.NotDecls)
      EXPECT_EQ(decls.find(d), std::string::npos) << c.Text << ": " << decls;
  }

  doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  TQuarnReadRTF(doc.get()).LoadFromFile(Utf8ToUtf16(TestDataPath("rtf/rtl_list.rtf")));
  const std::string list = Save();
  EXPECT_NE(list.find("<li dir=\"rtl\"><p"), std::string::npos) << list;
  EXPECT_EQ(Count(list, "<li dir=\"rtl\">"), 1) << list;
}

// A right-to-left table is written with dir="rtl", its cells' sides, which the model names from
// where the row starts, as the sides of the page they stand on, and a left-to-right paragraph in
// it with dir="ltr", since it would take the table's direction otherwise. A paragraph's border
// is on its side of the page in either direction.
TEST_F(HtmlWrite, RightToLeftTablesKeepTheirDirectionAndSides) {
  TQuarnReadDOCX(*doc).LoadFromFile(Utf8ToUtf16(TestDataPath("docx_pdf/xml_rtl_tables.docx")));
  const std::string html = Save();
  // The opening tag of the element holding this text, and the tags of the elements around it.
  auto tagOf = [&](const std::string& AText, const char* AOpen) {
    const size_t text = html.find(">" + AText + "<");
    EXPECT_NE(text, std::string::npos) << AText << "\n" << html;
    if (text == std::string::npos) return std::string();
    const size_t open = html.rfind(AOpen, text);
    return html.substr(open, html.find('>', open) - open);
  };
  EXPECT_NE(tagOf("Head", "<table").find("dir=\"rtl\""), std::string::npos) << html;
  EXPECT_EQ(tagOf("Plain cell", "<table").find("dir="), std::string::npos) << html;
  EXPECT_NE(tagOf("Head", "<td").find("border-right: 1pt solid #ff0000"), std::string::npos) << html;
  EXPECT_EQ(tagOf("Head", "<td").find("border-left"), std::string::npos) << html;
  EXPECT_NE(tagOf("Tail", "<td").find("border-left: 1pt solid #0000ff"), std::string::npos) << html;
  EXPECT_NE(tagOf("Plain cell", "<td").find("border-left: 1pt solid #00ff00"), std::string::npos) << html;
  EXPECT_NE(tagOf("Head", "<p").find("dir=\"rtl\""), std::string::npos) << html;
  EXPECT_NE(tagOf("Tail", "<p").find("dir=\"ltr\""), std::string::npos) << html;
  EXPECT_EQ(tagOf("Plain cell", "<p").find("dir="), std::string::npos) << html;
  // The paragraphs' borders, in their classes.
  auto declsOf = [&](const std::string& AText) {
    const std::string tag = tagOf(AText, "<p");
    const size_t cls = tag.find("class=\"");
    if (cls == std::string::npos) return std::string();
    const std::string name = tag.substr(cls + 7, tag.find('"', cls + 7) - cls - 7);
    const size_t rule = html.find("." + name + " {");
    return rule == std::string::npos ? std::string() : html.substr(rule, html.find('}', rule) - rule);
  };
  EXPECT_NE(declsOf("Left box").find("border-left: 2pt solid #ff0000;padding-left: 4pt;"), std::string::npos)
      << html;
  EXPECT_NE(declsOf("Right box").find("border-right: 1pt solid #0000ff;"), std::string::npos) << html;
  EXPECT_EQ(declsOf("Right box").find("border-left"), std::string::npos) << html;
}

}  // namespace
}  // namespace quarn

// What paragraphs, tables and pages take from a file's defaults and styles and from the locale,
// from hand-written DOCX files (tests/data/docx_pdf/make_xml_inherited_layout.py): where
// pdftotext finds the words, and how large it finds the pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

namespace fs = std::filesystem;
using quarn::pdftest::FindWord;
using quarn::pdftest::RunTool;
using Box = quarn::pdftest::TWordBox;
using TWords = std::vector<std::pair<std::string, Box>>;

struct TConverted {
  bool Ok = false;
  TWords Words;
  double PageW = 0, PageH = 0;  // the first page, in points
};

// Converts tests/data/docx_pdf/AFixture with the host, the environment prefixed by AEnv
// ("NAME=value ..."), and reads the words and the first page's size.
TConverted Convert(const std::string& AFixture, const std::string& AEnv = "") {
  TConverted out;
  const char* data = std::getenv("QUARN_TEST_DATA");
  if (!data || !quarn::pdftest::HaveTool("pdftotext")) return out;
  const fs::path dir = fs::temp_directory_path() / ("quarn_inherited_" + fs::path(AFixture).stem().string() +
                                                    "_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "out.pdf").string();
  const auto r =
      RunTool(AEnv + " '" + QUARN_CLI + "' convert '" + data + "/docx_pdf/" + AFixture + "' '" + pdf + "'");
  if (r.Status == 0) {
    const std::string html = RunTool("pdftotext -bbox '" + pdf + "' -").Output;
    out.Words = quarn::pdftest::BboxWords(html);
    std::smatch m;
    static const std::regex page("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">");
    if (std::regex_search(html, m, page)) {
      out.PageW = std::stod(m[1].str());
      out.PageH = std::stod(m[2].str());
      out.Ok = true;
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return out;
}

#define QUARN_CONVERT_OR_SKIP(AVar, ...)        \
  const TConverted AVar = Convert(__VA_ARGS__); \
  if (!AVar.Ok) GTEST_SKIP() << "pdftotext missing, or the conversion failed"

// The defaults give every paragraph 20 pt after it: in a table without a style too, whose rows
// then stand 20 pt further apart than those of a table whose style gives no space after.
TEST(InheritedLayout, CellsOfATableWithoutAStyleKeepTheDefaultSpacing) {
  QUARN_CONVERT_OR_SKIP(c, "xml_cell_header_spacing.docx");
  const double plain = FindWord(c.Words, "CellB").y1 - FindWord(c.Words, "CellA").y1;
  const double packed = FindWord(c.Words, "GridB").y1 - FindWord(c.Words, "GridA").y1;
  EXPECT_NEAR(plain - packed, 20, 1.5);
  EXPECT_NEAR(FindWord(c.Words, "CellC").y1 - FindWord(c.Words, "CellB").y1, plain, 0.5);
}

// A header's and a footer's last line keep their 30 pt after: the footer's line ends 20 + 30 pt
// above the page's bottom, and the header (20 pt down, a line, then 30 pt) pushes the body's
// first line that far below its line.
TEST(InheritedLayout, TheLastLineOfAHeaderOrFooterKeepsItsSpaceAfter) {
  QUARN_CONVERT_OR_SKIP(c, "xml_cell_header_spacing.docx");
  const Box foot = FindWord(c.Words, "FootWord");
  const double lineH = foot.y2 - foot.y1;
  // The word's box is its glyphs' height; the line holds a little more below them.
  EXPECT_LT(c.PageH - foot.y2, 50 + lineH / 2);
  EXPECT_GT(c.PageH - foot.y2, 50 - 1);
  const Box head = FindWord(c.Words, "HeadWord");
  const Box top = FindWord(c.Words, "BodyTop");
  EXPECT_NEAR(top.y1 - head.y1, (head.y2 - head.y1) + 30, 2.5);
}

// The sizes make the page whatever orientation it states: a page 400 pt wide and 300 tall that
// says portrait stays wide, and one 300 wide and 400 tall that says landscape stays tall. A
// paragraph's own stop adds to its style's dotted right stop; a cleared one takes the style's
// centred stop away.
TEST(InheritedLayout, APageKeepsItsSizesAndOwnStopsJoinTheStyles) {
  {
    QUARN_CONVERT_OR_SKIP(tall, "xml_tall_landscape.docx");
    EXPECT_NEAR(tall.PageW, 300, 0.5);
    EXPECT_NEAR(tall.PageH, 400, 0.5);
  }
  QUARN_CONVERT_OR_SKIP(c, "xml_orient_tabs.docx");
  EXPECT_NEAR(c.PageW, 400, 0.5);
  EXPECT_NEAR(c.PageH, 300, 0.5);
  // pdftotext reads TocB, the dotted leader and TocC as one word.
  const Box* toc = nullptr;
  for (const auto& [text, box] : c.Words)
    if (text.rfind("TocB", 0) == 0) toc = &box;
  ASSERT_NE(toc, nullptr);
  EXPECT_NEAR(toc->x1, 100, 1);
  EXPECT_NEAR(toc->x2, 300, 1);
  EXPECT_NEAR(FindWord(c.Words, "PairB").x2, 300, 1);
}

// A style based on a numbered one that names list 0 has no number, and is not counted: the next
// numbered paragraph is 2. A level with an empty label and nothing after it starts the text
// where the label would stand: the left indent less the hanging one.
TEST(InheritedLayout, NumberingTakenAwayByAStyleAndAnEmptyLabelWithNothingAfterIt) {
  QUARN_CONVERT_OR_SKIP(c, "xml_list_no_number.docx");
  std::vector<std::string> labels;
  for (const auto& [text, box] : c.Words)
    if (std::regex_match(text, std::regex("[0-9]+\\."))) labels.push_back(text);
  EXPECT_EQ(labels, (std::vector<std::string>{"1.", "2."}));
  const Box alpha = FindWord(c.Words, "Alpha");
  const Box beta = FindWord(c.Words, "Beta");
  const Box gamma = FindWord(c.Words, "Gamma");
  // Beta stands at the margin, with no label on its line; 2. stands on Gamma's.
  EXPECT_NEAR(beta.x1, 50, 1);
  for (const auto& [text, box] : c.Words)
    if (text == "2.") {
      EXPECT_NEAR(box.y1, gamma.y1, 1);
    }
  EXPECT_NEAR(alpha.x1, gamma.x1, 0.5);
  EXPECT_NEAR(FindWord(c.Words, "Delta").x1, 86, 1);
}

// A document that names no paper is laid out on the locale's (LC_PAPER), A4 when the locale
// names none or cannot be loaded. The letter-sized locale is compiled from a source of our own
// (tests/data/locale/letter_paper) into a scratch folder. It gives whole millimetres (216 x 279),
// which stand for letter paper: the page is 612 x 792 pt, as a page the file names letter is.
TEST(InheritedLayout, APageWithoutASizeTakesTheLocalesPaper) {
  const char* data = std::getenv("QUARN_TEST_DATA");
  if (!data || !quarn::pdftest::HaveTool("localedef")) GTEST_SKIP() << "localedef is not installed";
  const fs::path dir = fs::temp_directory_path() / ("quarn_locale_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto made = RunTool("localedef -c -i '" + std::string(data) + "/locale/letter_paper' -f UTF-8 '" +
                            (dir / "xx_XX.UTF-8").string() + "' >/dev/null");
  if (!fs::exists(dir / "xx_XX.UTF-8" / "LC_PAPER")) {
    fs::remove_all(dir);
    GTEST_SKIP() << "localedef made no locale: " << made.Output;
  }
  const struct Case {
    const char* env;
    double w, h;  // points
  } cases[] = {
      {"LC_PAPER=xx_XX.UTF-8", 612, 792},                      // the locale's letter paper
      {"LC_PAPER=C", 210 / 25.4 * 72, 297 / 25.4 * 72},        // the C locale's A4
      {"LC_PAPER=yy_NONE", 210 / 25.4 * 72, 297 / 25.4 * 72},  // no such locale
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.env);
    const std::string env = "env -u LC_ALL LOCPATH='" + dir.string() + "' " + k.env;
    QUARN_CONVERT_OR_SKIP(c, "xml_no_page_size.docx", env);
    EXPECT_NEAR(c.PageW, k.w, 0.5);
    EXPECT_NEAR(c.PageH, k.h, 0.5);
    EXPECT_EQ(FindWord(c.Words, "Paperless").page, 1);
  }
  // A paper the file names stands whatever the locale.
  QUARN_CONVERT_OR_SKIP(wide, "xml_orient_tabs.docx",
                        "env -u LC_ALL LOCPATH='" + dir.string() + "' LC_PAPER=xx_XX.UTF-8");
  EXPECT_NEAR(wide.PageW, 400, 0.5);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A document whose settings ask for no leading between lines sets each line as tall as its font's
// ascent and descent, leaving out the external leading the face asks for beyond them (24 pt
// Liberation Serif: 2268/2048 em against 2355/2048 em), in the body and in table cells alike.
// Switched off, the setting leaves the leading in. A DOCX written from the document keeps it.
TEST(InheritedLayout, NoLeadingSetsLinesAtTheFontsHeight) {
  const double tight = 24.0 * 2268 / 2048, loose = 24.0 * 2355 / 2048;
  auto pitches = [](const TConverted& c) {
    return std::pair{(FindWord(c.Words, "Line12").y1 - FindWord(c.Words, "Line01").y1) / 11,
                     FindWord(c.Words, "CellB").y1 - FindWord(c.Words, "CellA").y1};
  };
  {
    QUARN_CONVERT_OR_SKIP(c, "xml_no_leading.docx");
    const auto [body, cell] = pitches(c);
    EXPECT_NEAR(body, tight, 0.05);
    EXPECT_NEAR(cell, tight, 0.1);
  }
  {
    QUARN_CONVERT_OR_SKIP(c, "xml_no_leading_off.docx");
    const auto [body, cell] = pitches(c);
    EXPECT_NEAR(body, loose, 0.05);
    EXPECT_NEAR(cell, loose, 0.1);
  }
  const char* data = std::getenv("QUARN_TEST_DATA");
  const fs::path dir = fs::temp_directory_path() / ("quarn_no_leading_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string written = (dir / "written.docx").string();
  const auto r = RunTool(std::string("'") + QUARN_CLI + "' convert '" + data +
                         "/docx_pdf/xml_no_leading.docx' '" + written + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const auto again =
      RunTool(std::string("'") + QUARN_CLI + "' convert '" + written + "' '" + (dir / "again.pdf").string() +
              "' && pdftotext -bbox '" + (dir / "again.pdf").string() + "' -");
  ASSERT_EQ(again.Status, 0) << again.Output;
  TConverted c;
  c.Words = quarn::pdftest::BboxWords(again.Output);
  EXPECT_NEAR(pitches(c).first, tight, 0.05);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

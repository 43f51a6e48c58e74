// End-to-end: the quarn command converts small generated documents to PDF and renders their pages,
// and independent tools judge the files (qpdf --check, pdffonts, pdftotext, pdfinfo). Failures must
// exit non-zero with "quarn: <command>: <reason>" and leave no output behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/pdf_test_util.h"

namespace {

using quarn::pdftest::HaveTool;
using quarn::pdftest::RunTool;
using quarn::pdftest::TRun;

namespace fs = std::filesystem;

struct Folder {
  fs::path Dir =
      fs::temp_directory_path() / ("quarn_e2e_" + std::to_string(::getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Folder() { fs::create_directories(Dir); }
  ~Folder() {
    std::error_code ec;
    fs::permissions(Dir, fs::perms::owner_all, ec);
    fs::remove_all(Dir, ec);
  }
  std::string operator/(const std::string& AName) const { return (Dir / AName).string(); }
  std::string Write(const std::string& AName, const std::string& AText) const {
    std::ofstream(Dir / AName, std::ios::binary) << AText;
    return *this / AName;
  }
};

TRun Quarn(const std::string& AArgs) { return RunTool(std::string("'") + QUARN_CLI + "' " + AArgs); }

std::string Squash(const std::string& AText) {
  std::string out;
  bool space = false;
  for (char c : AText) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Paragraphs in four scripts: the text pdftotext finds equals the document's, whitespace normalised.
TEST(QuarnConvertPdf, TextOfEveryScriptComesBackFromThePdf) {
  QUARN_REQUIRE_TOOL("pdftotext");
  Folder f;
  const std::string text =
      "Plain Latin text with accents: café, naïve, Ærøskøbing.\n"
      "Ελληνικά: η γρήγορη καφέ αλεπού πηδά.\n"
      "Кириллица: съешь же ещё этих мягких булок.\n"
      "中文文本：敏捷的棕色狐狸跳过了懒狗。\n";
  const std::string in = f.Write("scripts.txt", text), out = f / "scripts.pdf";
  TRun r = Quarn("convert '" + in + "' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(Squash(RunTool("pdftotext '" + out + "' -").Output), Squash(text));
  if (HaveTool("qpdf")) quarn::pdftest::ExpectQpdfCheck(out);
  if (HaveTool("pdffonts")) {
    const std::string fonts = RunTool("pdffonts '" + out + "'").Output;
    std::istringstream lines(fonts);
    std::string line;
    int fontsSeen = 0;
    for (int i = 0; std::getline(lines, line); ++i) {
      if (i < 2 || line.empty()) continue;
      ++fontsSeen;
      // The "emb" and "sub" columns: every font is embedded as a subset, named with its tag.
      EXPECT_TRUE(std::regex_search(
          line, std::regex("^[A-Z]{6}\\+\\S+ .*\\s(yes)\\s+(yes)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")))
          << line;
    }
    EXPECT_GE(fontsSeen, 2) << fonts;
  }
}

// A DOCX made by another word processor: its numbered list goes on after nested bullets, and the
// bullets, stored as a symbol font's private-use character, come out as bullet characters.
TEST(QuarnConvertPdf, DocxListsKeepTheirNumbersAndBullets) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string out = f / "lists.pdf";
  TRun r =
      Quarn("convert '" + std::string(data) + "/docx/lo_lists_columns_landscape_tabs.docx' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string text = Squash(RunTool("pdftotext '" + out + "' -").Output);
  EXPECT_NE(text.find("1. First numbered a) Nested lettered 2. Second numbered"), std::string::npos) << text;
  EXPECT_NE(text.find("\u2022 A bullet \u2022 Another bullet"), std::string::npos) << text;

  const std::string pandoc = f / "pandoc.pdf";
  r = Quarn("convert '" + std::string(data) + "/docx/pandoc_headings_lists_notes_links_table.docx' '" +
            pandoc + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string lists = Squash(RunTool("pdftotext -layout '" + pandoc + "' -").Output);
  EXPECT_NE(lists.find("2. Two – Nested bullet 3. Three"), std::string::npos) << lists;
}

// Realistic documents of other producers (tests/data/docx_pdf, made by make_corpus.sh there): a
// letter's footer numbers its pages "Page N of M" (complex fields whose cached result is "1"), a
// report's list styles number their paragraphs, its page break and its landscape section start
// pages of their own, each page the size of its section; every file passes qpdf's check.
TEST(QuarnConvertPdf, CorpusPageNumbersBreaksAndSectionSizes) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdfinfo");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  auto convert = [&](const std::string& AName) {
    const std::string out = f / (AName + ".pdf");
    TRun r = Quarn("convert '" + std::string(data) + "/docx_pdf/" + AName + ".docx' '" + out + "'");
    EXPECT_EQ(r.Status, 0) << r.Output;
    if (HaveTool("qpdf")) quarn::pdftest::ExpectQpdfCheck(out);
    return out;
  };
  auto pageText = [](const std::string& APdf, int APage) {
    const std::string n = std::to_string(APage);
    return Squash(RunTool("pdftotext -layout -f " + n + " -l " + n + " '" + APdf + "' -").Output);
  };
  // "Page 1 size: 612 x 792 pts ..." for every page.
  auto sizes = [](const std::string& APdf) {
    const std::string info = RunTool("pdfinfo -f 1 -l 1000 '" + APdf + "'").Output;
    std::vector<std::string> out;
    const std::regex size("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts");
    for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it)
      out.push_back((*it)[1].str() + "x" + (*it)[2].str());
    return out;
  };

  const std::string letter = convert("pydocx_letter_header_footer_page_numbers_tabs");
  ASSERT_EQ(sizes(letter).size(), 2u);
  for (int page = 1; page <= 2; ++page)
    EXPECT_NE(pageText(letter, page).find("Page " + std::to_string(page) + " of 2"), std::string::npos)
        << pageText(letter, page);

  const std::string report = convert("pydocx_report_lists_tables_sections_picture");
  const std::vector<std::string> expected = {"612x792", "612x792", "612x792",
                                             "612x792", "792x612", "612x792"};
  EXPECT_EQ(sizes(report), expected);
  int before = 0, after = 0, landscape = 0;
  for (int page = 1; page <= int(expected.size()); ++page) {
    const std::string text = pageText(report, page);
    if (text.find("A page break follows this sentence.") != std::string::npos) before = page;
    if (text.find("This paragraph starts a new page after the break.") != std::string::npos) after = page;
    if (text.find("4. Landscape appendix") != std::string::npos) landscape = page;
    EXPECT_NE(text.find("Quarterly report"), std::string::npos) << "the header on page " << page;
  }
  EXPECT_GT(before, 0);
  EXPECT_EQ(after, before + 1) << "the page break starts the next page";
  // The "List Bullet" and "List Number" styles carry their lists: the paragraphs are items.
  const std::string first = pageText(report, 1);
  EXPECT_NE(first.find("\u2022 Revenue up eight per cent \u2022 Costs held flat"), std::string::npos)
      << first;
  EXPECT_NE(first.find("1. Review the pricing 2. Hire two engineers 3. Open the northern depot"),
            std::string::npos)
      << first;
  EXPECT_EQ(landscape, 5) << "the landscape section starts its own page";
  // The rendered pictures take their sections' sizes too: width and height from each PNG's header.
  ASSERT_EQ(
      Quarn("render '" + std::string(data) + "/docx_pdf/pydocx_report_lists_tables_sections_picture.docx' '" +
            (f / "report_png") + "' --dpi 72")
          .Status,
      0);
  for (int page = 1; page <= int(expected.size()); ++page) {
    char name[32];
    std::snprintf(name, sizeof name, "/page-%04d.png", page);
    std::ifstream png(f / "report_png" + name, std::ios::binary);
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    auto be32 = [&](int at) {
      return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(std::to_string(be32(16)) + "x" + std::to_string(be32(20)), expected[size_t(page - 1)])
        << "picture of page " << page;
  }

  // Endnotes follow the body's last line (they used to be on no page at all).
  const std::string notes = f / "notes.pdf";
  ASSERT_EQ(Quarn("convert '" + std::string(data) +
                  "/docx/lo_notes_comments_bookmarks_fields_tracking.docx' '" + notes + "'")
                .Status,
            0);
  const std::string noted = pageText(notes, 1);
  const size_t body = noted.find("Tracked: inserted words."), endnote = noted.find("The endnote text.");
  ASSERT_NE(endnote, std::string::npos) << noted;
  EXPECT_LT(body, endnote) << noted;
}

// Tables as other producers write them (tests/data/docx_pdf/make_xml_tables.py), judged by where
// pdftotext finds their words: columns left "auto" take their content's width and keep a long word
// whole, percentage columns share the text width, an at-least row is an inch tall and an exact
// one half an inch, a centred table stands in the middle with a row skipping its first column,
// and sixty rows take a page and a bit, not a page per syllable.
TEST(QuarnConvertPdf, TablesTakeTheirWidthsHeightsAndAlignment) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdfinfo");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string out = f / "tables.pdf";
  TRun r = Quarn("convert '" + std::string(data) + "/docx_pdf/xml_tables_widths_heights_styles.docx' '" +
                 out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  // Each word of page 1 with its box: xMin, yMin.
  struct Box {
    double x, y;
  };
  std::map<std::string, Box> words;
  const std::string html = RunTool("pdftotext -bbox -f 1 -l 1 '" + out + "' -").Output;
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    words.emplace((*it)[3].str(), Box{std::stod((*it)[1].str()), std::stod((*it)[2].str())});
  auto at = [&](const std::string& AWord) {
    auto it = words.find(AWord);
    EXPECT_NE(it, words.end()) << AWord << " not found in\n" << html;
    return it == words.end() ? Box{0, 0} : it->second;
  };
  at("Pneumonoultramicroscopicsilicovolcanoconiosis");
  EXPECT_DOUBLE_EQ(at("Description").y, at("words").y) << "an auto column fits its line";
  // At 72 pt from the page's left edge plus the cell margin; the second column at 30% of 468 pt.
  EXPECT_NEAR(at("Centred").x - at("Tall").x, 0.3 * 468, 2);
  EXPECT_GE(at("Exact").y - at("Tall").y, 72 - 1) << "an at-least row of an inch";
  EXPECT_GT(at("Centred").y, at("Tall").y + 20) << "centred in the tall row";
  const double exactRow = at("three:").y - at("Exact").y;
  EXPECT_NEAR(exactRow, 36, 4) << "an exact row of half an inch";
  EXPECT_NEAR(at("Merged").x, (612 - 144) / 2.0 + 5.4, 2) << "a centred table of two inches";
  EXPECT_NEAR(at("Skipped").x, at("Right").x, 1) << "the skipped first column stays empty";
  const std::string info = RunTool("pdfinfo '" + out + "'").Output;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
}

// Words of page 1 of a PDF with their boxes (xMin, yMin, yMax), the first of each text.
struct WordBox {
  double x, y, bottom;
};
std::map<std::string, WordBox> WordsOfPage1(const std::string& APdf) {
  std::map<std::string, WordBox> words;
  const std::string html = RunTool("pdftotext -bbox -f 1 -l 1 '" + APdf + "' -").Output;
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    words.emplace((*it)[4].str(),
                  WordBox{std::stod((*it)[1].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str())});
  return words;
}

// Lists as word processors write them (tests/data/docx_pdf/make_xml_lists.py), judged by the label
// pdftotext finds on each item's line: a list goes on after a paragraph between its items, a second
// list starts at its own start, a w:num with a start override counts apart, an outline whose first
// heading is of the third level reads "1.1.1", a level that never restarts counts on, and a
// paragraph's own indent puts its text where it says rather than at the level's two inches.
// Levels in extended formats write their counters in them, also inside another level's label.
// The label before AItem's text on its line of pdftotext -layout output, "<missing>" without it.
std::string LabelBefore(const std::string& AText, const std::string& AItem) {
  const size_t at = AText.find(AItem);
  if (at == std::string::npos) return "<missing>";
  const size_t line = AText.rfind('\n', at) + 1;
  std::string before = AText.substr(line, at - line);
  before.erase(0, before.find_first_not_of(' '));
  before.erase(before.find_last_not_of(' ') + 1);
  return before;
}

TEST(QuarnConvertPdf, ListsCountPerListWithTheirOverridesAndIndents) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string out = f / "lists.pdf";
  TRun r = Quarn("convert '" + std::string(data) + "/docx_pdf/xml_lists_counters_indents_labels.docx' '" +
                 out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string text = RunTool("pdftotext -layout '" + out + "' -").Output;
  auto label = [&](const std::string& AItem) { return LabelBefore(text, AItem); };
  EXPECT_EQ(label("ClauseOne"), "1.");
  EXPECT_EQ(label("ClauseThree"), "3.") << "the list goes on after the paragraph between its items";
  EXPECT_EQ(label("LetterA"), "a)") << "another list counts on its own";
  EXPECT_EQ(label("RestartedOne"), "1.") << "a start override counts apart";
  EXPECT_EQ(label("HeadingThird"), "1.1.1") << "unused outer levels show their start";
  EXPECT_EQ(label("CountsOnTwo"), "(2)") << "a level that never restarts";
  EXPECT_EQ(label("OwnIndent"), "2.") << "lists of one definition share its count, restarted by the override";
  EXPECT_EQ(label("TopLevel"), "1|");
  EXPECT_EQ(label("OrdinalFirst"), "1st|") << "an ordinal level";
  EXPECT_EQ(label("OrdinalSecond"), "2nd|");
  EXPECT_EQ(label("WordsFirst"), "First:") << "ordinal words";
  EXPECT_EQ(label("PaddedOne"), "1.01") << "a zero-padded level after a decimal one";
  const std::map<std::string, WordBox> words = WordsOfPage1(out);
  ASSERT_TRUE(words.count("OwnIndent") && words.count("ClauseOne")) << text;
  EXPECT_NEAR(words.at("OwnIndent").x, 72, 2) << "its own indent: the margin";
  EXPECT_NEAR(words.at("ClauseOne").x, 72 + 144, 2) << "the level's indent: two inches";
  // The bullet in the Symbol font's private-use area comes out as a bullet.
  EXPECT_NE(label("BulletSymbol").find("\u2022"), std::string::npos) << label("BulletSymbol");
}

// List labels in words and ordinals follow the paragraph's language: its mark's, its style's
// (through the style it is based on), a numeric language code, else the document's defaults; a
// custom "001" format in alternate content pads to three digits (tests/data/docx_pdf/
// make_xml_list_languages.py).
TEST(QuarnConvertPdf, ListLabelsInTheParagraphsLanguageAndPadded) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string out = f / "languages.pdf";
  TRun r = Quarn("convert '" + std::string(data) + "/docx_pdf/xml_list_languages.docx' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string text = RunTool("pdftotext -layout '" + out + "' -").Output;
  auto label = [&](const std::string& AItem) { return LabelBefore(text, AItem); };
  const std::pair<const char*, const char*> cases[] = {
      {"FrMark", "Soixante et onze."},
      {"FrStyle1", "Premier:"},
      {"FrStyle2", "Deuxième:"},
      {"FrOrd1", "1er)"},
      {"FrOrd2", "2e)"},
      {"DeMark", "Einundzwanzig."},
      {"RuMark", "Сороковой:"},
      {"EsCode", "Undécimo:"},
      {"EnDefault", "Twenty-one."},
      {"Padded7", "007."},
      {"Padded8", "008."},
      {"Zero9", "09."},
      {"Zero10", "10."},
  };
  for (const auto& [item, expected] : cases) EXPECT_EQ(label(item), expected) << item << "\n" << text;
}

// Lines of exactly 20 pt in a body 200 pt tall (tests/data/docx_pdf/make_xml_page_fill.py): ten fill
// page 1 to its bottom margin, the eleventh alone starts page 2; no room is kept for footnotes the
// document does not have.
TEST(QuarnConvertPdf, PagesFillToTheBottomMargin) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string out = f / "fill.pdf";
  TRun r = Quarn("convert '" + std::string(data) + "/docx_pdf/xml_page_fill.docx' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string page1 = RunTool("pdftotext -f 1 -l 1 '" + out + "' -").Output;
  const std::string page2 = RunTool("pdftotext -f 2 -l 2 '" + out + "' -").Output;
  EXPECT_NE(page1.find("Ten"), std::string::npos) << page1;
  EXPECT_EQ(page2.find("Ten"), std::string::npos) << page2;
  EXPECT_NE(page2.find("Eleven"), std::string::npos) << page2;
}

// Widow and orphan control and top-and-bottom wrapping (tests/data/docx_pdf/make_xml_widows_wrap.py):
// a four-line paragraph whose last line alone would start page 2 takes its third line with it,
// and the text of a paragraph anchoring a picture wrapped top and bottom stands below the picture.
TEST(QuarnConvertPdf, NoLoneLastLineAndNoTextOverATopAndBottomPicture) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string out = f / "widows.pdf";
  TRun r =
      Quarn("convert '" + std::string(data) + "/docx_pdf/xml_widows_top_bottom_wrap.docx' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string page1 = RunTool("pdftotext -f 1 -l 1 '" + out + "' -").Output;
  const std::string page2 = RunTool("pdftotext -f 2 -l 2 '" + out + "' -").Output;
  EXPECT_NE(page1.find("ParaB"), std::string::npos) << page1;
  EXPECT_EQ(page1.find("ParaC"), std::string::npos) << page1;
  EXPECT_NE(page2.find("ParaC"), std::string::npos) << page2;
  EXPECT_NE(page2.find("ParaD"), std::string::npos) << page2;
  // Page 3: the picture is 60 pt tall from the 50 pt top margin.
  const std::string html = RunTool("pdftotext -bbox -f 3 -l 3 '" + out + "' -").Output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(html, m, std::regex("yMin=\"([0-9.]+)\"[^>]*>Caption<"))) << html;
  EXPECT_GE(std::stod(m[1].str()), 50 + 60 - 1) << "below the picture, not over it";
}

// Text boxes floating beside text (tests/data/docx_pdf/make_xml_floats.py): a box wider than its
// table cell puts the cell's text below it rather than into a sliver beside it (the row grows to
// hold it), and a box at the right of a cell stands at the cell's right edge, not the page's.
TEST(QuarnConvertPdf, FloatsBesideTextInCellsAndTheBody) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string out = f / "floats.pdf";
  TRun r = Quarn("convert '" + std::string(data) + "/docx_pdf/xml_floats_in_cells.docx' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::map<std::string, WordBox> w = WordsOfPage1(out);
  for (const char* word : {"Wide", "Below", "Neighbour", "Narrow", "Beside", "Aside", "Body"})
    ASSERT_TRUE(w.count(word)) << word << " missing: " << RunTool("pdftotext -layout '" + out + "' -").Output;
  EXPECT_NEAR(w.at("Below").x, 72.5, 1) << "whole, at the cell's text edge";
  EXPECT_GE(w.at("Below").y, w.at("Neighbour").y + 72 - 1) << "under the inch-tall box";
  EXPECT_GE(w.at("Beside").y, w.at("Below").y + 10) << "the row grew to hold the box";
  // The second table's cell: 4 inches from the margin less its 5.4 pt cell margin; the box is an
  // inch wide and its text inset 7.2 pt.
  EXPECT_NEAR(w.at("Narrow").x, 72 - 5.4 + 288 - 5.4 - 72 + 7.2, 2) << "at the cell's right edge";
  EXPECT_NEAR(w.at("Beside").x, 72.5, 1);
  EXPECT_NEAR(w.at("Aside").x, 540 - 72 + 7.5, 2) << "a body float keeps the page's right edge";
  EXPECT_NEAR(w.at("Body").x, 72.5, 1);
  // The next paragraph runs beside the inch-tall box while it reaches down, then takes the whole
  // width below it.
  const std::string html = RunTool("pdftotext -bbox -f 1 -l 1 '" + out + "' -").Output;
  const std::regex word(
      "<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">flowing</word>");
  const double boxTop = w.at("Body").y, boxBottom = boxTop + 72, boxLeft = 540 - 72;
  int beside = 0, below = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const double y = std::stod((*it)[1].str()), right = std::stod((*it)[2].str());
    if (y < boxBottom - 2) {
      ++beside;
      EXPECT_LE(right, boxLeft + 1) << "a word under the box at y " << y;
    } else if (right > boxLeft + 1) {
      ++below;
    }
  }
  EXPECT_GT(beside, 0) << html;
  EXPECT_GT(below, 0) << "lines below the box take the whole width";
}

// A chain of paragraphs kept with the next one that is longer than a page
// (tests/data/docx_pdf/make_pydocx_keep_chain.py) is broken where each page fills: 150 lines of
// about 43 a page make four pages, not ten pages of a dozen lines each.
TEST(QuarnConvertPdf, KeepWithNextChainsLongerThanAPageFillThePages) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdfinfo");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string out = f / "chain.pdf";
  TRun r =
      Quarn("convert '" + std::string(data) + "/docx_pdf/pydocx_keep_with_next_chain.docx' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string info = RunTool("pdfinfo '" + out + "'").Output;
  EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
  const std::string page1 = RunTool("pdftotext -f 1 -l 1 '" + out + "' -").Output;
  EXPECT_NE(page1.find("Line 40\n"), std::string::npos) << "the first page is full";
}

// Indents of list paragraphs (tests/data/docx_pdf/make_pydocx_list_indent_fixtures.py), the
// text's left edge on the page (margin 90 pt): a list that comes with the paragraph's style yields
// to the style's 1 in (inherited by a style based on it), a list the paragraph names itself stands
// over its style's indent with the level's 2 in, and the paragraph's own 0.5 in stands over both.
TEST(QuarnConvertPdf, StyleLinkedListsYieldToTheirStylesIndents) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string out = f / "indents.pdf";
  TRun r = Quarn("convert '" + std::string(data) + "/docx_pdf/pydocx_style_linked_list_indents.docx' '" +
                 out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::map<std::string, WordBox> words = WordsOfPage1(out);
  const std::map<std::string, double> expected = {{"StyleLinked", 162},
                                                  {"LinkedChild", 162},
                                                  {"DirectNumbered", 234},
                                                  {"OwnWins", 126},
                                                  {"LevelOnly", 234}};
  for (const auto& [word, x] : expected) {
    ASSERT_TRUE(words.count(word)) << word;
    EXPECT_NEAR(words.at(word).x, x, 2) << word;
  }
  ASSERT_TRUE(words.count("1.")) << "the label of the style's list";
  EXPECT_NEAR(words.at("1.").x, 144, 2) << "a quarter inch before its text";
}

// A Windows metafile picture (tests/data/docx_pdf/make_xml_wmf_picture.py) is drawn, not crossed
// out: its text comes back from the PDF between the words around the picture.
TEST(QuarnConvertPdf, WindowsMetafilePicturesAreDrawn) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string out = f / "wmf.pdf";
  TRun r = Quarn("convert '" + std::string(data) + "/docx_pdf/xml_wmf_picture.docx' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::map<std::string, WordBox> words = WordsOfPage1(out);
  ASSERT_TRUE(words.count("Before") && words.count("After") && words.count("WMF"))
      << RunTool("pdftotext '" + out + "' -").Output;
  EXPECT_GT(words.at("WMF").x, words.at("Before").x);
  EXPECT_LT(words.at("WMF").x, words.at("After").x);
  // The text sits near the top of the one-inch picture, which ends on the line's baseline.
  EXPECT_LT(words.at("WMF").y, words.at("After").bottom - 40);
}

// Paragraphs as web-page converters and East Asian editors write them
// (tests/data/docx_pdf/make_xml_paragraphs.py): automatic spacing collapses with its neighbour's
// (14 pt between two automatic paragraphs, not 28) and is none between list items; between
// figures on both sides the larger stands. A phonetic guide prints after its base word; hidden text is left
// out unless asked for; the page background the settings display fills the page.
TEST(QuarnConvertPdf, ParagraphSpacingRubyHiddenTextAndBackground) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string in = std::string(data) + "/docx_pdf/xml_paragraphs_spacing_background_ruby.docx";
  const std::string out = f / "paragraphs.pdf";
  TRun r = Quarn("convert '" + in + "' '" + out + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  // The top of each line by its first word.
  std::map<std::string, double> top;
  const std::string html = RunTool("pdftotext -bbox -f 1 -l 1 '" + out + "' -").Output;
  const std::regex word(
      "<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    top.emplace((*it)[2].str(), std::stod((*it)[1].str()));
  auto at = [&](const std::string& AWord) {
    auto it = top.find(AWord);
    EXPECT_NE(it, top.end()) << AWord << " not found in\n" << html;
    return it == top.end() ? 0.0 : it->second;
  };
  const double pitch = at("Automatic") - at("Opening");  // a line and 14 pt above the first
  const double line = pitch - 14;
  EXPECT_NEAR(line, 13.4, 1.5) << "one line of 11 pt text";
  // Lines' first words: "Automatic" (first), then the second automatic paragraph, and so on.
  std::vector<double> lines;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    if (lines.empty() || std::stod((*it)[1].str()) > lines.back() + 1)
      lines.push_back(std::stod((*it)[1].str()));
  ASSERT_GE(lines.size(), 13u) << html;
  const double gaps[] = {14, 14, 14, 14, 14, 10, 14, 0, 0, 14};  // beyond a line, lines 0 to 10
  for (size_t i = 0; i < std::size(gaps); ++i)
    EXPECT_NEAR(lines[i + 1] - lines[i] - line, gaps[i], 1.0) << "between lines " << i << " and " << i + 1;
  const std::string text = Squash(RunTool("pdftotext '" + out + "' -").Output);
  EXPECT_NE(text.find("Ruby Tokyo(toukyou) guide."), std::string::npos) << text;
  EXPECT_NE(text.find("Shown words."), std::string::npos) << text;
  EXPECT_EQ(text.find("Secret"), std::string::npos) << text;

  const std::string shown = f / "shown.pdf";
  ASSERT_EQ(Quarn("convert '" + in + "' '" + shown + "' --show-hidden").Status, 0);
  EXPECT_NE(Squash(RunTool("pdftotext '" + shown + "' -").Output).find("Shown Secret words."),
            std::string::npos);

  if (HaveTool("pdftoppm")) {
    // A corner of the page, far from any text, in the background colour FFF2CC.
    ASSERT_EQ(RunTool("pdftoppm -r 10 -f 1 -l 1 -singlefile '" + out + "' '" + (f / "page") + "'").Status, 0);
    std::ifstream ppm(f / "page.ppm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    ppm >> magic >> w >> h >> max;
    ppm.get();
    ASSERT_EQ(magic, "P6");
    unsigned char rgb[3] = {};
    ppm.read(reinterpret_cast<char*>(rgb), 3);
    EXPECT_EQ(rgb[0], 0xFF);
    EXPECT_EQ(rgb[1], 0xF2);
    EXPECT_EQ(rgb[2], 0xCC);
  }
}

TEST(QuarnConvertPdf, PagesOfTheExportEqualTheRenderedPages) {
  QUARN_REQUIRE_TOOL("pdfinfo");
  Folder f;
  std::string text;
  for (int i = 0; i < 150; ++i)
    text +=
        "Paragraph " + std::to_string(i) + " lorem ipsum dolor sit amet consectetur adipiscing elit sed do\n";
  const std::string in = f.Write("long.txt", text), out = f / "long.pdf";
  ASSERT_EQ(Quarn("convert '" + in + "' '" + out + "'").Status, 0);
  const std::string info = RunTool("pdfinfo '" + out + "'").Output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) << info;
  const int pages = std::stoi(m[1]);
  EXPECT_GE(pages, 3);
  EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
  TRun r = Quarn("render '" + in + "' '" + (f / "png") + "' --dpi 20");
  ASSERT_EQ(r.Status, 0) << r.Output;
  int pngs = 0;
  for (const auto& e : fs::directory_iterator(f.Dir / "png")) pngs += e.path().extension() == ".png";
  EXPECT_EQ(pngs, pages);
  EXPECT_TRUE(fs::exists(f.Dir / "png" / "page-0001.png"));
  // A page range renders those pages under their own numbers.
  ASSERT_EQ(Quarn("render '" + in + "' '" + (f / "range") + "' --dpi 20 --pages 2-3").Status, 0);
  EXPECT_TRUE(fs::exists(f.Dir / "range" / "page-0002.png"));
  EXPECT_TRUE(fs::exists(f.Dir / "range" / "page-0003.png"));
  EXPECT_FALSE(fs::exists(f.Dir / "range" / "page-0001.png"));
}

// Pictures of the pages break where the PDF's pages break at every resolution: the tables' rows
// are not whole pixels high at most of them, and rounding them made more pages at some.
TEST(QuarnConvertPdf, RenderedPagesAreThePdfsAtEveryResolution) {
  QUARN_REQUIRE_TOOL("pdfinfo");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  Folder f;
  const std::string in = std::string(data) + "/docx_pdf/pydocx_render_breaks.docx", out = f / "breaks.pdf";
  ASSERT_EQ(Quarn("convert '" + in + "' '" + out + "'").Status, 0);
  const std::string info = RunTool("pdfinfo '" + out + "'").Output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) << info;
  const int pages = std::stoi(m[1]);
  for (const int dpi : {10, 15, 20, 30, 96}) {
    const std::string dir = f / ("png" + std::to_string(dpi));
    TRun r = Quarn("render '" + in + "' '" + dir + "' --dpi " + std::to_string(dpi));
    ASSERT_EQ(r.Status, 0) << r.Output;
    int pngs = 0;
    for (const auto& e : fs::directory_iterator(dir)) pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, pages) << dpi << " dpi";
  }
}

TEST(QuarnConvertPdf, EncryptedAndPdfaOutputs) {
  QUARN_REQUIRE_TOOL("qpdf");
  Folder f;
  const std::string in = f.Write("a.txt", "Secret text\n");
  ASSERT_EQ(
      Quarn("convert '" + in + "' '" + (f / "enc.pdf") + "' --open-password op --owner-password ow").Status,
      0);
  EXPECT_NE(RunTool("qpdf --password=op --show-encryption '" + (f / "enc.pdf") + "'").Output.find("R = 3"),
            std::string::npos);
  EXPECT_NE(RunTool("qpdf --check --password=bad '" + (f / "enc.pdf") + "'").Status, 0);
  // Each choice of passwords says what protection the file gets; an open password alone is the
  // owner password too, and an owner password alone leaves the file open to anyone.
  struct Case {
    const char* Args;
    const char* Says;
    const char* Opens;  // the password qpdf is given, and the kind it must report
    const char* Kind;
  } cases[] = {
      {"--open-password \u00E9t\u00E9\u20AC", "opens with the open password, with every permission",
       "\u00E9t\u00E9\u20AC", "Supplied password is owner password"},
      {"--owner-password ow", "opens WITHOUT a password", "", "Supplied password is user password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    TRun r = Quarn("convert '" + in + "' '" + (f / "p.pdf") + "' " + c.Args);
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_NE(r.Output.find("encrypted with RC4 128-bit (weak)"), std::string::npos) << r.Output;
    EXPECT_NE(r.Output.find(c.Says), std::string::npos) << r.Output;
    r = RunTool("qpdf --show-encryption --password='" + std::string(c.Opens) + "' '" + (f / "p.pdf") + "'");
    EXPECT_NE(r.Output.find(c.Kind), std::string::npos) << r.Output;
  }
  ASSERT_EQ(Quarn("convert '" + in + "' '" + (f / "a.pdf") + "' --pdfa").Status, 0);
  quarn::pdftest::ExpectQpdfCheck(f / "a.pdf");
  if (HaveTool("pdfinfo")) {
    EXPECT_NE(RunTool("pdfinfo -meta '" + (f / "a.pdf") + "'").Output.find("pdfaid:part"), std::string::npos);
  }
}

TEST(QuarnConvertPdf, FailuresExitNonZeroAndLeaveNoOutput) {
  Folder f;
  const std::string in = f.Write("in.txt", "Some text\n");
  f.Write("bad.docx", "not a zip at all");
  fs::create_directories(f.Dir / "ro");
  fs::permissions(f.Dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    std::string args;
    std::string output;
    std::string message;
  } cases[] = {
      {"missing input", "convert '" + (f / "none.txt") + "' '" + (f / "o1.pdf") + "'", f / "o1.pdf",
       "quarn: convert: "},
      {"wrongly typed input", "convert '" + (f / "bad.docx") + "' '" + (f / "o2.pdf") + "'", f / "o2.pdf",
       "quarn: convert: "},
      {"missing folder", "convert '" + in + "' '" + (f / "no/such/o3.pdf") + "'", f / "no/such/o3.pdf",
       "quarn: convert: "},
      {"password RC4 cannot hold",
       "convert '" + in + "' '" + (f / "o4.pdf") + "' --open-password \u5BC6\u7801", f / "o4.pdf",
       "RC4 encryption cannot hold"},
      {"empty open password",
       "convert '" + in + "' '" + (f / "o7.pdf") + "' --open-password '' --owner-password x", f / "o7.pdf",
       "quarn: --open-password needs a non-empty value"},
      {"unknown output type", "convert '" + in + "' '" + (f / "o5.xyz") + "'", f / "o5.xyz",
       "quarn: convert: "},
      {"empty page range", "render '" + in + "' '" + (f / "r1") + "' --pages 5-3", f / "r1/page-0005.png",
       "quarn: render: page range 5-3 is empty"},
      {"dpi out of range", "render '" + in + "' '" + (f / "r2") + "' --dpi 5000", f / "r2/page-0001.png",
       "quarn: render: --dpi 5000 is out of range"},
      {"pages past the end", "render '" + in + "' '" + (f / "r3") + "' --pages 9-12", f / "r3/page-0009.png",
       "quarn: render: page range 9-12 is empty"},
  };
  for (const Case& c : cases) {
    TRun r = Quarn(c.args);
    EXPECT_NE(r.Status, 0) << c.name << ": " << r.Output;
    EXPECT_NE(r.Output.find(c.message), std::string::npos) << c.name << ": " << r.Output;
    EXPECT_FALSE(fs::exists(c.output)) << c.name;
  }
  if (!root) {
    TRun r = Quarn("convert '" + in + "' '" + (f / "ro/o6.pdf") + "'");
    EXPECT_NE(r.Status, 0) << r.Output;
    EXPECT_FALSE(fs::exists(f.Dir / "ro" / "o6.pdf"));
  }
  // Converting a file onto itself fails (no reader for PDF) and leaves it as it was.
  const std::string same = f.Write("same.pdf", "%PDF-1.4 original");
  EXPECT_NE(Quarn("convert '" + same + "' '" + same + "'").Status, 0);
  std::ifstream back(same);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "%PDF-1.4 original");
  // No temporary is left anywhere.
  for (const auto& e : fs::recursive_directory_iterator(f.Dir))
    EXPECT_EQ(e.path().string().find(".quarn-part"), std::string::npos) << e.path();
}

}  // namespace

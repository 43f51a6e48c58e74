// Where lines and pages break, from hand-written DOCX files: punctuation at the breaks of
// Chinese lines (tests/data/docx_pdf/make_xml_cjk_lines.py), the gap between Chinese text and
// Latin letters or digits (make_xml_cjk_autospace.py), a section that ends with a paragraph kept
// with the next one (make_xml_keep_section_end.py), paragraphs that ask for a page break before
// them or keep their lines together (make_xml_page_break_before.py), the space before paragraphs
// at the top of pages (make_xml_space_before_breaks.py), a form whose footnotes are written
// without their number marks (make_xml_unmarked_notes.py), words made of several runs
// (make_xml_split_words.py), a tall table row whose text runs on to the next page
// (make_xml_split_row_height.py), Chinese text in a font that lacks it
// (make_xml_fallback_line_height.py), words wider than their line or cell
// (make_xml_long_words.py), text holding combining marks (make_xml_combining_marks.py),
// continuous sections that change the page size (make_xml_continuous_page_sizes.py), code in
// a style that turns word wrapping off (make_xml_word_wrap_off.py), and a note's mark after the
// word that fills a line (make_xml_note_mark_wrap.py).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

namespace fs = std::filesystem;
using quarn::pdftest::RunTool;

// The fixture converted by the host and read back by pdftotext in its layout: one string a line,
// pages apart by a form feed. Empty when a tool is missing or the conversion failed.
std::string ConvertToText(const std::string& AFixture) {
  const char* data = std::getenv("QUARN_TEST_DATA");
  if (!data || !quarn::pdftest::HaveTool("pdftotext")) return {};
  const fs::path dir = fs::temp_directory_path() / ("quarn_breaks_" + fs::path(AFixture).stem().string() +
                                                    "_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "out.pdf").string();
  std::string text;
  if (RunTool(std::string("'") + QUARN_CLI + "' convert '" + data + "/docx_pdf/" + AFixture + "' '" + pdf +
              "'")
          .Status == 0)
    text = RunTool("pdftotext -layout '" + pdf + "' -").Output;
  std::error_code ec;
  fs::remove_all(dir, ec);
  return text;
}

std::vector<std::string> Lines(const std::string& AText) {
  std::vector<std::string> lines;
  std::istringstream in(AText);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(" \f");
    if (first != std::string::npos)
      lines.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
  }
  return lines;
}

// Each paragraph is 40 characters of 中 with marks among them, and a line holds 20 (and no
// quotation mark more). A closing mark that would start a line hangs past the end of the line
// before, one at most; where it may not, the cut moves back so that no line starts with a closing
// mark or ends with an opening one, quotation marks included.
TEST(LinePageBreaks, ChineseLinesHangOrKeepClosingMarksOffTheirStartAndOpeningMarksOffTheirEnd) {
  const quarn::pdftest::TConvertedPage c = quarn::pdftest::ConvertFixture("xml_cjk_lines.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftotext or pdftoppm missing, or the conversion failed";
  auto zhong = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "中";
    return s;
  };
  // The lines of each paragraph in turn; pdftotext gives every line of Chinese text as one word.
  const std::vector<std::vector<std::string>> paragraphs = {
      {zhong(20) + "。", zhong(20)},               // the full stop hangs
      {zhong(20) + "，", zhong(20)},               // so does the comma
      {zhong(19), "中”。" + zhong(17), zhong(3)},  // two closing marks: the 20th goes along
      {zhong(19), "「" + zhong(19), zhong(2)},     // the bracket opens the next line
      {zhong(19), "“" + zhong(19), zhong(2)},      // so does the quotation mark
      {zhong(20) + "。", zhong(20)},               // the mark opening the second run hangs
      {zhong(20) + "。", zhong(20)},               // right-aligned, hanging into the margin
      {zhong(19), "中”。" + zhong(17), zhong(3)},  // two marks in a run of their own, as in one
      {"Latin", zhong(17), zhong(20), zhong(3)}};  // the word's line filled after it
  std::vector<std::string> lines, expected;
  for (const auto& w : c.Words) lines.push_back(w.first);
  for (const auto& p : paragraphs) expected.insert(expected.end(), p.begin(), p.end());
  ASSERT_EQ(lines, expected);
  // The right-aligned paragraph's rows end on the margin (252 pt) with the hanging mark beyond
  // it: both start at the same place.
  size_t right = 0;
  for (size_t i = 0; i < 6; ++i) right += paragraphs[i].size();
  const auto& hung = c.Words[right].second;
  const auto& next = c.Words[right + 1].second;
  EXPECT_NEAR(next.x2, 252.5, 1);
  EXPECT_NEAR(hung.x1, next.x1, 0.5);
  EXPECT_NEAR(hung.x2, 262.5, 1) << "the full stop stands past the margin";
}

// 20 pt text: Chinese beside Latin letters or digits stands a quarter em (5 pt) from them, where a
// space already parts them nothing is added, a right-aligned row measured with its gap still ends
// on the margin (350 pt), and a paragraph or its style turns either kind of gap off.
TEST(LinePageBreaks, ChineseTextStandsAQuarterEmFromLatinLettersAndDigits) {
  const quarn::pdftest::TConvertedPage c = quarn::pdftest::ConvertFixture("xml_cjk_autospace.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftotext or pdftoppm missing, or the conversion failed";
  std::vector<std::string> texts;
  for (const auto& w : c.Words) texts.push_back(w.first);
  // The last three paragraphs turn the gaps off: beside letters only, both kinds through their
  // style, and the letters' gap back on over that style.
  const std::vector<std::string> expected = {"中文", "abc",    "中文",        "123", "中文",           "abc",
                                             "中文", "abc",    "中文abc中文", "123", "中文abc中文123", "中文",
                                             "abc",  "中文123"};
  ASSERT_EQ(texts, expected);
  const auto gap = [&](size_t i) { return c.Words[i + 1].second.x1 - c.Words[i].second.x2; };
  for (size_t i : {0, 1, 2}) EXPECT_NEAR(gap(i), 5, 0.5) << "after " << texts[i];
  EXPECT_GT(gap(4), 5.5) << "the space's own width, no gap beside it";
  EXPECT_NEAR(gap(6), 5, 0.5);
  EXPECT_NEAR(c.Words[7].second.x2, 350, 1) << "the right-aligned row ends on the margin";
  for (size_t i : {8, 11, 12}) EXPECT_NEAR(gap(i), 5, 0.5) << "after " << texts[i];
}

// A paragraph kept with the next that ends a section whose next section starts a new page stays
// on its page: moving it would only leave it alone on a page of its own.
TEST(LinePageBreaks, AKeptParagraphEndingASectionStaysOnItsPage) {
  const std::string text = ConvertToText("xml_keep_section_end.docx");
  if (text.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  std::vector<std::string> pages;
  std::istringstream in(text);
  for (std::string page; std::getline(in, page, '\f');)
    if (page.find_first_not_of(" \n") != std::string::npos) pages.push_back(page);
  ASSERT_EQ(pages.size(), 2u) << text;
  EXPECT_NE(pages[0].find("Row11"), std::string::npos);
  EXPECT_NE(pages[0].find("Kept"), std::string::npos);
  EXPECT_NE(pages[1].find("Second"), std::string::npos);
}

// A page has one size: a continuous section whose page is another size or turned starts a page
// of its own, while one of the same size (other margins) follows on the same page.
TEST(LinePageBreaks, AContinuousSectionOfAnotherPageSizeStartsAPage) {
  const char* data = std::getenv("QUARN_TEST_DATA");
  if (!data || !quarn::pdftest::HaveTool("pdftotext") || !quarn::pdftest::HaveTool("pdfinfo"))
    GTEST_SKIP() << "pdftotext or pdfinfo missing";
  const fs::path dir = fs::temp_directory_path() / ("quarn_breaks_sizes_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "out.pdf").string();
  ASSERT_EQ(RunTool(std::string("'") + QUARN_CLI + "' convert '" + data +
                    "/docx_pdf/xml_continuous_page_sizes.docx' '" + pdf + "'")
                .Status,
            0);
  const std::string info = RunTool("pdfinfo -f 1 -l 100 '" + pdf + "'").Output;
  std::vector<std::string> sizes, texts;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);)
    if (const size_t at = line.find(" size: "); line.rfind("Page ", 0) == 0 && at != std::string::npos)
      sizes.push_back(line.substr(line.find_first_not_of(' ', at + 6)));
  for (size_t page = 1; page <= sizes.size(); ++page) {
    const std::string n = std::to_string(page);
    texts.push_back(RunTool("pdftotext -f " + n + " -l " + n + " '" + pdf + "' -").Output);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);

  struct TPage {
    const char* Size;
    std::vector<const char*> Words;
  };
  const std::vector<TPage> want = {
      {"300 x 400 pts", {"Portrait"}}, {"400 x 300 pts", {"Landscape", "Same"}}, {"300 x 400 pts", {"Back"}}};
  ASSERT_EQ(sizes.size(), want.size()) << info;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(sizes[i].rfind(want[i].Size, 0), 0u) << "page " << i + 1 << ": " << sizes[i];
    for (const char* word : want[i].Words)
      EXPECT_NE(texts[i].find(word), std::string::npos) << "page " << i + 1 << ": " << texts[i];
  }
}

// A row's least height is that of the whole row: one that ran on to the next page after taking
// more than that height on its first asks for no more below its text, and the paragraph after
// the table follows on the same page instead of on a page of its own.
TEST(LinePageBreaks, ARowThatRanOnEndsBelowItsText) {
  const std::string text = ConvertToText("xml_split_row_height.docx");
  if (text.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  std::vector<std::string> pages;
  std::istringstream in(text);
  // Every page, blank ones too: each ends with a form feed.
  for (std::string page; std::getline(in, page, '\f');) pages.push_back(page);
  ASSERT_EQ(pages.size(), 2u) << text;
  EXPECT_NE(pages[0].find("Line01"), std::string::npos);
  EXPECT_NE(pages[1].find("Line30"), std::string::npos);
  EXPECT_NE(pages[1].find("After"), std::string::npos);
}

// Paragraphs that ask for a new page get one, from their own request or their style's, unless
// they open the document (no empty first page) or stand inside a table (below its first row's first
// cell, where asking moves the whole table); a paragraph that turns its
// style's request off follows on. A paragraph that keeps its lines together moves whole to the
// next page rather than leave part of itself behind, unless it is taller than a page. A page
// break that opens a section starting a new page is on that page: the text after it is on the
// next.
TEST(LinePageBreaks, BreaksBeforeParagraphsAndLinesKeptTogether) {
  const std::string text = ConvertToText("xml_page_break_before.docx");
  if (text.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  // Every page, blank ones too: each ends with a form feed.
  std::vector<std::string> pages;
  for (size_t from = 0, ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1)
    pages.push_back(text.substr(from, ff - from));
  ASSERT_EQ(pages.size(), 7u) << text;
  const struct {
    const char* Word;
    size_t Page;
  } expected[] = {{"Opening", 0}, {"Alpha", 0},      {"Broken", 1}, {"Rowed", 1},    {"Celled", 1},
                  {"Styled", 2},  {"Overridden", 2}, {"Fill10", 2}, {"Together", 3}, {"Two", 3},
                  {"Four", 3},    {"Long", 3},       {"Line11", 3}, {"Line12", 4},   {"Line20", 4},
                  {"Closing", 4}, {"Turned", 6}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Word);
    EXPECT_NE(pages[e.Page].find(e.Word), std::string::npos) << pages[e.Page];
  }
  // The page the second section starts holds only its first paragraph's page break.
  EXPECT_EQ(pages[5].find_first_not_of(" \n"), std::string::npos) << pages[5];
}

// A paragraph at the top of a page keeps its space before when the document started that page (a
// page break, a paragraph asking for a new page, a new section) as on the first page, whole rather
// than shared with the space after of the break's paragraph; only a page the text flowed onto by
// itself drops it.
TEST(LinePageBreaks, SpaceBeforeStaysAtTheTopOfPagesTheDocumentStarts) {
  const quarn::pdftest::TConvertedPage c = quarn::pdftest::ConvertFixture("xml_space_before_breaks.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftotext or pdftoppm missing, or the conversion failed";
  const quarn::pdftest::TWordBox flowed = quarn::pdftest::FindWord(c.Words, "Flowed");
  EXPECT_EQ(flowed.page, 5);
  const struct {
    const char* Word;
    int Page;
  } expected[] = {{"Opening", 1}, {"Broken", 2}, {"Requested", 3}, {"Sectioned", 4}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Word);
    const quarn::pdftest::TWordBox box = quarn::pdftest::FindWord(c.Words, e.Word);
    EXPECT_EQ(box.page, e.Page);
    EXPECT_NEAR(box.y1 - flowed.y1, 20, 0.5);
  }
}

// Notes written without a number mark each hold their own text: a page shows the notes of its
// rows, not every note of the document (which took a page per row of the form).
TEST(LinePageBreaks, NotesWithoutMarksStayApart) {
  const std::string text = ConvertToText("xml_unmarked_notes.docx");
  if (text.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  std::vector<std::string> pages;
  for (size_t from = 0, ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1)
    pages.push_back(text.substr(from, ff - from));
  ASSERT_EQ(pages.size(), 2u) << text;
  for (int note = 1; note <= 20; ++note) {
    const std::string line = "Note " + std::to_string(note) + " text";
    const size_t own = note <= 11 ? 0 : 1;
    EXPECT_NE(pages[own].find(line), std::string::npos) << line;
    EXPECT_EQ(pages[1 - own].find(line), std::string::npos) << line;
  }
}

// Forty words of varied lengths, each of three runs in other colours: lines break at the spaces
// between words only,
// never where the runs of a word meet, so every line is whole words. The word of twelve runs wider
// than a line is cut where its runs meet, three runs a line, and none of it is lost.
TEST(LinePageBreaks, WordsOfSeveralRunsBreakOnlyAtTheirSpaces) {
  const std::string text = ConvertToText("xml_split_words.docx");
  if (text.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  const std::vector<std::string> lines = Lines(text);
  std::string words, cut;
  int wordLines = 0;
  for (const std::string& line : lines) {
    if (line.rfind("w", 0) == 0) {
      ++wordLines;
      std::istringstream in(line);
      for (std::string w; in >> w;) {
        // wNN, then "a".."abcd", then "ef".."efghij": a word broken apart leaves a piece without
        // its number, or one without its letters.
        EXPECT_TRUE(w.size() >= 6 && w[0] == 'w' && w.find("ef") != std::string::npos)
            << "a word broken apart: " << line;
        words += w.substr(0, 3);
      }
    } else {
      cut += line;
    }
  }
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += (i < 10 ? "w0" : "w") + std::to_string(i);
  EXPECT_EQ(words, expected) << text;
  EXPECT_GT(wordLines, 5) << text;
  std::string long_word;
  for (int i = 0; i < 12; ++i) long_word += (i < 10 ? "L0" : "L") + std::to_string(i) + "xxxxxxx";
  EXPECT_EQ(cut, long_word) << text;
}

// 11 pt single-spaced lines: Chinese text in a Latin face prints in a fallback face, and its lines
// stand as far apart as the same text's lines in that face; Latin text of the Latin face keeps the
// face's own, smaller pitch (1.164 em).
TEST(LinePageBreaks, LinesOfFallbackCharactersTakeTheFallbackFacesHeight) {
  const quarn::pdftest::TConvertedPage c =
      quarn::pdftest::ConvertFixture("xml_fallback_line_height.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftotext or pdftoppm missing, or the conversion failed";
  // The tops of the lines, in order: four for each paragraph.
  std::vector<double> tops;
  for (const auto& w : c.Words)
    if (tops.empty() || w.second.y1 > tops.back() + 1) tops.push_back(w.second.y1);
  ASSERT_EQ(tops.size(), 12u);
  const auto pitch = [&](size_t AParagraph) {
    const size_t first = AParagraph * 4;
    return (tops[first + 3] - tops[first]) / 3;
  };
  EXPECT_NEAR(pitch(0), pitch(2), 0.1) << "Chinese text in a face that lacks it";
  EXPECT_NEAR(pitch(1), 11 * 1.164, 0.1) << "Latin text in its own face";
  EXPECT_GT(pitch(0), pitch(1) + 1.5);
}

// Words wider than what holds them (make_xml_long_words.py: 6 pt characters, a 300 pt line, 150 pt
// columns) break at the last character that fits and go on on the next line: in the body, in a
// fixed-layout cell and in an auto-fit table that cannot widen further. An auto-fit table with
// room widens the column instead, and a break never parts a letter from its combining accent.
TEST(LinePageBreaks, WordsWiderThanTheirLineOrCellBreakAtTheLastCharacterThatFits) {
  const quarn::pdftest::TConvertedPage c = quarn::pdftest::ConvertFixture("xml_long_words.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftotext or pdftoppm missing, or the conversion failed";
  const auto times = [](int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string accented = "e\u0301";
  std::vector<std::string> texts;
  for (const auto& w : c.Words) texts.push_back(w.first);
  // The words of each part in turn, the paragraph "x" between parts left out.
  const std::vector<std::vector<std::string>> parts = {
      {times(50, "A"), times(10, "A")},                                  // the body
      {times(25, "B"), "b", times(5, "B")},                              // the fixed-layout cell
      {times(25, "C"), times(25, "D"), times(15, "C"), times(15, "D")},  // the full auto-fit table
      {times(30, "E") + "e"},                                            // the widened column
      {"x" + times(24, accented), times(6, accented)}};                  // the accents
  std::vector<std::string> expected;
  for (const auto& p : parts) {
    if (!expected.empty()) expected.push_back("x");
    expected.insert(expected.end(), p.begin(), p.end());
  }
  ASSERT_EQ(texts, expected);
  // The cells keep their columns: the second starts 150 pt past the first.
  EXPECT_NEAR(c.Words[4].second.x1 - c.Words[3].second.x1, 150, 0.5);
  EXPECT_NEAR(c.Words[8].second.x1 - c.Words[7].second.x1, 150, 0.5);
}

// Combining marks sit on the letter before them and take no room: lines holding them are measured
// as they are drawn. A right-aligned line ends at the right margin (250 pt) whether its marks are
// decomposed Latin accents or the points of Hebrew and Arabic, and ten words of letters with
// acutes wrap into as many lines as the same words without them.
TEST(LinePageBreaks, CombiningMarksTakeNoRoom) {
  const quarn::pdftest::TConvertedPage c = quarn::pdftest::ConvertFixture("xml_combining_marks.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftotext or pdftoppm missing, or the conversion failed";
  for (const char* last : {"MARK", "HEB", "ARB"}) {
    // The right end of the line that holds the word (marks raise or lower some boxes a little).
    const quarn::pdftest::TWordBox at = quarn::pdftest::FindWord(c.Words, last);
    double right = 0;
    for (const auto& [text, box] : c.Words)
      if (std::abs(box.y1 - at.y1) < 4) right = std::max(right, box.x2);
    EXPECT_NEAR(right, 250, 1) << "the right-aligned line of " << last;
  }
  // The lines each paragraph's numbered words start: "w0eeeee" unmarked, "w0e" + acute marked
  // (which pdftotext may cut after its first letter).
  std::vector<double> marked, plain;
  for (const auto& [text, box] : c.Words) {
    if (text.size() < 3 || text[0] != 'w' || text[1] < '0' || text[1] > '9') continue;
    std::vector<double>& tops = text.find("eeeee") != std::string::npos ? plain : marked;
    if (tops.empty() || box.y1 > tops.back() + 1) tops.push_back(box.y1);
  }
  EXPECT_EQ(plain.size(), 4u);
  EXPECT_EQ(marked.size(), plain.size()) << "words of letters with acutes wrap as the same words without";
}

// Word wrapping off parts Korean words only: a line of code in a style that turns it off (itself
// or through the style it is based on, in one run or a run per token) breaks at its spaces as it
// does where wrapping is on; Korean text in that style fills its line to the right edge (350 pt)
// and parts the word that crosses it, where with wrapping on the line ends after a whole word.
TEST(LinePageBreaks, WordWrappingOffPartsKoreanWordsOnly) {
  const quarn::pdftest::TConvertedPage c = quarn::pdftest::ConvertFixture("xml_word_wrap_off.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftotext or pdftoppm missing, or the conversion failed";
  // The page's lines, their words joined by a space, and where each line ends.
  std::vector<std::string> lines;
  std::vector<double> ends;
  double top = -100;
  for (const auto& [text, box] : c.Words) {
    if (std::abs(box.y1 - top) > 4) {
      lines.emplace_back();
      ends.push_back(0);
      top = box.y1;
    }
    lines.back() += (lines.back().empty() ? "" : " ") + text;
    ends.back() = std::max(ends.back(), box.x2);
  }
  // Latin code breaks at its spaces, with wrapping off or on, in one run or a run per token.
  const std::vector<std::string> wrapped = {"total = compute(first_value, second_value) +",
                                            "scale(amount_value, rounding_mode=HALF_EVEN) *",
                                            "weight_of(item)"};
  const std::string word = "\uAC00\uB098\uB2E4\uB77C\uB9C8\uBC14\uC0AC\uC544";  // eight syllables
  const std::string three = word + " " + word + " " + word;
  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), wrapped.begin(), wrapped.end());
  // Korean with wrapping off fills its first line and parts the fourth word after four syllables.
  expected.push_back(three + " " + word.substr(0, 12));
  expected.push_back(word.substr(12) + " " + word + " " + word);
  // With wrapping on the line ends after its last whole word.
  expected.push_back(three);
  expected.push_back(three);
  ASSERT_EQ(lines, expected);
  EXPECT_NEAR(ends[12], 350, 2) << "the parted line fills to the margin";
  EXPECT_NEAR(ends[1], 50 + 46 * 6, 1) << "a wrapped line ends at its last space";
}

// A footnote's mark written right after a word belongs to it: when the mark does not fit the line
// the word fills, the word goes to the next line with it, rather than the mark starting that line
// alone (make_xml_note_mark_wrap.py).
TEST(LinePageBreaks, ANoteMarkGoesToTheNextLineWithItsWord) {
  const quarn::pdftest::TConvertedPage c =
      quarn::pdftest::ConvertFixture("xml_note_mark_wrap.docx", "-f 1 -l 1");
  if (c.Words.empty()) GTEST_SKIP() << "pdftotext or pdftoppm missing, or the conversion failed";
  const auto word = quarn::pdftest::FindWord(c.Words, "WordX");
  EXPECT_NEAR(word.x1, 50, 1) << "the word and its mark start the second line";
  EXPECT_GT(word.y1, quarn::pdftest::FindWord(c.Words, "iiii").y1 + 5);
}

// A paragraph style that says nothing of page breaking, based on one that breaks the page before
// its paragraphs, starts its paragraph on a new page: on/off switches come from the nearest style
// of the based-on chain that sets them.
TEST(LinePageBreaks, AStyleBreaksThePageThroughTheStyleItIsBasedOn) {
  const quarn::pdftest::TConvertedPage c = quarn::pdftest::ConvertFixture("xml_inherited_switches.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftotext or pdftoppm missing, or the conversion failed";
  std::vector<std::pair<std::string, int>> pages;
  for (const auto& [text, box] : c.Words) pages.emplace_back(text, box.page);
  EXPECT_EQ(pages,
            (std::vector<std::pair<std::string, int>>{{"Opening", 1}, {"Chapter", 2}, {"Closing", 2}}));
}

}  // namespace

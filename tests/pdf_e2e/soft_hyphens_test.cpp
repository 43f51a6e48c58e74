// Long words with optional hyphens in a narrow column (tests/data/docx_pdf/make_xml_soft_hyphens.py):
// a line breaks at one only where the word does not fit, ends in a visible hyphen there, and shows
// no hyphen anywhere else.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;

class SoftHyphens : public quarn::pdftest::TConvertedSuite<SoftHyphens> {
 public:
  static constexpr const char* Fixture = "xml_soft_hyphens.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";

  // The column of the indented paragraphs, in points across.
  static constexpr double ColumnLeft = 216, ColumnRight = 396;

  struct TLine {
    std::vector<std::pair<std::string, TWordBox>> Words;
  };
  // The lines of the indented paragraphs, top to bottom.
  static std::vector<TLine> ColumnLines() {
    std::vector<TLine> lines;
    double y = -1;
    for (const auto& [text, box] : Converted.Words) {
      if (box.x1 < ColumnLeft - 1) continue;
      if (lines.empty() || std::abs(box.y1 - y) > 2) lines.emplace_back();
      y = box.y1;
      lines.back().Words.emplace_back(text, box);
    }
    return lines;
  }
  static bool EndsInHyphen(const std::string& AText) { return !AText.empty() && AText.back() == '-'; }
};

// Every word of the column, its halves joined where a line broke it, is one the file holds whole;
// the broken ones break at a marked place only, and the hyphen ends the line.
TEST_F(SoftHyphens, LinesBreakAtTheMarkedPlacesAndShowTheHyphenThereOnly) {
  const std::set<std::string> words = {
      "x", "xx", "xxx", "Extraordinarily", "Counterrevolutionary", "incomprehensibilities"};
  const std::set<std::string> heads = {"Extra",         "Counter",          "in",
                                       "incom",         "incompre",         "incomprehen",
                                       "incomprehensi", "incomprehensibil", "incomprehensibili"};
  const auto lines = ColumnLines();
  ASSERT_GE(lines.size(), 20u);
  std::string carried;
  int broken = 0;
  std::set<std::string> brokenWords, wholeWords;
  for (const TLine& line : lines) {
    for (size_t i = 0; i < line.Words.size(); ++i) {
      const auto& [text, box] = line.Words[i];
      EXPECT_EQ(text.find("\xc2\xad"), std::string::npos) << "an optional hyphen in the text: " << text;
      const bool last = i + 1 == line.Words.size();
      if (EndsInHyphen(text)) {
        EXPECT_TRUE(last) << "a hyphen inside a line: " << text;
        EXPECT_TRUE(carried.empty());
        const std::string head = text.substr(0, text.size() - 1);
        EXPECT_TRUE(heads.count(head)) << "broken at no marked place: " << text;
        EXPECT_LE(box.x2, ColumnRight + 1.0) << "the hyphen stands past the column: " << text;
        carried = head;
        ++broken;
        continue;
      }
      EXPECT_EQ(text.find('-'), std::string::npos) << text;
      const std::string whole = carried + text;
      EXPECT_TRUE(words.count(whole)) << "not a word of the file: " << whole;
      (carried.empty() ? wholeWords : brokenWords).insert(whole);
      carried.clear();
    }
  }
  EXPECT_TRUE(carried.empty());
  // Each kind of word breaks somewhere, typed and given as an element, and stands whole elsewhere.
  for (const char* w : {"Extraordinarily", "Counterrevolutionary", "incomprehensibilities"}) {
    EXPECT_TRUE(brokenWords.count(w)) << w << " never breaks";
    EXPECT_TRUE(wholeWords.count(w)) << w << " never stands whole";
  }
  EXPECT_GE(broken, 12);
}

// Inside a line the optional hyphen takes no room: a whole word is as wide as the same word
// without one. A justified line that breaks after one ends with its hyphen at the column's edge.
TEST_F(SoftHyphens, TheHyphenTakesRoomOnlyWhereTheLineEnds) {
  double plain = 0, marked = 0;
  for (const auto& [text, box] : Converted.Words) {
    if (text != "Extraordinarily") continue;
    (box.x1 < ColumnLeft - 1 ? plain : marked) = box.x2 - box.x1;
  }
  ASSERT_GT(plain, 0);
  EXPECT_NEAR(marked, plain, 0.3);
  // The justified paragraph: from the first line that opens with "xxx" to the line before the
  // next one, its last line left as it is.
  const auto lines = ColumnLines();
  std::vector<size_t> opens;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].Words.front().first == "xxx") opens.push_back(i);
  ASSERT_EQ(opens.size(), 2u);
  int hyphenated = 0;
  for (size_t i = opens[0]; i + 1 < opens[1]; ++i) {
    const auto& [text, box] = lines[i].Words.back();
    hyphenated += EndsInHyphen(text);
    EXPECT_NEAR(box.x2, ColumnRight, 1.0) << "a justified line does not reach the edge: " << text;
  }
  EXPECT_GE(hyphenated, 3);
}

}  // namespace

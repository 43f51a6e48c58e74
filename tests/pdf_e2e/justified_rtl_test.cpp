// Justified lines holding no-break spaces and text of both directions
// (tests/data/docx_pdf/make_xml_justified_rtl.py), converted by the host and read back with
// pdftotext -bbox: justification widens the ordinary spaces it counted and nothing else, so a
// widened line runs from margin to margin (x 72 to 540 pt) and no word runs into the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;
using TWords = std::vector<std::pair<std::string, TWordBox>>;

class JustifiedRtl : public quarn::pdftest::TConvertedSuite<JustifiedRtl> {
 public:
  static constexpr const char* Fixture = "xml_justified_rtl.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";

 protected:
  // The words of the page's lines, each line left to right. Arabic and Latin words of a line
  // have boxes of other heights: a line is told by the middles of its words.
  static std::vector<TWords> Lines() {
    TWords words = Converted.Words;
    auto middle = [](const TWordBox& b) { return (b.y1 + b.y2) / 2; };
    std::stable_sort(words.begin(), words.end(),
                     [&](const auto& a, const auto& b) { return middle(a.second) < middle(b.second); });
    std::vector<TWords> lines;
    for (const auto& w : words) {
      if (lines.empty() || middle(w.second) - middle(lines.back().front().second) > 6) lines.emplace_back();
      lines.back().push_back(w);
    }
    for (TWords& line : lines)
      std::sort(line.begin(), line.end(),
                [](const auto& a, const auto& b) { return a.second.x1 < b.second.x1; });
    return lines;
  }
  static const TWords& LineWith(const std::vector<TWords>& ALines, const std::string& AWord) {
    for (const TWords& line : ALines)
      for (const auto& w : line)
        if (w.first == AWord) return line;
    static const TWords none;
    ADD_FAILURE() << "no line holds " << AWord;
    return none;
  }
  // The room between AWord and the word after it on its line.
  static double GapAfter(const TWords& ALine, const std::string& AWord) {
    for (size_t i = 0; i + 1 < ALine.size(); ++i)
      if (ALine[i].first == AWord) return ALine[i + 1].second.x1 - ALine[i].second.x2;
    ADD_FAILURE() << "no word after " << AWord;
    return -1;
  }
};

// A space of 11 pt Liberation Sans, as a no-break space keeps it on a justified line.
constexpr double kSpace = 3.06;

TEST_F(JustifiedRtl, WidenedLinesFillTheColumnWithoutOverlaps) {
  const std::vector<TWords> lines = Lines();
  // The right-to-left paragraph's three widened lines and the left-to-right one's first.
  std::vector<const TWords*> widened;
  for (const TWords& line : lines)
    if (line.size() >= 10) widened.push_back(&line);
  ASSERT_GE(widened.size(), 4u);
  for (const TWords* line : widened) {
    const std::string first = line->front().first;
    EXPECT_NEAR(line->front().second.x1, 72.5, 0.5) << "the line starting with " << first;
    EXPECT_NEAR(line->back().second.x2, 540.5, 0.5) << "the line starting with " << first;
    for (size_t i = 0; i + 1 < line->size(); ++i)
      EXPECT_GT((*line)[i + 1].second.x1 - (*line)[i].second.x2, 2.5)
          << (*line)[i].first << " runs into " << (*line)[i + 1].first;
  }
}

TEST_F(JustifiedRtl, NoBreakSpacesKeepTheirWidth) {
  const std::vector<TWords> lines = Lines();
  const TWords& mixed = LineWith(lines, "MHz");
  for (const char* word : {"MHz", "5", "030-5"}) EXPECT_NEAR(GapAfter(mixed, word), kSpace, 0.15) << word;
  // The ordinary space of the left-to-right run is widened with the others.
  EXPECT_GT(GapAfter(mixed, "Band"), kSpace + 1);
  const TWords& latin = LineWith(lines, "Rate");
  for (const char* word : {"Rate", "5", "030"}) EXPECT_NEAR(GapAfter(latin, word), kSpace, 0.15) << word;
  EXPECT_GT(GapAfter(latin, "kHz"), kSpace + 0.2);
}

// Latin text in a right-to-left paragraph takes the run's size (11 pt) unless the run is marked
// right to left or complex-script, which take the complex-script size (15 pt): word boxes are as
// tall as their font's size.
TEST_F(JustifiedRtl, LatinRunsTakeTheSizeTheirMarksName) {
  auto height = [](const TWordBox& b) { return b.y2 - b.y1; };
  const double plain = height(Word("Plain"));
  ASSERT_GT(plain, 0);
  EXPECT_NEAR(height(Word("Marked")) / plain, 15.0 / 11.0, 0.03);
  EXPECT_NEAR(height(Word("Flagged")) / plain, 15.0 / 11.0, 0.03);
}

}  // namespace

// Merged cells in rows that span differently, list labels wider than their indent and doubled
// borders, from a hand-written DOCX (tests/data/docx_pdf/make_xml_merges_labels_borders.py): the
// PDF rasterised by pdftoppm at 144 dpi, two pixels a point, is read where pdftotext finds the
// words of each case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pdf/pdf_test_util.h"
#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

// The fixture converted once: its page 1 in grey levels and its words in reading order.
class MergesLabelsBorders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    quarn::pdftest::TConvertedPage page =
        quarn::pdftest::ConvertFixture("xml_merges_labels_borders.docx", "-f 1 -l 1");
    W = page.Page.W;
    H = page.Page.H;
    Grey = std::move(page.Page.Grey);
    Words = std::move(page.Words);
  }
  void SetUp() override {
    if (Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static int At(double AX, double AY) { return quarn::pdftest::GreyAt(W, H, Grey, AX, AY); }
  static bool Has(const std::string& AText) {
    for (const auto& [text, box] : Words)
      if (text == AText) return true;
    return false;
  }
  static Box Word(const std::string& AText) { return quarn::pdftest::FindWord(Words, AText); }
  // The nearest word ending left of ABox on its line, or a zero box.
  static Box LeftNeighbour(const Box& ABox) {
    Box best{0, 0, 0, 0, 0};
    for (const auto& [text, box] : Words)
      if (std::fabs(box.y1 - ABox.y1) < 2 && box.x2 <= ABox.x1 + 0.5 && box.x2 > best.x2) best = box;
    return best;
  }
  // The dark stretches (darker than mid-grey) met going up from (AX, AY) over ASteps points, a
  // pixel at a time: each run of dark pixels counts once.
  static int DarkRunsUp(double AX, double AY, double ASteps) {
    int runs = 0;
    bool dark = false;
    for (int i = 0; i < int(2 * ASteps); ++i) {
      const bool d = At(AX, AY - i / 2.0) < 128;
      runs += d && !dark;
      dark = d;
    }
    return runs;
  }

  static inline int W = 0, H = 0;
  static inline std::vector<unsigned char> Grey;
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// The third grid column is one cell merged down four rows whose cells span 2+1+1, 1+1+1+1, skip
// two columns, and span 2+1+1: the rows beside it stay one line high, the merge's text stands once
// with no row line through it, and the merge reaches down to hold its five lines.
TEST_F(MergesLabelsBorders, AMergeJoinsTheCellsOfItsGridColumnWhateverTheRowsSpans) {
  const Box one = Word("BravoOne"), three = Word("BravoThree"), four = Word("BravoFour"),
            five = Word("BravoFive");
  EXPECT_LT(Word("Delta").y1, three.y1) << "the second row starts beside the merge's second line";
  EXPECT_LT(Word("Hotel").y1, four.y1) << "so does the third, which skips two columns";
  const double inMerge = three.x2 + 8, beside = Word("Golf").x2 + 20;
  EXPECT_EQ(DarkRunsUp(inMerge, five.y1, five.y1 - one.y2), 0) << "no row line crosses the merged cell";
  EXPECT_GE(DarkRunsUp(beside, five.y1, five.y1 - one.y2), 2) << "while the rows beside it have theirs";
  EXPECT_EQ(DarkRunsUp(inMerge, five.y2 + 4, 10), 1) << "the merge's bottom edge lies at its last line";
}

// A label wider than the hanging indent pushes the text to the next tab stop: the paragraph's
// own, else the document's default stops (50 pt here); a label that fits leaves it at the indent;
// a space or nothing after the label puts the text right after it. The text area starts at 72 pt.
TEST_F(MergesLabelsBorders, TextAfterAListLabelGoesToTheNextStopOrFollowsTheSuffix) {
  const struct {
    const char* word;
    double at;
  } stops[] = {{"LongLabel", 100}, {"CustomTab", 130}, {"ShortLabel", 36}};
  for (const auto& s : stops) EXPECT_NEAR(Word(s.word).x1 - 72, s.at, 1.5) << s.word;
  const Box space = Word("SpaceSuffix"), label = LeftNeighbour(space);
  EXPECT_GT(space.x1 - label.x2, 1) << "a space after the label";
  EXPECT_LT(space.x1 - label.x2, 5);
  EXPECT_TRUE(Has("1NothingSuffix")) << "nothing between the label and the text";
}

// A double border of 1.5 pt lines is drawn 4.5 pt wide: a cell's text and a paragraph's text keep
// clear of both its lines, and a paragraph's top border stands between it and the paragraph above.
TEST_F(MergesLabelsBorders, DoubledBordersKeepTheirWholeWidthClearOfTheText) {
  const Box cell = Word("DoubleCellText"), para = Word("DoubleParaText"), above = Word("PlainAbove");
  const double x = cell.x2 + 15;
  EXPECT_EQ(DarkRunsUp(x, cell.y1, 8), 2) << "both lines of the cell's top border stand above its text";
  EXPECT_EQ(DarkRunsUp(x, cell.y2, cell.y2 - cell.y1), 0) << "no line runs through the cell's text";
  EXPECT_EQ(DarkRunsUp(para.x2 + 70, para.y1, para.y1 - above.y2), 2)
      << "the paragraph's top border stands between the two paragraphs";
}

}  // namespace

// A section's line grid and widow control turned off, from hand-written DOCX files
// (tests/data/docx_pdf/make_xml_line_grid_widows.py, make_xml_grid_picture.py): where pdftotext
// finds the words on pages 300 pt square with 50 pt margins.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class LineGridWidows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Words = quarn::pdftest::ConvertFixture("xml_line_grid_widows.docx", "").Words;
  }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static Box Word(const std::string& AText) { return quarn::pdftest::FindWord(Words, AText); }
  static double Gap(const std::string& AUpper, const std::string& ALower) {
    return Word(ALower).y2 - Word(AUpper).y2;
  }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// Lines of 10 pt text on an 18 pt grid are a pitch apart, double spacing two pitches; a paragraph
// off the grid and exact heights keep their own lines.
TEST_F(LineGridWidows, LinesTakeWholePitchesOfTheGrid) {
  EXPECT_NEAR(Gap("GridA", "GridB"), 18, 0.6);
  EXPECT_NEAR(Gap("GridB", "GridC"), 18, 0.6);
  EXPECT_NEAR(Gap("DoubleA", "DoubleB"), 36, 0.6);
  EXPECT_NEAR(Gap("ExactA", "ExactB"), 14, 0.6);
  EXPECT_GT(Gap("FreeA", "FreeB"), 10);
  EXPECT_LT(Gap("FreeA", "FreeB"), 14) << "off the grid: as tall as its text";
  EXPECT_EQ(Word("ExactB").page, 1);
}

// With widow control off the page takes every line that fits: one line goes over alone.
TEST_F(LineGridWidows, WidowControlOffLeavesTheLastLineAlone) {
  EXPECT_EQ(Word("One").page, 2);
  EXPECT_EQ(Word("ParaC").page, 2);
  EXPECT_EQ(Word("ParaD").page, 3);
}

// A line holding a picture taller than its text (tests/data/docx_pdf/make_xml_grid_picture.py,
// a 40 pt picture on an 18 pt grid) takes whole pitches too: three, so the line after it is back
// on the grid, 18 + 54 pt below the line before it, and the page takes it only where all three fit.
TEST(LineGrid, APicturesLineTakesWholePitches) {
  const auto words = quarn::pdftest::ConvertFixture("xml_grid_picture.docx", "").Words;
  if (words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const Box above = quarn::pdftest::FindWord(words, "PicAbove"),
            below = quarn::pdftest::FindWord(words, "PicBelow");
  ASSERT_EQ(below.page, 1);
  EXPECT_NEAR(below.y2 - above.y2, 72, 0.6);
  // At a page's foot the page takes such a line only when its whole pitches fit: 40 pt and the
  // text's descent would fit below the heading, the three pitches do not, so the line and the
  // heading kept with it start the next page. An at-least floor lower than the line changes
  // nothing.
  for (const std::string name : {"Least", "Auto"}) {
    SCOPED_TRACE(name);
    const Box last = quarn::pdftest::FindWord(words, name + "A8"),
              head = quarn::pdftest::FindWord(words, name + "Head"),
              pic = quarn::pdftest::FindWord(words, name + "Pic");
    EXPECT_EQ(pic.page, last.page + 1);
    EXPECT_EQ(head.page, pic.page);
  }
}

}  // namespace

// A file's own heading style, a cached field result, a thick-thin border, a right-aligned table
// wider than the text and an endnote, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_styles_fields_borders.py): the PDF rasterised by pdftoppm at
// 144 dpi, two pixels a point, is read where pdftotext finds the words of each case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pdf/pdf_test_util.h"
#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class StylesFieldsBorders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    quarn::pdftest::TConvertedPage page =
        quarn::pdftest::ConvertFixture("xml_styles_fields_borders.docx", "");
    W = page.Page.W;
    H = page.Page.H;
    Grey = std::move(page.Page.Grey);
    Words = std::move(page.Words);
  }
  void SetUp() override {
    if (Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  // The grey level at a point of page 1 (72 to the inch).
  static int At(double AX, double AY) { return quarn::pdftest::GreyAt(W, H, Grey, AX, AY); }
  static bool Has(const std::string& AText) {
    for (const auto& [text, box] : Words)
      if (text == AText) return true;
    return false;
  }
  static Box Word(const std::string& AText) { return quarn::pdftest::FindWord(Words, AText); }
  // The dark runs (darker than mid-grey) met going down from (AX, AY1) to AY2 a pixel at a time,
  // each as its first y and its height in points.
  static std::vector<std::pair<double, double>> DarkRunsDown(double AX, double AY1, double AY2) {
    std::vector<std::pair<double, double>> runs;
    bool dark = false;
    for (double y = AY1; y < AY2; y += 0.5) {
      const bool d = At(AX, y) < 128;
      if (d && !dark) runs.push_back({y, 0});
      if (d) runs.back().second += 0.5;
      dark = d;
    }
    return runs;
  }

  static inline int W = 0, H = 0;
  static inline std::vector<unsigned char> Grey;
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// The file's "heading 1" sets no space before: nothing of the built-in heading of that id (24 pt
// before it) pushes the first line down from the 1-inch top margin.
TEST_F(StylesFieldsBorders, AFilesHeadingStyleIsItsOwnDefinition) {
  const Box heading = Word("HeadingTop");
  EXPECT_EQ(heading.page, 1);
  EXPECT_LT(heading.y1, 80) << "the heading stands at the top margin";
}

// A sequence field shows the number the file cached for it, not its instruction.
TEST_F(StylesFieldsBorders, AFieldNotComputedHereShowsItsCachedResult) {
  const Box figure = Word("Figure"), number = Word("7"), caption = Word("CaptionText");
  EXPECT_NEAR(number.y1, figure.y1, 1);
  EXPECT_GT(number.x1, figure.x2);
  EXPECT_LT(number.x2, caption.x1);
  EXPECT_FALSE(Has("SEQ"));
}

// A 3-point thick-thin border: the thick line of the border's width next to the text, then a
// thinner one beyond a gap; the paragraph after it is not pushed down by three widths per line.
TEST_F(StylesFieldsBorders, AThickThinBorderDrawsAThickLineThenAThinOne) {
  const Box text = Word("ThickThinText"), under = Word("UnderBorder");
  const auto runs = DarkRunsDown(text.x1 + 20, text.y2 + 0.5, under.y1);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NEAR(runs[0].second, 3, 1) << "the thick line, nearer the text";
  EXPECT_LE(runs[1].second, 1.5) << "the thin line, outside";
  EXPECT_GE(runs[1].first - (runs[0].first + runs[0].second), 2) << "a large gap between them";
  EXPECT_LT(under.y1 - text.y2, 8.5)
      << "the border takes its parts' room (6.75 pt), not three times its width";
}

// A right-aligned table wider than the text ends at the right margin and stands out into the left
// one, as its alignment asks, rather than running past the right margin.
TEST_F(StylesFieldsBorders, ARightAlignedTableWiderThanTheTextEndsAtTheRightMargin) {
  const Box left = Word("WideLeftCell"), right = Word("WideRightCell");
  EXPECT_LE(right.x2, 541) << "the right margin is at 540 pt";
  EXPECT_GT(right.x2, 525);
  EXPECT_LT(left.x1, 60) << "the 7-inch table starts half an inch into the 1-inch left margin";
  EXPECT_GT(left.x1, 30);
}

// The endnotes follow the body on its page under a separator line.
TEST_F(StylesFieldsBorders, EndnotesStandUnderASeparatorLine) {
  const Box ref = Word("EndnoteHere"), note = Word("EndnoteText");
  EXPECT_EQ(note.page, 1);
  ASSERT_GT(note.y1, ref.y2);
  EXPECT_EQ(DarkRunsDown(ref.x1 + 30, ref.y2 + 1, note.y1 - 1).size(), 1u) << "one separator line";
}

}  // namespace

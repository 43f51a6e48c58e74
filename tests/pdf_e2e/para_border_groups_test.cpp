// Neighbouring paragraphs with the same borders framed as one box, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_border_groups.py): the PDF rasterised by pdftoppm at 144 dpi,
// two pixels a point, is read where pdftotext finds the words of each case.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class ParaBorderGroups : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    quarn::pdftest::TConvertedPage page =
        quarn::pdftest::ConvertFixture("xml_border_groups.docx", "-f 1 -l 1");
    W = page.Page.W;
    H = page.Page.H;
    Grey = std::move(page.Page.Grey);
    Words = std::move(page.Words);
  }
  void SetUp() override {
    if (Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static int At(double AX, double AY) { return quarn::pdftest::GreyAt(W, H, Grey, AX, AY); }
  static Box Word(const std::string& AText) { return quarn::pdftest::FindWord(Words, AText); }
  // The dark runs met going down from (AX, AY1) to AY2, each as its first y and its height.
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
  // The first dark point going left from (AX, AY): the left border beside a word.
  static double LeftBorderX(double AX, double AY) {
    for (double x = AX - 0.5; x > 0; x -= 0.5)
      if (At(x, AY) < 128) return x;
    return -1;
  }

  static inline int W = 0, H = 0;
  static inline std::vector<unsigned char> Grey;
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// Inside a shared box the paragraphs follow each other as unbordered ones do: no room is kept
// for a bottom border above the next paragraph nor for a top border below the one before.
TEST_F(ParaBorderGroups, ParagraphsSharingABoxKeepNoBorderRoomBetweenThem) {
  const double plain = Word("PlainB").y1 - Word("PlainA").y1;
  EXPECT_NEAR(Word("BoxTwo").y1 - Word("BoxOne").y1, plain, 1);
  EXPECT_NEAR(Word("BoxThree").y1 - Word("BoxTwo").y1, plain, 1);
  EXPECT_NEAR(Word("StyleTwo").y1 - Word("StyleOne").y1, plain, 1) << "borders from the paragraphs' style";
  // Boxes of their own keep their border room.
  EXPECT_GT(Word("BlueBox").y1 - Word("RedBox").y1, plain + 8);
  EXPECT_GT(Word("IndentedBox").y1 - Word("BlueBox").y1, plain + 8);
}

// One box around the three: a top line above the first, a bottom line below the last, none
// between them, and a left border running unbroken from top to bottom.
TEST_F(ParaBorderGroups, ParagraphsWithTheSameBordersAreFramedAsOneBox) {
  const Box one = Word("BoxOne"), two = Word("BoxTwo"), three = Word("BoxThree");
  const double mid = 300;  // right of every word, inside the box
  EXPECT_EQ(DarkRunsDown(mid, one.y1 - 10, one.y1).size(), 1u) << "the top line";
  EXPECT_TRUE(DarkRunsDown(mid, one.y2, two.y1).empty()) << "no line between the first two";
  EXPECT_TRUE(DarkRunsDown(mid, two.y2, three.y1).empty()) << "no line between the last two";
  EXPECT_EQ(DarkRunsDown(mid, three.y2, three.y2 + 10).size(), 1u) << "the bottom line";
  const double left = LeftBorderX(one.x1, (one.y1 + one.y2) / 2);
  ASSERT_GT(left, 0);
  const auto side = DarkRunsDown(left, one.y1 - 10, three.y2 + 10);
  ASSERT_EQ(side.size(), 1u) << "the left border runs on through the gaps";
  EXPECT_LT(side[0].first, one.y1);
  EXPECT_GT(side[0].first + side[0].second, three.y2);
  const Box s1 = Word("StyleOne"), s2 = Word("StyleTwo");
  EXPECT_TRUE(DarkRunsDown(mid, s1.y2, s2.y1).empty()) << "a style's box is shared as well";
}

// Neighbours whose borders differ (in colour, or in where the box stands) close their own boxes.
TEST_F(ParaBorderGroups, DifferentBordersOrIndentsKeepBoxesApart) {
  const Box red = Word("RedBox"), blue = Word("BlueBox"), indented = Word("IndentedBox");
  EXPECT_EQ(DarkRunsDown(300, red.y2, blue.y1).size(), 2u) << "the red bottom and the blue top";
  EXPECT_EQ(DarkRunsDown(300, blue.y2, indented.y1).size(), 2u) << "a box at another indent";
}

// A shaded box is shaded whole: from its first paragraph down to its last, the gaps between its
// paragraphs included, the box's inside is grey (the fixture's fill is 0xC0), never the page's white.
TEST_F(ParaBorderGroups, AShadedBoxIsShadedThroughTheGapsBetweenItsParagraphs) {
  const Box one = Word("ShadeOne"), two = Word("ShadeTwo"), three = Word("ShadeThree");
  ASSERT_LT(one.y2, two.y1);
  const double mid = 300;  // right of every word, inside the box
  for (double y = one.y1; y <= three.y2; y += 0.5) {
    const int grey = At(mid, y);
    ASSERT_TRUE(grey > 150 && grey < 230) << "unshaded at y " << y << " (grey " << grey << ")";
  }
  EXPECT_GT(At(mid, Word("PlainE").y2 + 2), 240) << "the plain paragraph above stays white";
}

}  // namespace

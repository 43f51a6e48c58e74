// Pictures whose drawings name room for their effects, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_effect_extent.py): a picture in line takes that room in its line,
// beside and above it, and stands inside it; text keeps out of a float's room. Each is judged
// against the same picture without the room. Page 1 rasterised at 144 dpi (two pixels a point) and
// pdftotext's word boxes, in points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::FindWord;
using quarn::pdftest::TConvertedPage;
using quarn::pdftest::TWordBox;

const TConvertedPage& Converted() {
  static const TConvertedPage page = quarn::pdftest::ConvertFixture("xml_effect_extent.docx", "-f 1 -l 1");
  return page;
}

class EffectExtent : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Converted().Page.Grey.empty() || Converted().Words.empty())
      GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static bool Black(double AX, double AY) {
    const auto& p = Converted().Page;
    return quarn::pdftest::GreyAt(p.W, p.H, p.Grey, AX, AY) < 100;
  }
  static TWordBox Word(const std::string& AText) { return FindWord(Converted().Words, AText); }
  // The black picture between the words ABefore and AAfter: its left edge and its bottom, found
  // from a point APicX points right of ABefore's end, inside the picture.
  struct Edges {
    double Left = 0, Bottom = 0;
  };
  static Edges PictureEdges(const TWordBox& ABefore, double APicX, double ATop, double ABottomLimit) {
    Edges e;
    const double x = ABefore.x2 + APicX;
    for (double y = ATop; y < ABottomLimit; y += 0.5)
      if (Black(x, y)) e.Bottom = y;
    const double y = e.Bottom - 18;
    double left = x;
    while (left > ABefore.x2 && Black(left - 0.5, y)) left -= 0.5;
    e.Left = left;
    return e;
  }
};

// The line holding the picture is wider by the left and right room (12 + 24 points) and taller by
// the top and bottom room (18 + 9) than the line holding the same picture without it, and the
// picture stands 12 points into its room and 9 points above the room's bottom.
TEST_F(EffectExtent, ALineGivesAPictureTheRoomOfItsEffects) {
  const TWordBox above = Word("Above"), before = Word("Before"), after = Word("After"), below = Word("Below");
  const TWordBox over = Word("Over"), left = Word("Left"), right = Word("Right"), under = Word("Under");
  const double gap = after.x1 - before.x2, plainGap = right.x1 - left.x2;
  EXPECT_NEAR(gap - plainGap, 36, 1.5) << "the room at the picture's sides";
  EXPECT_NEAR((below.y1 - above.y1) - (under.y1 - over.y1), 27, 1.5) << "the room above and below it";

  // The plain picture starts one space after "Left"; the other 12 points further.
  const double space = (plainGap - 72) / 2;
  const Edges plain = PictureEdges(left, space + 36, over.y2, under.y1);
  const Edges roomy = PictureEdges(before, space + 12 + 36, above.y2, below.y1);
  ASSERT_GT(plain.Bottom, 0) << "the plain picture is drawn";
  ASSERT_GT(roomy.Bottom, 0) << "the picture with room is drawn";
  EXPECT_NEAR((roomy.Left - before.x2) - (plain.Left - left.x2), 12, 1.5) << "inside the room on the left";
  EXPECT_NEAR((after.y2 - roomy.Bottom) - (right.y2 - plain.Bottom), 9, 1.5) << "above the room below it";
}

// A float at the column's left edge with 30 points of room at its right and 20 below: the text
// beside it starts 130 points into the column, and comes back to the column's edge only once its
// lines start 70 points below the paragraph's top.
TEST_F(EffectExtent, TextKeepsOutOfAFloatsRoom) {
  const TWordBox beside = Word("Beside");
  EXPECT_GE(beside.x1, 72 + 130 - 0.5);
  double back = 1e9;
  for (const auto& [text, box] : Converted().Words) {
    if (text.empty() || text[0] != 'w' || box.y1 < beside.y1) continue;
    if (box.x1 < 72 + 100) {
      back = std::min(back, box.y1 - beside.y1);
    } else if (box.y1 - beside.y1 < 60) {
      EXPECT_GE(box.x1, 72 + 130 - 0.5) << text << " beside the float";
    }
  }
  EXPECT_GE(back, 70 - 1.5) << "a line back at the column's edge while the float's room reaches it";
  EXPECT_LT(back, 100) << "the text comes back to the column's edge";
}

}  // namespace

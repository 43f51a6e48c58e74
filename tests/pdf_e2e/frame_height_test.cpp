// Paragraphs in frames the file gives a height, from a hand-written DOCX (tests/data/docx_pdf/
// make_xml_frame_height.py): an inch-square bordered frame at the column's left that the next
// paragraph runs around, and a frame kept clear of text that is taller than its line. Page 1
// rasterised at 144 dpi (two pixels a point) and pdftotext's word boxes, in points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TConvertedPage;

const TConvertedPage& Converted() {
  static const TConvertedPage page = quarn::pdftest::ConvertFixture("xml_frame_height.docx", "-f 1 -l 1");
  return page;
}

class FrameHeight : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Converted().Page.Grey.empty() || Converted().Words.empty())
      GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static int Grey(double AX, double AY) {
    const auto& p = Converted().Page;
    return quarn::pdftest::GreyAt(p.W, p.H, p.Grey, AX, AY);
  }
  static double TopOf(const std::string& AWord) {
    for (const auto& [text, box] : Converted().Words)
      if (text == AWord) return box.y1;
    return -1;
  }
};

// The box stands from the column's top (72 pt) an inch square; the lines of the paragraph after
// it start right of it and its 9-point distance (153 pt) while they are beside it, and at the
// column's edge below it.
TEST_F(FrameHeight, TextRunsBesideAFrameAtTheLeftAsFarDownAsItsHeight) {
  int beside = 0, below = 0;
  for (const auto& [text, box] : Converted().Words) {
    if (text != "aside") continue;
    if (box.y2 < 72 + 72) {
      ++beside;
      EXPECT_GE(box.x1, 153 - 0.5) << "a word over the box at y " << box.y1;
    } else if (box.y1 > 72 + 72 && box.x1 < 80) {
      ++below;
    }
  }
  EXPECT_GE(beside, 4);
  EXPECT_GE(below, 4);
}

// The box's border runs the frame's height, not its one line's.
TEST_F(FrameHeight, AFramesBorderSpansItsHeight) {
  auto darkestDown = [](double AX, double AY1, double AY2) {
    int darkest = 255;
    for (double y = AY1; y <= AY2; y += 0.5) darkest = std::min(darkest, Grey(AX, y));
    return darkest;
  };
  EXPECT_LT(darkestDown(110, 143, 152), 128) << "the bottom border an inch below the top";
  EXPECT_GT(darkestDown(110, 90, 140), 200) << "no border under the box's line";
  EXPECT_LT(Grey(71, 130), 128) << "the left border reaches down beside the box";
}

// A frame at least 108 points high that text keeps off: the paragraph after it stands below its
// whole height.
TEST_F(FrameHeight, AFrameInTheFlowTakesItsLeastHeight) {
  const double tall = TopOf("Tall"), next = TopOf("Next");
  ASSERT_GT(tall, 0);
  ASSERT_GT(next, 0);
  EXPECT_NEAR(next - tall, 108, 1.5);
}

}  // namespace

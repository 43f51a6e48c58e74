// Floats over and beside the text from a hand-written DOCX (tests/data/docx_pdf/
// make_xml_float_stacking.py): the side a file names for the text, and the stacking order of
// floats that overlap, in front of the text, behind it and beside it. Page 1 rasterised at 144 dpi
// (two pixels a point) and pdftotext's word boxes, in points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TConvertedPage;

const TConvertedPage& Converted() {
  static const TConvertedPage page = quarn::pdftest::ConvertFixture("xml_float_stacking.docx", "-f 1 -l 1");
  return page;
}

class FloatStacking : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Converted().Page.Grey.empty() || Converted().Words.empty())
      GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static int Grey(double AX, double AY) {
    const auto& p = Converted().Page;
    return quarn::pdftest::GreyAt(p.W, p.H, p.Grey, AX, AY);
  }
};

// A box in the column's left half with the text kept to its left (wrapText="left") stays where it
// is placed and the text beside it stays in the room at its left, though the room at its right is
// wider; the reverse for one in the right half with the text kept to its right.
TEST_F(FloatStacking, TextKeepsToTheSideTheFileNames) {
  // The boxes: 100 x 100 at the top of their paragraphs, from 222 and 322 points across.
  EXPECT_GE(Grey(270, 120), 150) << "the left-hand box where it is placed";
  EXPECT_LE(Grey(270, 120), 230);
  int lefty = 0, righty = 0;
  double leftyBottom = 0;
  for (const auto& [text, box] : Converted().Words) {
    if (text == "lefty") leftyBottom = std::max(leftyBottom, box.y2);
    if (text == "lefty" && box.y2 < 72 + 100) {
      ++lefty;
      EXPECT_LE(box.x2, 72 + 150 + 0.5) << "a word right of the box at y " << box.y1;
    }
  }
  for (const auto& [text, box] : Converted().Words) {
    // The second box stands at its paragraph's top, below the first paragraph.
    if (text == "righty" && box.y1 > leftyBottom && box.y2 < leftyBottom + 100) {
      ++righty;
      EXPECT_GE(box.x1, 72 + 350 - 0.5) << "a word left of the box at y " << box.y1;
    }
  }
  EXPECT_GT(lefty, 5);
  EXPECT_GT(righty, 5);
}

// Where two floats overlap, the one with the larger relative height is in front, whatever their
// order in the file: dark (grey 64) over light (192) in front of the text, behind it, and for a
// float the text wraps beside against one in front of the text.
TEST_F(FloatStacking, TheHigherFloatIsInFront) {
  EXPECT_LT(Grey(140, 620), 128) << "in front of the text";
  EXPECT_LT(Grey(360, 620), 128) << "behind the text";
  EXPECT_LT(Grey(140, 715), 128) << "beside the text, against one in front of it";
  // Each light box shows where nothing covers it.
  EXPECT_GT(Grey(190, 670), 150);
  EXPECT_GT(Grey(410, 670), 150);
  EXPECT_GT(Grey(190, 760), 150);
}

}  // namespace

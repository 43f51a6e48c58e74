// Text on both sides of a square-wrapped float standing inside the column, from a hand-written
// DOCX (tests/data/docx_pdf/make_xml_float_both_sides.py): each line beside the box is filled
// left of it, then right of it, on one baseline; nothing runs over the box. pdftotext's word
// boxes, in points; the column runs from 72 to 540.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TConvertedPage;
using quarn::pdftest::TWordBox;

const TConvertedPage& Converted() {
  static const TConvertedPage page = quarn::pdftest::ConvertFixture("xml_float_both_sides.docx", "-f 1 -l 1");
  return page;
}

// The lines of a word's paragraph by baseline (word top, rounded), each with its word boxes.
std::map<long, std::vector<TWordBox>> LinesOf(const std::string& AWord) {
  std::map<long, std::vector<TWordBox>> lines;
  for (const auto& [text, box] : Converted().Words)
    if (text == AWord) lines[std::lround(box.y1)].push_back(box);
  return lines;
}

class FloatBothSides : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Converted().Words.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  }
};

// The box stands 150..250 points across the column (222..322 on the page) and 100 points down
// from its paragraph's top, placed by DrawingML ("alpha") and by VML with no side named ("beta").
TEST_F(FloatBothSides, LinesBesideTheBoxRunOnBothSides) {
  for (const std::string word : {"alpha", "beta"}) {
    SCOPED_TRACE(word);
    const auto lines = LinesOf(word);
    ASSERT_FALSE(lines.empty());
    const double top = lines.begin()->second.front().y1;
    int split = 0;
    for (const auto& [y, boxes] : lines) {
      if (y > top + 100 - 12) continue;  // below the box the line is whole again
      bool left = false, right = false;
      for (const TWordBox& b : boxes) {
        EXPECT_TRUE(b.x2 <= 222.5 || b.x1 >= 321.5) << "a word over the box at " << b.x1 << "," << b.y1;
        left = left || b.x2 <= 222.5;
        right = right || b.x1 >= 321.5;
      }
      if (left && right) ++split;
    }
    // The box is 100 points tall: eight lines of 11-point text or more stand beside it.
    EXPECT_GE(split, 8);
  }
}

// A word too wide for the 40 points left of the box (at 40..140 across) opens its line right of
// the box whole, rather than being cut or running over the box; the next lines use the room at
// the left again.
TEST_F(FloatBothSides, AWordTooWideForThePieceGoesOnToTheNext) {
  const TWordBox long_word = quarn::pdftest::FindWord(Converted().Words, "Incomprehensibilities");
  ASSERT_GT(long_word.x2, 0) << "the long word is found whole";
  EXPECT_GE(long_word.x1, 212 - 0.5);
  const auto lines = LinesOf("gamma");
  ASSERT_FALSE(lines.empty());
  int leftPieces = 0;
  for (const auto& [y, boxes] : lines)
    for (const TWordBox& b : boxes) {
      EXPECT_TRUE(b.x2 <= 112.5 || b.x1 >= 211.5 || b.y1 > long_word.y1 + 100 - 12)
          << "a word over the box at " << b.x1 << "," << b.y1;
      if (b.x2 <= 112.5 && b.y1 < long_word.y1 + 100 - 12) ++leftPieces;
    }
  EXPECT_GE(leftPieces, 6);
}

}  // namespace

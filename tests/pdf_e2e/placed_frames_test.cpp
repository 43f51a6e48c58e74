// Paragraphs in frames placed on the page, from a hand-written DOCX (tests/data/docx_pdf/
// make_xml_placed_frames.py): a frame at a distance from the margins and one aligned to their
// right and bottom, on a Letter page with one-inch margins (the column from 72 to 540 pt, the body
// from 72 to 720), and a long paragraph after them. Page 1's words from pdftotext, in points.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;

class PlacedFrames : public quarn::pdftest::TConvertedSuite<PlacedFrames> {
 public:
  static constexpr const char* Fixture = "xml_placed_frames.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

// The frames' rectangles, as the file places them.
struct TRect {
  double x1, y1, x2, y2;
};
constexpr TRect kAbsolute{122, 222, 322, 272};
constexpr TRect kAligned{390, 680, 540, 720};
constexpr TRect kBlock{231, 436, 381, 466};

// A word whose line runs through the frame: across it, its middle between the frame's top and
// bottom.
bool Overlaps(const TWordBox& ABox, const TRect& ARect) {
  const double middle = (ABox.y1 + ABox.y2) / 2;
  return ABox.x2 > ARect.x1 + 0.5 && ABox.x1 < ARect.x2 - 0.5 && middle > ARect.y1 && middle < ARect.y2;
}

// Each frame's text stands at the frame's place: the two paragraphs framed alike one under the
// other from the first frame's top left, the aligned one's text at the margins' bottom right.
TEST_F(PlacedFrames, AFrameStandsWhereTheFilePlacesIt) {
  const TWordBox first = Word("AbsFrame"), second = Word("AbsSecond");
  EXPECT_NEAR(first.x1, kAbsolute.x1, 2) << "1000 twentieths right of the margin";
  EXPECT_NEAR(first.y1, kAbsolute.y1, 2) << "3000 twentieths below the top margin";
  EXPECT_NEAR(second.x1, kAbsolute.x1, 2) << "the frame's next paragraph";
  EXPECT_GT(second.y1, first.y2 - 1);
  EXPECT_LT(second.y1, kAbsolute.y2);
  const TWordBox aligned = Word("BottomFrame");
  EXPECT_GE(aligned.x1, kAligned.x1 - 1) << "in the frame aligned right";
  EXPECT_LE(aligned.x2, kAligned.x2 + 1);
  EXPECT_GE(aligned.y1, kAligned.y1 - 1) << "in the frame aligned at the bottom";
  EXPECT_LE(aligned.y2, kAligned.y2 + 1);
  // The frame's borders run round its box (their point of distance and their width outside it),
  // not across the column.
  const double middle = (kAbsolute.y1 + kAbsolute.y2) / 2;
  EXPECT_LT(At(kAbsolute.x1 - 2, middle), 128) << "its left border";
  EXPECT_LT(At(kAbsolute.x2 + 2, middle), 128) << "its right border";
}

// The frames take no room in the flow: the paragraphs after them start on the line below
// "Opening", at the column's edge, and their lines run around the frames, never over them, beside
// the first frame on both its sides and left of the second.
TEST_F(PlacedFrames, TheTextFlowsAroundTheFramesUndisplaced) {
  const TWordBox opening = Word("Opening");
  double firstTop = 1e9, firstLeft = 1e9;
  int leftOfAbsolute = 0, rightOfAbsolute = 0, besideAligned = 0;
  for (const auto& [text, box] : Converted.Words) {
    if (text != "flowword") continue;
    EXPECT_FALSE(Overlaps(box, kAbsolute)) << "a word over the first frame at " << box.x1 << ", " << box.y1;
    EXPECT_FALSE(Overlaps(box, kAligned)) << "a word over the aligned frame at " << box.x1 << ", " << box.y1;
    if (box.y1 < firstTop - 0.5) {
      firstTop = box.y1;
      firstLeft = box.x1;
    }
    if (box.y1 > kAbsolute.y1 && box.y2 < kAbsolute.y2) {
      if (box.x2 <= kAbsolute.x1) ++leftOfAbsolute;
      if (box.x1 >= kAbsolute.x2) ++rightOfAbsolute;
    }
    if (box.y1 > kAligned.y1 && box.y2 < kAligned.y2 && box.x2 <= kAligned.x1) ++besideAligned;
  }
  EXPECT_NEAR(firstTop, opening.y2 + 2, 3) << "on the line below Opening";
  EXPECT_NEAR(firstLeft, 72, 1.5);
  EXPECT_GT(leftOfAbsolute, 0) << "text in the room left of the first frame";
  EXPECT_GT(rightOfAbsolute, 0) << "text right of the first frame";
  EXPECT_GT(besideAligned, 0) << "text left of the aligned frame";
}

// A frame that keeps text off its sides, placed below its place in the flow: the text above it
// keeps the whole column, none stands on the lines beside it, and it goes on right below it.
TEST_F(PlacedFrames, NoTextStandsBesideAFrameThatKeepsItOff) {
  const TWordBox block = Word("CentreBlock");
  EXPECT_NEAR(block.x1, kBlock.x1, 2) << "its frame centred between the margins";
  EXPECT_GE(block.y1, kBlock.y1 - 1);
  EXPECT_LE(block.y2, kBlock.y2 + 1);
  int beside = 0, below = 0;
  for (const auto& [text, box] : Converted.Words) {
    if (text != "flowword") continue;
    const double middle = (box.y1 + box.y2) / 2;
    if (middle > kBlock.y1 + 1 && middle < kBlock.y2) ++beside;
    if (box.y1 >= kBlock.y2 - 1 && box.y1 < kBlock.y2 + 15 && box.x1 < 80) ++below;
  }
  EXPECT_EQ(beside, 0) << "a line beside the frame";
  EXPECT_GT(below, 0) << "the text goes on below the frame";
}

}  // namespace

// Frames of three paragraphs aligned right that text runs around, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_right_frames.py): on a Letter page with one-inch margins (the
// column from 72 to 540 pt), the header 36 pt from the top and every line 14 pt, a header frame
// 120 pt wide at the right margin, 18 pt down from the page ("HdrName", "HdrStreet", "HdrTown"); a
// body frame 144 pt wide at the right margin and the margins' top ("TopName", "TopStreet",
// "TopTown") with lines of "beside" running on its left; and a frame 120 pt wide at the page's
// right edge with no place down the page ("SideName", "SideStreet", "SideTown"), standing at the
// top of the paragraph of "around" words after it. Page 1's words from pdftotext, in points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;

class RightFrames : public quarn::pdftest::TConvertedSuite<RightFrames> {
 public:
  static constexpr const char* Fixture = "xml_right_frames.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

struct TFrameCase {
  const char* Lines[3];
  double Left, Right, Top;  // where the frame stands, in points
};

// Each frame's paragraphs stand one under the other from its top, as one block at its place: at
// the right of the margins or the page, and down the page where the file places it (or, with no
// place, where it comes in the flow).
TEST_F(RightFrames, TheParagraphsStandOneUnderTheOtherAtTheFramesPlace) {
  const double sideTop = All("around").empty() ? 0 : All("around").front().y1 - 1;
  const TFrameCase cases[] = {
      {{"HdrName", "HdrStreet", "HdrTown"}, 420, 540, 18},
      {{"TopName", "TopStreet", "TopTown"}, 396, 540, 72},
      {{"SideName", "SideStreet", "SideTown"}, 492, 612, sideTop},
  };
  for (const TFrameCase& c : cases) {
    SCOPED_TRACE(c.Lines[0]);
    for (int i = 0; i < 3; ++i) {
      const TWordBox box = Word(c.Lines[i]);
      EXPECT_NEAR(box.x1, c.Left + 2, 3) << c.Lines[i] << ": at the frame's left, within its border";
      EXPECT_LT(box.x2, c.Right);
      EXPECT_NEAR(box.y1, c.Top + 14 * i + 3, 4) << c.Lines[i] << ": line " << i + 1 << " of the frame";
    }
  }
  // The header's frame takes no room in it: the line after it follows the one before.
  EXPECT_NEAR(Word("HeadTail").y1 - Word("HeadLine").y1, 14, 1);
}

// The text after a frame runs on its left while its lines reach down, and across the column
// below it; the frames take no room in the flow.
TEST_F(RightFrames, TheTextRunsBesideTheFrames) {
  const std::vector<TWordBox> beside = All("beside"), around = All("around");
  ASSERT_FALSE(beside.empty());
  ASSERT_FALSE(around.empty());
  EXPECT_NEAR(beside.front().y1, 73, 2) << "the body's text starts at the top margin";
  EXPECT_NEAR(around.front().y1, All("beside").back().y1 + 14, 1) << "the side frame takes no room";
  // How far right the lines of AWords above AY reach (or those from AY down).
  auto reach = [](const std::vector<TWordBox>& AWords, double AY, bool AAbove) {
    double x = 0;
    for (const TWordBox& b : AWords)
      if ((b.y1 < AY) == AAbove) x = std::max(x, b.x2);
    return x;
  };
  // The top frame's three lines reach 114 pt down; the side frame's 42 pt below its top.
  const double besideWidest = reach(beside, 112, true), besideBelow = reach(beside, 112, false);
  const double sideEnd = around.front().y1 + 40;
  const double aroundWidest = reach(around, sideEnd, true), aroundBelow = reach(around, sideEnd, false);
  EXPECT_LT(besideWidest, 396) << "left of the top frame";
  EXPECT_GT(besideBelow, 480) << "across the column below it";
  EXPECT_LT(aroundWidest, 492) << "left of the side frame";
  EXPECT_GT(aroundBelow, 500) << "across the column below it";
}

}  // namespace

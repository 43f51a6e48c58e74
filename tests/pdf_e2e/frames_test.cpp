// Paragraphs in frames that text runs around, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_frames.py): where pdftotext finds the words on a Letter page with
// 1-inch margins (the text column from 72 to 540 pt).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class Frames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Words = quarn::pdftest::ConvertFixture("xml_frames.docx", "-f 1 -l 1").Words;
  }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static Box Word(const std::string& AText) { return quarn::pdftest::FindWord(Words, AText); }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// A page number framed at the right of a header stands on the header's first line at the right
// margin, and the header is as tall as its text alone.
TEST_F(Frames, AFrameAlignedRightStandsBesideTheTextAfterIt) {
  const Box frame = Word("PageFrame"), text = Word("HeaderText");
  EXPECT_NEAR(frame.y1, text.y1, 1) << "on the header's line";
  EXPECT_NEAR(frame.x2, 540, 1.5) << "at the right margin";
  const Box body = Word("BodyFrame");
  EXPECT_NEAR(body.x2, 540, 1.5);
  const Box centred = Word("CentredFrame");
  EXPECT_NEAR((centred.x1 + centred.x2) / 2, 306, 2) << "centred on the column";
  EXPECT_NEAR(centred.y1, Word("AfterCentred").y1, 1);
}

// The paragraph after a frame at the right gives way to it as far down as the frame reaches:
// its first line ends before the frame, the next one runs on to the column's end.
TEST_F(Frames, TextRunsAroundAFrameAtTheRight) {
  const Box frame = Word("BodyFrame");
  double firstLineEnd = 0, laterLineEnd = 0;
  for (const auto& [text, box] : Words) {
    if (text != "wrapword") continue;
    if (box.y1 < frame.y2 - 1) firstLineEnd = std::max(firstLineEnd, box.x2);
    if (box.y1 > frame.y2 + 1 && box.y1 < frame.y2 + 20) laterLineEnd = std::max(laterLineEnd, box.x2);
  }
  EXPECT_GT(firstLineEnd, 0) << "text beside the frame";
  EXPECT_LT(firstLineEnd, frame.x1);
  EXPECT_GT(laterLineEnd, frame.x1) << "below the frame the line runs the whole width";
}

}  // namespace

namespace {

using quarn::pdftest::TWordBox;

// Frames the file gives a width, aligned right and centred from their paragraph's place
// (tests/data/docx_pdf/make_xml_sized_side_frames.py).
class SizedSideFrames : public quarn::pdftest::TConvertedSuite<SizedSideFrames> {
 public:
  static constexpr const char* Fixture = "xml_sized_side_frames.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

// The frame moves across whole to where it is aligned, its text at its own left edge; the
// paragraph after a frame at the right keeps its lines clear of it (and of its distance from the
// text), and its shading covers the frame alone, not the column.
TEST_F(SizedSideFrames, AFrameOfAGivenWidthStandsWholeWhereItIsAligned) {
  const TWordBox right = Word("RightSized");
  EXPECT_NEAR(right.x1, 396, 1.5) << "at the frame's left edge, 144 pt in from the right margin";
  EXPECT_NEAR(Word("CentreSized").x1, 234, 1.5) << "the frame centred on the column";
  double besideEnd = 0;
  for (const auto& [text, box] : Converted.Words)
    if (text == "beside" && box.y1 < right.y2 - 1) besideEnd = std::max(besideEnd, box.x2);
  EXPECT_GT(besideEnd, 300) << "text beside the frame";
  EXPECT_LT(besideEnd, 387) << "clear of the frame and its distance";
  const double mid = (right.y1 + right.y2) / 2;
  EXPECT_LT(At(530, mid), 230) << "shaded inside the frame";
  EXPECT_GT(At(391, mid), 240) << "no shading between the text and the frame";
}

}  // namespace

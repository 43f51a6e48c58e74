// A paragraph's box follows its text's edges in either direction (a hand-written DOCX,
// tests/data/docx_pdf/make_xml_rtl_para_borders.py): a right-to-left paragraph's start indent
// (and hanging indent) is on the page's right, its end indent on the left. Page 1 as pdftotext's
// word boxes and pdftoppm's grey levels at two pixels a point; the text column runs from 72 pt to
// 540 pt, and every box is a 1 pt line 4 pt from the text.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class RtlParaBorders : public quarn::pdftest::TConvertedSuite<RtlParaBorders> {
 public:
  static constexpr const char* Fixture = "xml_rtl_para_borders.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";

 protected:
  // The first dark point beside the word, to its left or right, along the middle of its line.
  static double BorderFrom(const std::string& AWord, bool ARight) {
    const quarn::pdftest::TWordBox w = Word(AWord);
    const double y = (w.y1 + w.y2) / 2;
    for (double x = ARight ? w.x2 + 0.5 : w.x1 - 0.5; x > 0 && x < 612; x += ARight ? 0.5 : -0.5)
      if (At(x, y) < 128) return x;
    return -1;
  }
};

TEST_F(RtlParaBorders, BoxesFollowTheTextsEdges) {
  struct Case {
    const char* Word;
    double Left, Right;  // where the box's lines stand
  } cases[] = {
      {"RtlStart", 68, 544 - 72},    // 72 pt in from the right
      {"RtlEnd", 72 + 72 - 4, 544},  // 72 pt in from the left
      {"RtlHanging", 68, 544 - 36},  // 72 pt in from the right, less 36 pt hanging
      {"LtrStart", 72 + 72 - 4, 544},
  };
  // Within the width of a line and its rounding to pixels; a misplaced box is off by an indent.
  for (const Case& c : cases) {
    EXPECT_NEAR(BorderFrom(c.Word, false), c.Left, 2.5) << c.Word;
    EXPECT_NEAR(BorderFrom(c.Word, true), c.Right, 2.5) << c.Word;
  }
}

}  // namespace

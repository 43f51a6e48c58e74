// A table row at the foot of a page whose cells open with different space before their first
// line (tests/data/docx_pdf/make_xml_row_first_lines.py): on which page pdftotext finds each cell.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class RowFirstLines : public quarn::pdftest::TConvertedSuite<RowFirstLines> {
 public:
  static constexpr const char* Fixture = "xml_row_first_lines.docx";
  static constexpr const char* WordPages = "-f 1 -l 2";
};

// The right cell's first line does not fit below its space before: the row goes to the next page
// whole, rather than leaving the left cell's line alone at the foot of the first.
TEST_F(RowFirstLines, ARowWhoseCellCannotStartMovesWhole) {
  EXPECT_EQ(Word("Lead48").page, 1);
  const auto left = Word("LeftCell");
  EXPECT_EQ(left.page, 2) << "the left cell stayed behind at the foot of the first page";
  EXPECT_NEAR(left.y1, 72, 3) << "at the top of the second";
  const auto right = Word("RightCell");
  EXPECT_EQ(right.page, 2);
  EXPECT_GT(right.y1, left.y1 + 30) << "below its space before";
  EXPECT_EQ(Word("After").page, 2);
}

}  // namespace

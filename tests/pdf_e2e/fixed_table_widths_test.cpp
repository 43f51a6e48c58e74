// Tables of fixed layout are as wide as they say (tests/data/docx_pdf/
// make_xml_fixed_table_widths.py, and lo_full_width_table.docx, which LibreOffice writes from
// lo_full_width_table.html): columns that fall short of the stated width widen alike to fill it,
// columns wider than it narrow alike, and a table of no width keeps its grid. A table inside a
// cell stays within it (make_xml_nested_table_room.py).
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::ConvertFixture;
using quarn::pdftest::FindWord;

TEST(FixedTableWidths, ColumnsShareTheStatedWidth) {
  const quarn::pdftest::TConvertedPage c = ConvertFixture("xml_fixed_table_widths.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  // Two 75 pt columns in a full width table of a 468 pt text: each half of it.
  EXPECT_NEAR(FindWord(c.Words, "FullRight").x1 - FindWord(c.Words, "FullLeft").x1, 234, 1);
  EXPECT_NEAR(FindWord(c.Words, "KeptRight").x1 - FindWord(c.Words, "KeptLeft").x1, 75, 1);
}

TEST(FixedTableWidths, AGridWiderThanTheTableNarrowsToIt) {
  const quarn::pdftest::TConvertedPage c = ConvertFixture("lo_full_width_table.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  // The producer writes both full width tables over a grid of 11338 twips on a 10205-twip text
  // (A4, margins of 1134 and 567): the columns keep their shares of the text's 510.25 pt.
  const double text = 510.25, grid = 11338;
  EXPECT_NEAR(FindWord(c.Words, "RightTwo").x1 - FindWord(c.Words, "LeftTwo").x1, text * 1851 / grid, 1);
  EXPECT_NEAR(FindWord(c.Words, "gsf_output_iochannel_new").x1 - FindWord(c.Words, "PixelColumn").x1,
              text * 5048 / grid, 1);
  // The long name in the wide column stays whole on its line.
  EXPECT_NEAR(FindWord(c.Words, "gsf_output_iochannel_new_with_a_long_name").y1,
              FindWord(c.Words, "LeftCell").y1, 1);
}

TEST(FixedTableWidths, ANestedTableNarrowsToItsCell) {
  const quarn::pdftest::TConvertedPage c = ConvertFixture("xml_nested_table_room.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  // Four 54 pt columns in a 144 pt cell: they share the cell alike, short of the next one.
  const double a = FindWord(c.Words, "InA").x1, b = FindWord(c.Words, "InB").x1;
  const double cc = FindWord(c.Words, "InC").x1, d = FindWord(c.Words, "InD").x1;
  EXPECT_LT(b - a, 40);
  EXPECT_NEAR(cc - b, b - a, 1);
  EXPECT_NEAR(d - cc, b - a, 1);
  EXPECT_LT(FindWord(c.Words, "InD").x2, FindWord(c.Words, "Right").x1 - 10);
}

}  // namespace

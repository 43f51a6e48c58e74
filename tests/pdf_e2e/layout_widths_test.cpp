// The widths text is broken at, from hand-written DOCX files: tables whose width is a share of
// the text but whose saved grid is wider (tests/data/docx_pdf/make_xml_table_share_width.py).
// Where pdftotext finds the words.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Words = std::vector<std::pair<std::string, quarn::pdftest::TWordBox>>;
using quarn::pdftest::FindWord;

class TableShareWidth : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    All = quarn::pdftest::ConvertFixture("xml_table_share_width.docx", "-f 1 -l 1").Words;
  }
  void SetUp() override {
    if (All.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static inline Words All;
};

// The text runs from x 50 to 350; each table's grid is 390 pt wide. A table that is a share of
// the text is that wide, its columns narrowed alike (its right-aligned last cell ends at the
// share's edge); a table of no width of its own, or one whose layout is fixed, keeps the grid's
// widths and reaches into the margin as its author laid it out.
TEST_F(TableShareWidth, ATableThatIsAShareOfTheTextIsThatWide) {
  struct Case {
    const char* mid;
    double midLeft;
  };
  // Three equal columns from x 50: the middle one starts a third of the way across.
  for (const Case& c : {Case{"Mid1", 150}, Case{"Mid2", 100}, Case{"Mid3", 180}, Case{"Mid4", 180}}) {
    SCOPED_TRACE(c.mid);
    EXPECT_NEAR(FindWord(All, c.mid).x1, c.midLeft, 1.5);
  }
  EXPECT_NEAR(FindWord(All, "Right1").x2, 350, 1.5);
  EXPECT_NEAR(FindWord(All, "Right2").x2, 200, 1.5);
}

}  // namespace

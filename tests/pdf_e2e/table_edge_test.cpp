// Where a table's left edge stands, from hand-written DOCX files that differ only in their
// compatibility mode (tests/data/docx_pdf/make_xml_table_edge.py and make_xml_table_edge_rows.py): where
// pdftotext finds each table's text and where the page picture shows its left border and its pictures, on a
// Letter page with 1-inch margins (the text column from 72 to 540 pt).
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TConvertedPage;
using quarn::pdftest::TWordBox;

const TConvertedPage& Converted(const std::string& AFixture) {
  static std::map<std::string, TConvertedPage> pages;
  auto it = pages.find(AFixture);
  if (it == pages.end())
    it = pages.emplace(AFixture, quarn::pdftest::ConvertFixture(AFixture, "-f 1 -l 1")).first;
  return it->second;
}

// The leftmost dark pixel between AFrom and ATo (points) on the line AY; ATo when there is none.
double FirstDark(const TConvertedPage& APage, double AFrom, double ATo, double AY) {
  for (double x = AFrom; x < ATo; x += 0.5)
    if (quarn::pdftest::GreyAt(APage.Page.W, APage.Page.H, APage.Page.Grey, x, AY) < 128) return x;
  return ATo;
}

struct EdgeCase {
  const char* fixture;
  double textInset;  // how far the first cell's text stands in from the margin plus indent (pt)
  double wideInset;  // the same for the table with 14.4 pt cell margins
};

void PrintTo(const EdgeCase& ACase, std::ostream* AOut) { *AOut << ACase.fixture; }

class TableEdge : public ::testing::TestWithParam<EdgeCase> {
 protected:
  void SetUp() override {
    if (Page().Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  const TConvertedPage& Page() const { return Converted(GetParam().fixture); }
  TWordBox Word(const std::string& AText) const { return quarn::pdftest::FindWord(Page().Words, AText); }
};

// A mode 15 document stands the table's border at the margin plus its indent, the cell's text a
// cell margin further in; an older mode, or a file naming none, stands the text there and the
// border a cell margin out into the margin. Text is measured against the body's own line, so the
// letters' side bearings cancel out.
TEST_P(TableEdge, TheBorderOrTheTextStandsAtTheIndent) {
  const EdgeCase& c = GetParam();
  const double body = Word("BodyLine").x1;
  EXPECT_NEAR(Word("EdgeZero").x1 - body, c.textInset, 0.6);
  EXPECT_NEAR(Word("EdgeInd").x1 - body, 36 + c.textInset, 0.6);
  EXPECT_NEAR(Word("EdgeWide").x1 - body, c.wideInset, 0.6);
  // The left border, on the middle of the first table's row.
  const TWordBox zero = Word("EdgeZero");
  EXPECT_NEAR(FirstDark(Page(), 40, 100, (zero.y1 + zero.y2) / 2), 72 - 5.4 + c.textInset, 1.0);
}

// A centred or right-aligned picture twice as wide as its cell starts at the cell's text edge, as
// the cell's text does, and runs out past the cell's right side; it never stands out to the left.
TEST_P(TableEdge, APictureWiderThanItsCellStartsAtTheCellsTextEdge) {
  for (const char* label : {"CentrePic", "RightPic"}) {
    const TWordBox text = Word(label);
    // The picture's line is below the label's, 20 pt tall.
    const double left = FirstDark(Page(), 0, 300, text.y2 + 10);
    EXPECT_NEAR(left, text.x1, 1.0) << label;
  }
}

// Rows whose first cells have left margins of their own (make_xml_table_edge_rows.py), in a mode
// 15 document: every row's left border stands at the margin plus the 36 pt indent, whatever the
// margin of the first row's first cell, and each first cell's text its own margin further in.
TEST(TableEdgeRows, EveryRowsBorderStandsAtTheIndent) {
  const TConvertedPage& page = Converted("xml_table_edge_rows_15.docx");
  if (page.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const double body = quarn::pdftest::FindWord(page.Words, "BodyLine").x1;
  struct Row {
    const char* label;
    double margin;  // the first cell's left margin, points
  };
  for (const Row& r : {Row{"RowDefault", 5.4}, Row{"RowZero", 0}, Row{"RowWide", 14.4}, Row{"TopWide", 14.4},
                       Row{"TopNext", 5.4}}) {
    const TWordBox word = quarn::pdftest::FindWord(page.Words, r.label);
    EXPECT_NEAR(word.x1 - body, 36 + r.margin, 0.6) << r.label;
    EXPECT_NEAR(FirstDark(page, 90, word.x1, (word.y1 + word.y2) / 2), 72 + 36, 1.0) << r.label;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, TableEdge,
                         ::testing::Values(EdgeCase{"xml_table_edge_15.docx", 5.4, 14.4},
                                           EdgeCase{"xml_table_edge_14.docx", 0, 0},
                                           EdgeCase{"xml_table_edge_none.docx", 0, 0}),
                         [](const ::testing::TestParamInfo<EdgeCase>& AInfo) {
                           const std::string f = AInfo.param.fixture;
                           return "Mode_" + f.substr(15, f.size() - 15 - 5);
                         });

}  // namespace

// Where a table's left edge stands, from hand-written DOCX files that differ only in their
// compatibility mode (tests/data/docx_pdf/make_xml_table_edge.py, make_xml_table_edge_rows.py and, for
// right-to-left tables, make_xml_rtl_table_place.py): where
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

// The rightmost dark pixel between AFrom and ATo (points) on the line AY; AFrom when there is none.
double LastDark(const TConvertedPage& APage, double AFrom, double ATo, double AY) {
  for (double x = ATo; x > AFrom; x -= 0.5)
    if (quarn::pdftest::GreyAt(APage.Page.W, APage.Page.H, APage.Page.Grey, x, AY) < 128) return x;
  return AFrom;
}

struct RtlCase {
  const char* fixture;
  double out;  // how far the border of a table at the right margin stands out past it (pt)
};

void PrintTo(const RtlCase& ACase, std::ostream* AOut) { *AOut << ACase.fixture; }

class RtlTablePlace : public ::testing::TestWithParam<RtlCase> {};

// A right-to-left table of two 72 pt cells starts at the right: with no alignment at the right
// margin, its indent taken from there; right-aligned (mirrored) at the left margin; centred; and,
// floating, where its own placement says, here aligned right from the page's edge. Its first
// cell's text stands a cell margin in from that cell's left border, the second's 72 pt further left.
TEST_P(RtlTablePlace, ItStandsFromTheRightItsAlignmentMirrored) {
  const TConvertedPage& page = Converted(GetParam().fixture);
  if (page.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const double out = GetParam().out;
  const double body = quarn::pdftest::FindWord(page.Words, "BodyLine").x1;
  struct Place {
    const char* label;
    double left;  // the table's left border, points
  };
  for (const Place& t : {Place{"Zero", 396 + out}, Place{"Ind", 360 + out}, Place{"JcRight", 72},
                         Place{"JcCentre", 234}, Place{"FloatPage", 468}}) {
    const std::string label = t.label;
    const TWordBox first = quarn::pdftest::FindWord(page.Words, "A" + label);
    const TWordBox second = quarn::pdftest::FindWord(page.Words, "B" + label);
    EXPECT_NEAR(first.x1 - body, t.left + 72 + 5.4 - 72, 0.6) << label;
    EXPECT_NEAR(second.x1 - body, t.left + 5.4 - 72, 0.6) << label;
  }
  const TWordBox zero = quarn::pdftest::FindWord(page.Words, "AZero");
  EXPECT_NEAR(LastDark(page, 500, 580, (zero.y1 + zero.y2) / 2), 540 + out, 1.0);
}

// How much of [AFrom, ATo] (points) on the line AY is dark.
double DarkRun(const TConvertedPage& APage, double AFrom, double ATo, double AY) {
  double dark = 0;
  for (double x = AFrom; x < ATo; x += 0.25)
    if (quarn::pdftest::GreyAt(APage.Page.W, APage.Page.H, APage.Page.Grey, x, AY) < 128) dark += 0.25;
  return dark;
}

// A right-to-left table's borders keep the sides the file names from where its rows start: the
// 3 pt left border of the table stands at its right edge, the thin right one at its left, and
// nothing is drawn between its cells.
TEST_P(RtlTablePlace, ItsLeftBorderStandsAtItsRight) {
  const TConvertedPage& page = Converted(GetParam().fixture);
  if (page.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const double out = GetParam().out;
  const TWordBox word = quarn::pdftest::FindWord(page.Words, "ASides");
  const double y = (word.y1 + word.y2) / 2;
  EXPECT_GE(DarkRun(page, 536 + out, 544 + out, y), 2.5);
  const double left = DarkRun(page, 392 + out, 400 + out, y);
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 1.5);
  EXPECT_EQ(DarkRun(page, 465 + out, 471 + out, y), 0);
}

// A right-to-left row starts at the right, and so do its cells' margins: the left (leading) one
// stands at a cell's right, the right (trailing) one at its left, whether the table or the cell
// sets them. A document that puts the first cell's text at the margin stands the border out by
// the leading margin.
TEST_P(RtlTablePlace, ItsCellsLeadingMarginStandsAtTheirRight) {
  const TConvertedPage& page = Converted(GetParam().fixture);
  if (page.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const bool textAtMargin = GetParam().out > 0;
  const double body = quarn::pdftest::FindWord(page.Words, "BodyLine").x1;
  struct Margins {
    const char* label;
    double lead, trail;  // points
  };
  for (const Margins& t : {Margins{"Lead", 36, 0}, Margins{"Trail", 0, 36}}) {
    const std::string label = t.label;
    const double right = 540 + (textAtMargin ? t.lead : 0), left = right - 144;
    const TWordBox first = quarn::pdftest::FindWord(page.Words, "A" + label);
    const TWordBox second = quarn::pdftest::FindWord(page.Words, "B" + label);
    EXPECT_NEAR(first.x1 - body, left + 72 + t.trail - 72, 0.6) << label;
    EXPECT_NEAR(second.x1 - body, left + t.trail - 72, 0.6) << label;
    EXPECT_NEAR(LastDark(page, 500, 600, (first.y1 + first.y2) / 2), right, 1.0) << label;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RtlTablePlace,
                         ::testing::Values(RtlCase{"xml_rtl_table_place_15.docx", 0},
                                           RtlCase{"xml_rtl_table_place_14.docx", 5.4}),
                         [](const ::testing::TestParamInfo<RtlCase>& AInfo) {
                           return AInfo.param.out == 0 ? std::string("Mode_15") : std::string("Mode_14");
                         });

INSTANTIATE_TEST_SUITE_P(Modes, TableEdge,
                         ::testing::Values(EdgeCase{"xml_table_edge_15.docx", 5.4, 14.4},
                                           EdgeCase{"xml_table_edge_14.docx", 0, 0},
                                           EdgeCase{"xml_table_edge_none.docx", 0, 0}),
                         [](const ::testing::TestParamInfo<EdgeCase>& AInfo) {
                           const std::string f = AInfo.param.fixture;
                           return "Mode_" + f.substr(15, f.size() - 15 - 5);
                         });

}  // namespace

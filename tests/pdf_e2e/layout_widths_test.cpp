// The widths text is broken at, from hand-written DOCX files: footnotes in a document whose
// sections differ in width (tests/data/docx_pdf/make_xml_note_widths.py) and tables whose width
// is a share of the text but whose saved grid is wider (make_xml_table_share_width.py), or whose
// preferred width is wider (make_xml_table_short_grid.py) or narrower (make_xml_table_narrow_width.py)
// than their grid, or whose cells prefer widths their grid does not have (make_xml_table_cell_widths.py),
// and fixed-layout tables with neither a usable grid nor cell widths (make_xml_table_fixed_no_grid.py).
// Where pdftotext finds the words.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Words = std::vector<std::pair<std::string, quarn::pdftest::TWordBox>>;
using quarn::pdftest::FindWord;

// Each table's word standing in its middle column starts at midLeft and the word ending its right
// column ends at rightEnd (points, within 1.5).
struct TColumnCase {
  const char* mid;
  const char* right;
  double midLeft, rightEnd;
};
void ExpectColumns(const Words& all, std::initializer_list<TColumnCase> cases) {
  for (const TColumnCase& c : cases) {
    SCOPED_TRACE(c.mid);
    EXPECT_NEAR(FindWord(all, c.mid).x1, c.midLeft, 1.5);
    EXPECT_NEAR(FindWord(all, c.right).x2, c.rightEnd, 1.5);
  }
}

class NoteWidths : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { All = quarn::pdftest::ConvertFixture("xml_note_widths.docx", "").Words; }
  void SetUp() override {
    if (All.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static inline Words All;
};

// A note is broken at the width of the page it is printed on: on the wide page of the first
// section its text is one line, whether the reference stands in a paragraph or in a table cell;
// on the narrow page of the last section, the body's own, it takes two.
TEST_F(NoteWidths, ANoteIsBrokenAtTheWidthOfItsPage) {
  struct Case {
    const char* first;
    const char* last;
    int page;
    bool oneLine;
  };
  for (const Case& c : {Case{"WideFirst", "WideLast", 1, true}, Case{"CellFirst", "CellLast", 1, true},
                        Case{"NarrowFirst", "NarrowLast", 2, false}}) {
    SCOPED_TRACE(c.first);
    const auto first = FindWord(All, c.first), last = FindWord(All, c.last);
    EXPECT_EQ(first.page, c.page);
    EXPECT_EQ(last.page, c.page);
    if (c.oneLine)
      EXPECT_NEAR(last.y1, first.y1, 1.0);
    else
      EXPECT_GT(last.y1, first.y1 + 5);
  }
}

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
// share's edge), whether its layout is fixed or not; a table of no width of its own keeps the
// grid's widths and reaches into the margin as its author laid it out.
TEST_F(TableShareWidth, ATableThatIsAShareOfTheTextIsThatWide) {
  struct Case {
    const char* mid;
    double midLeft;
  };
  // Three equal columns from x 50: the middle one starts a third of the way across.
  for (const Case& c : {Case{"Mid1", 150}, Case{"Mid2", 100}, Case{"Mid3", 180}, Case{"Mid4", 150}}) {
    SCOPED_TRACE(c.mid);
    EXPECT_NEAR(FindWord(All, c.mid).x1, c.midLeft, 1.5);
  }
  EXPECT_NEAR(FindWord(All, "Right1").x2, 350, 1.5);
  EXPECT_NEAR(FindWord(All, "Right2").x2, 200, 1.5);
}

// The text runs from x 50 to 350; each table's grid is 180 pt wide (three columns of 60 pt), its
// cells of no width of their own. A table that prefers a wider width (the whole text, or 240 pt)
// widens its columns alike to it, in a fixed layout too; a table of no width of its own keeps the
// grid's widths.
TEST(TableShortGrid, AnAutofitTableWidensToTheWidthItPrefers) {
  const Words all = quarn::pdftest::ConvertFixture("xml_table_short_grid.docx", "-f 1 -l 1").Words;
  if (all.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  ExpectColumns(all, {{"Mid1", "Right1", 150, 350},
                      {"Mid2", "Right2", 130, 290},
                      {"Mid3", "Right3", 150, 350},
                      {"Mid4", "Right4", 110, 230}});
}

// The text runs from x 50 to 350; each table's grid is 240 pt wide (three columns of 80 pt). An
// autofit table that prefers 150 pt, in points or as half the text, or whose cells' own widths
// agree with the grid, narrows its columns alike to it, as does a fixed layout; a table of no
// width of its own keeps the grid's widths. A word too long for its narrowed column keeps that column as
// wide as the word and its 5 pt margin, and the other columns give up the room, so the table
// still ends 150 pt from its start (its last word 5 pt short of that, its cells' right margin).
TEST(TableNarrowWidth, AnAutofitTableNarrowsToTheWidthItPrefers) {
  const Words all = quarn::pdftest::ConvertFixture("xml_table_narrow_width.docx", "-f 1 -l 1").Words;
  if (all.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  ExpectColumns(all, {{"Mid1", "Right1", 100, 200},
                      {"Mid2", "Right2", 100, 200},
                      {"Mid3", "Right3", 100, 200},
                      {"Mid5", "Right5", 100, 200},
                      {"Mid6", "Right6", 130, 290}});
  const auto word = FindWord(all, "Unbrokenwords"), mid = FindWord(all, "Mid4");
  EXPECT_GT(word.x2 - word.x1, 60);
  EXPECT_NEAR(word.y1, mid.y1, 1.0);
  EXPECT_GE(mid.x1, word.x2 + 4);
  EXPECT_LT(mid.x1, word.x2 + 10);
  EXPECT_NEAR(FindWord(all, "Right4").x2, 195, 1.5);
}

// The text runs from x 50 to 350. A full-width autofit table whose narrow columns' words need
// far more than the text's width breaks words wherever its columns stand; its first column, which
// the grid makes by far the widest, stays so and holds "Row one" on one line, and the table keeps
// within the text.
TEST(TableCrowdedWords, TheWidestColumnStaysWidestWhenWordsCannotAllFit) {
  const Words all = quarn::pdftest::ConvertFixture("xml_table_crowded_words.docx", "-f 1 -l 1").Words;
  if (all.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const auto row = FindWord(all, "Row"), one = FindWord(all, "one");
  EXPECT_NEAR(row.y1, one.y1, 1.0);
  EXPECT_GT(one.x1, row.x2);
  double right = 0;
  for (const auto& [text, box] : all) right = std::max(right, box.x2);
  EXPECT_LE(right, 350.5);
}

// The text runs from x 50 to 350. A fixed-layout table without a grid (or with one of empty
// columns) whose cells have no width of their own (or only "auto" and "nil") shares its width
// evenly among its columns, not by what the cells hold: 240 pt as three columns of 80 pt, the
// whole text (a share of it, or no width given) as three of 100 pt. A row that skips its last
// column, and a cell spanning two, keep to the columns of the rows above them.
TEST(TableFixedNoGrid, AFixedTableWithoutAGridHasEqualColumns) {
  const Words all = quarn::pdftest::ConvertFixture("xml_table_fixed_no_grid.docx", "").Words;
  if (all.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  ExpectColumns(all, {{"Mid1", "Right1", 130, 290},
                      {"Mid2", "Right2", 150, 350},
                      {"Mid3", "Right3", 130, 290},
                      {"Mid4", "Right4", 130, 290},
                      {"Mid5", "Right5", 150, 350},
                      {"Mid6", "Right6", 130, 290},
                      {"Mid7", "Right7", 130, 290}});
  EXPECT_NEAR(FindWord(all, "Lower6").x1, 130, 1.5);
  EXPECT_NEAR(FindWord(all, "Under7").x1, 210, 1.5);
}

// The text runs from x 50 to 350; each grid is three columns of 50 pt (or of none), the cells'
// own widths disagreeing with it. An autofit table is laid out from its cells' widths, in points
// or as shares of its own width; where rows disagree the first row's widths stand for all, and a
// cell spanning two columns shares its width between them as the grid does. A fixed layout, a
// table whose cells agree with the grid, or one whose rows add up to different widths keeps the
// grid's widths. Cells that prefer more than the room (the text, or the cell holding the table)
// shrink alike to it.
TEST(TableCellWidths, AnAutofitTableTakesTheWidthsItsCellsPrefer) {
  const Words all = quarn::pdftest::ConvertFixture("xml_table_cell_widths.docx", "").Words;
  if (all.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  ExpectColumns(all, {{"Mid1", "Right1", 200, 300},
                      {"Mid2", "Right2", 200, 300},
                      {"Mid3", "Right3", 200, 300},
                      {"Mid4", "Right4", 200, 300},
                      {"Down4", "Right4", 200, 300},
                      {"Mid5", "Right5", 100, 200},
                      {"Mid6", "Right6", 100, 200},
                      {"Down7", "Right7", 150, 300},
                      {"Mid8", "Right8", 100, 200},
                      {"Down8", "Right8", 100, 200},
                      {"Mid9", "Right9", 200, 350},
                      {"Mid10", "Right10", 100, 200}});
}

}  // namespace

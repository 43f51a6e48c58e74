// Where floating tables stand across the page, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_floating_tables.py): where pdftotext finds each table's text on a
// Letter page with 1-inch margins (the text column from 72 to 540 pt).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class FloatingTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Words = quarn::pdftest::ConvertFixture("xml_floating_tables.docx", "-f 1 -l 1").Words;
  }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static Box Word(const std::string& AText) { return quarn::pdftest::FindWord(Words, AText); }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// The distance from the margin or from the page's edge places the table's text as an indent
// would; a table aligned right ends at the right margin, a 2-inch table with 5.4 pt cell margins.
TEST_F(FloatingTables, StandWhereTheFilePlacesThemAcrossThePage) {
  struct Case {
    const char* text;
    double x;
  };
  for (const Case& c : {Case{"InFlowCell", 72}, Case{"MarginCell", 72 + 72}, Case{"PageCell", 180},
                        Case{"RightCell", 540 - 144 + 5.4}})
    EXPECT_NEAR(Word(c.text).x1, c.x, 1.5) << c.text;
}

}  // namespace

namespace {

// Floating tables placed down the page from the page or its margins, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_page_placed_tables.py): rows of exact heights, no cell margins
// above or below, so each table's text starts at the table's top.
class PagePlacedTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Words = quarn::pdftest::ConvertFixture("xml_page_placed_tables.docx", "").Words;
  }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static Box Word(const std::string& AText) { return quarn::pdftest::FindWord(Words, AText); }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// A distance from the page's top, centred between the margins and at the page's bottom edge.
TEST_F(PagePlacedTables, StandWhereTheFilePlacesThemDownThePage) {
  struct Case {
    const char* text;
    double top;
  };
  for (const Case& c :
       {Case{"TopCell", 36}, Case{"MiddleCell", 360}, Case{"BottomCell", 756}, Case{"FootCell", 648}})
    EXPECT_NEAR(Word(c.text).y1, c.top, 1.5) << c.text;
  EXPECT_EQ(Word("FootCell").page, 2);
  EXPECT_LE(Word("BottomCell").y2, 792);
}

// The text the top table covers goes on below it, as far as the file asks; the tables placed
// lower down leave the flow where it was, so nothing after them is pushed down the page.
TEST_F(PagePlacedTables, TextGoesOnBelowOnlyTheTableThatCoversIt) {
  EXPECT_NEAR(Word("AfterTop").y1, 180 + 6, 1.5);
  EXPECT_GT(Word("Tail").y1, Word("AfterTop").y1);
  EXPECT_LT(Word("Tail").y1, 230) << "pushed below a table placed lower down";
}

// A table placed at the body's foot ends the text of its page above it, the distance the file
// asks (12 pt) away; the text goes on on the next page.
TEST_F(PagePlacedTables, OneAtTheBodysFootEndsThePageTextAboveIt) {
  int onPage2 = 0, onPage3 = 0;
  for (const auto& [text, box] : Words) {
    if (text != "filler") continue;
    if (box.page == 2) {
      ++onPage2;
      EXPECT_LE(box.y2, 648 - 12 + 0.5) << "a line over the table";
    }
    if (box.page == 3) ++onPage3;
  }
  EXPECT_GT(onPage2, 0);
  EXPECT_GT(onPage3, 0) << "the text did not go on past the table's page";
}

}  // namespace

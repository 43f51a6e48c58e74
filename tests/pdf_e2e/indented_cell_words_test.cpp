// Autofit tables whose narrow middle column holds indented paragraphs
// (tests/data/docx_pdf/make_xml_indented_cell_words.py): a column widens for its widest word
// together with the indents every line keeps beside it, so no word is cut; without indents, or
// with the left one given back to the first line, the column keeps its share of the table.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

class IndentedCellWords : public TConvertedSuite<IndentedCellWords> {
 public:
  static constexpr const char* Fixture = "xml_indented_cell_words.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(IndentedCellWords, IndentedWordsStayWhole) {
  for (const char* word : {"0000", "007F", "0080", "00FF", "0370", "03FF"}) {
    int whole = 0;
    for (const auto& [text, box] : Converted.Words)
      if (text == word) ++whole;
    EXPECT_EQ(whole, 3) << word << " is cut in one of the tables";
  }
  // What a cut leaves: the word less its last character.
  for (const char* piece : {"000", "007", "008", "00F", "037", "03F"}) EXPECT_FALSE(Has(piece)) << piece;
}

TEST_F(IndentedCellWords, OnlyTheIndentedColumnWidens) {
  // The first cell's text stands at the margin (72 pt), the table's edge its 5.4 pt margin before
  // it; the middle column starts 93.6 pt into the table and is 46.8 pt wide, and the last column's
  // text ("TableN") stands its margin past its edge.
  const double shared = 72 - 5.4 + 93.6 + 46.8 + 5.4;
  EXPECT_GT(Word("Table1").x1, shared + 5) << "the indented column did not widen for its words";
  EXPECT_NEAR(Word("Table2").x1, shared, 1.0) << "a column without indents widened";
  EXPECT_NEAR(Word("Table3").x1, shared, 1.0) << "a hanging indent widened its column";
}

}  // namespace

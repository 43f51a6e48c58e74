// Autofit cells of no width of their own holding East Asian text
// (tests/data/docx_pdf/make_xml_cjk_cell_widths.py): the text breaks between its characters, so it
// wraps in its column and the columns keep the grid, widened alike to the table's 100% width
// (52, 312 and 104 pt from x 72), rather than the text's whole width taking the others' room.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class CjkCellWidths : public quarn::pdftest::TConvertedSuite<CjkCellWidths> {
 public:
  static constexpr const char* Fixture = "xml_cjk_cell_widths.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(CjkCellWidths, ColumnsKeepTheGrid) {
  // Short: 600 pt of text, one cut; Long: more than a cut measures whole.
  for (const char* tag : {"A", "B"}) {
    SCOPED_TRACE(tag);
    EXPECT_NEAR(Word(std::string("Label") + tag).x1, 72, 1.5);
    EXPECT_NEAR(Word(std::string("Mid") + tag).x1, 72 + 52, 1.5) << "the first column keeps its share";
    EXPECT_NEAR(Word(std::string("Tail") + tag).x1, 72 + 52 + 312, 1.5) << "the last column keeps its share";
  }
}

}  // namespace

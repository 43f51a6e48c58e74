// A shaded cell whose row runs over a page break (a hand-written DOCX,
// tests/data/docx_pdf/make_xml_split_cell_fills.py): its fill lies behind the cell's text, and
// behind a table nested in it, down to the page's last line. Page 1 in grey levels at two pixels
// a point; the fill is a light grey there, the text black.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

class SplitCellFills : public quarn::pdftest::TConvertedSuite<SplitCellFills> {
 public:
  static constexpr const char* Fixture = "xml_split_cell_fills.docx";
  static constexpr const char* WordPages = "";
};

TEST_F(SplitCellFills, TextStaysOnTopOfTheFillDownToThePageFoot) {
  auto filled = [](int AGrey) { return AGrey > 200 && AGrey < 245; };
  for (const char* column : {"Plain", "Nested"}) {
    SCOPED_TRACE(column);
    // The words of this column on page 1; the row goes on to page 2.
    int onFirst = 0, onSecond = 0;
    quarn::pdftest::TWordBox last{};
    for (const auto& [text, box] : Converted.Words) {
      if (text.rfind(column, 0) != 0) continue;
      if (box.page == 2) ++onSecond;
      if (box.page != 1) continue;
      ++onFirst;
      last = box;
      // Ink inside the word's box: the fill was not painted over it.
      int darkest = 255;
      for (double x = box.x1; x < box.x2; x += 0.5)
        for (double y = box.y1; y < box.y2; y += 0.5) darkest = std::min(darkest, At(x, y));
      EXPECT_LT(darkest, 100) << text << " hidden";
    }
    ASSERT_GT(onFirst, 20);
    ASSERT_GT(onSecond, 0) << "the fixture's row no longer breaks";
    // The fill beside the last line on the page, right of its word inside the cell.
    EXPECT_TRUE(filled(At(last.x2 + 30, (last.y1 + last.y2) / 2)))
        << At(last.x2 + 30, (last.y1 + last.y2) / 2);
  }
}

}  // namespace

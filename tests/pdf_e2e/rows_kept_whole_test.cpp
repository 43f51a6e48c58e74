// Table rows that may not break across pages (tests/data/docx_pdf/make_xml_rows_kept_whole.py):
// on which page pdftotext finds each row's first and last words (Letter, one-inch margins).
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class RowsKeptWhole : public quarn::pdftest::TConvertedSuite<RowsKeptWhole> {
 public:
  static constexpr const char* Fixture = "xml_rows_kept_whole.docx";
  static constexpr const char* WordPages = "-f 1 -l 4";
};

// A kept row that does not fit below the text starts the next page whole; an ordinary row is
// parted by the page; a kept row taller than a page is parted too, where it comes.
TEST_F(RowsKeptWhole, AKeptRowMovesWholeToTheNextPage) {
  const auto kept = Word("KeptFirst");
  EXPECT_EQ(kept.page, 2) << "not begun at the foot of the first page";
  EXPECT_NEAR(kept.y1, 72, 3) << "at the top of the second";
  EXPECT_EQ(Word("KeptLast").page, 2);
  EXPECT_EQ(Word("FreeFirst").page, 2);
  EXPECT_EQ(Word("FreeLast").page, 3) << "an ordinary row runs on";
  const auto tall = Word("TallFirst");
  EXPECT_EQ(tall.page, 3) << "a row taller than a page starts where it comes";
  EXPECT_GT(tall.y1, 300);
  EXPECT_EQ(Word("TallLast").page, 4);
}

}  // namespace

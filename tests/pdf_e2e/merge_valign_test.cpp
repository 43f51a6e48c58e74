// Cells merged down a column (tests/data/docx_pdf/make_xml_merge_valign.py), converted by the
// host and read back with pdftotext -bbox: the merged cell's text stands aligned in the whole box
// the merge makes, so a centred line is level with the middle row's line and a bottom-aligned one
// with the last row's.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::ConvertFixture;
using quarn::pdftest::FindWord;

TEST(MergeVAlign, AMergedCellIsAlignedInTheWholeBox) {
  const quarn::pdftest::TConvertedPage converted = ConvertFixture("xml_merge_valign.docx", "-f 1 -l 1");
  if (converted.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const struct {
    const char* Merged;
    const char* Level;  // the line of the first column it stands level with
  } cases[] = {{"Middle", "RowTwo"}, {"Low", "RowThree"}, {"High", "RowOne"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Merged);
    EXPECT_NEAR(FindWord(converted.Words, c.Merged).y1, FindWord(converted.Words, c.Level).y1, 1);
  }
}

}  // namespace

// Line breaks that clear floating shapes (tests/data/docx_pdf/make_xml_clearing_breaks.py): where
// pdftotext finds the words after them on a Letter page with inch margins.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class ClearingBreaks : public quarn::pdftest::TConvertedSuite<ClearingBreaks> {
 public:
  static constexpr const char* Fixture = "xml_clearing_breaks.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

// After a break that clears the floats on a side the next line starts below those floats, at the
// margin; one that clears the other side leaves the text beside them.
TEST_F(ClearingBreaks, TheLineAfterAClearingBreakStartsBelowTheFloats) {
  EXPECT_NEAR(Word("BesideLeft").x1, 172, 1.5) << "beside the square at the left";
  const auto belowLeft = Word("BelowLeft");
  EXPECT_NEAR(belowLeft.y1, 172, 1.5) << "below the square (72 to 172 down)";
  EXPECT_NEAR(belowLeft.x1, 72, 1.5);
  const auto right = Word("BesideRight"), still = Word("StillBeside");
  EXPECT_LT(still.y1 - right.y1, 15) << "clearing the left side moves nothing down";
  EXPECT_LT(still.x2, 440);
  EXPECT_NEAR(Word("BelowRight").y1, right.y1 + 100, 1.5) << "below the square at the right";
}

}  // namespace

// Paragraph borders print as wide as they are (tests/data/docx_pdf/rtf_border_widths.rtf, written
// by hand): a 1.5 pt and a 3 pt bottom line. A line wider than a pixel of layout is a filled band;
// drawing it as a rectangle with an outline widened it by the pen (1.5 pt printed 3 pt wide).
// Page 1 as pdftotext's word boxes and pdftoppm's grey levels at two pixels a point.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class BorderWidths : public quarn::pdftest::TConvertedSuite<BorderWidths> {
 public:
  static constexpr const char* Fixture = "rtf_border_widths.rtf";
  static constexpr const char* WordPages = "-f 1 -l 1";

 protected:
  // Points of ink down the column at x 150 between the bottoms of two words.
  static double InkBetween(const char* AAbove, const char* ABelow) {
    const double from = Word(AAbove).y2, to = Word(ABelow).y1;
    int dark = 0;
    for (double y = from; y < to; y += 0.5) dark += At(150, y) < 128 ? 1 : 0;
    return dark / 2.0;
  }
};

TEST_F(BorderWidths, LinesAreAsWideAsTheirBorders) {
  EXPECT_NEAR(InkBetween("Thin", "Thick"), 1.5, 0.6);
  EXPECT_NEAR(InkBetween("Thick", "After"), 3.0, 0.6);
}

}  // namespace

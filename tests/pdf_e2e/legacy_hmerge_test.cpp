// Cells merged across in the legacy way, a restarting w:hMerge followed by continuing ones
// (tests/data/docx_pdf/make_xml_legacy_hmerge.py): the restarting cell takes the continuing
// cells' columns as a span would, what they hold joins it, and a continuation with nothing to
// continue stays a cell of its own. Page 1 rasterised at 144 dpi and pdftotext's word boxes.
#include <gtest/gtest.h>

#include <algorithm>

#include "pdf_e2e/raster_words.h"

namespace {

class LegacyHMerge : public quarn::pdftest::TConvertedSuite<LegacyHMerge> {
 public:
  static constexpr const char* Fixture = "xml_legacy_hmerge.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";

 protected:
  // The darkest grey within 2 pt either side of AX, at AY.
  static int DarkestAcross(double AX, double AY) {
    int dark = 255;
    for (double x = AX - 2; x <= AX + 2; x += 0.5) dark = std::min(dark, At(x, AY));
    return dark;
  }
};

TEST_F(LegacyHMerge, ARestartedMergeSpansTheContinuingCellsColumns) {
  const auto heading = Word("This"), columns = Word("columns"), kept = Word("Kept");
  const auto a = Word("A"), b = Word("B"), d = Word("D");
  // The heading, too long for one 108 pt column, runs on one line across the merged three.
  EXPECT_NEAR(columns.y1, heading.y1, 0.5) << "one line";
  EXPECT_GT(columns.x1, b.x1 + 54) << "past the second column's middle";
  // The continuing cell's paragraph stands below it in the merged cell, its empty one adds nothing.
  EXPECT_NEAR(kept.x1, heading.x1, 0.5);
  EXPECT_GT(kept.y1, heading.y2 - 1);
  EXPECT_LT(kept.y1, a.y1);
  // The cell after the merge stands in the fourth column.
  EXPECT_NEAR(Word("Fourth").x1, d.x1, 0.5);
  // No line between the merged columns beside "Kept", while the plain row below has one there.
  const double between = b.x1 - 5.4;
  EXPECT_GT(DarkestAcross(between, (kept.y1 + kept.y2) / 2), 200) << "no inner line in the merged cell";
  EXPECT_LT(DarkestAcross(between, (a.y1 + a.y2) / 2), 128) << "the plain row's inner line";
}

TEST_F(LegacyHMerge, AContinuationWithoutARestartStaysACellOfItsOwn) {
  EXPECT_NEAR(Word("Lone").x1, Word("A").x1, 0.5);
  EXPECT_NEAR(Word("Pair").x1, Word("B").x1, 0.5);
  EXPECT_NEAR(Word("Last").x1, Word("D").x1, 0.5);
}

}  // namespace

// Groups written twice, as a word-processing group (the alternate-content choice) and as a VML
// group (its fallback, which the reader takes; tests/data/docx_pdf/make_xml_choice_group_wrap.py),
// whose VML states no wrap (its shapes do, which counts for nothing) and no z-index: the group's
// anchor gives both. A wrap or z-index the VML states stands. US Letter, 72 pt margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;

class ChoiceGroupWrap : public quarn::pdftest::TConvertedSuite<ChoiceGroupWrap> {
 public:
  static constexpr const char* Fixture = "xml_choice_group_wrap.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";

 protected:
  // The leftmost start of the words AText whose tops lie between AFrom and ATo points down.
  static double LeftmostBetween(const std::string& AText, double AFrom, double ATo) {
    double left = 1e9;
    for (const auto& [text, box] : Converted.Words)
      if (text == AText && box.y1 >= AFrom && box.y1 < ATo) left = std::min(left, box.x1);
    EXPECT_LT(left, 1e9) << "no " << AText << " between " << AFrom << " and " << ATo;
    return left;
  }
};

// The first group (150 x 100 pt at the paragraph's top, 9 pt from the text) keeps its lines to its
// right until they pass its bottom; the second, whose VML states no wrap, covers its lines.
TEST_F(ChoiceGroupWrap, TextRunsBesideAGroupWhoseAnchorWrapsIt) {
  const TWordBox alpha = Word("Alpha");
  EXPECT_NEAR(alpha.y1, 72, 3);
  EXPECT_GE(LeftmostBetween("Alpha", 0, alpha.y1 + 95), 72 + 150 + 9 - 1) << "beside the group";
  EXPECT_LT(LeftmostBetween("Alpha", alpha.y1 + 101, 1000), 80) << "below it, the column's full width";
  const TWordBox bravo = Word("Bravo");
  EXPECT_LT(LeftmostBetween("Bravo", bravo.y1, bravo.y1 + 30), 80) << "the VML's own wrap: in front";
}

// In a table cell the group wraps the cell's text and the row grows to hold it (120 x 80 pt), so
// the paragraph after the table stands below it.
TEST_F(ChoiceGroupWrap, ARowGrowsToHoldAWrappedGroupInItsCell) {
  const TWordBox cell = Word("Cell"), after = Word("After");
  EXPECT_GE(cell.x1, 72 + 120 + 9 - 8) << "beside the group";
  EXPECT_GE(after.y1, cell.y1 + 80 - 1) << "below the group";
}

// Over black pictures of relativeHeight 5: a group whose anchor says 6 and whose VML states no
// z-index stands in front (yellow); one whose VML states z-index 1 stays behind (black).
TEST_F(ChoiceGroupWrap, GroupsStackByTheirAnchorsWhereTheVmlGivesNoOrder) {
  EXPECT_GT(At(370, 600), 180) << "the yellow group over the picture";
  EXPECT_LT(At(370, 700), 60) << "the picture over the group whose VML says z-index 1";
}

}  // namespace

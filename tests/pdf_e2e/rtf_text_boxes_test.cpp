// RTF shapes holding text (tests/data/docx_pdf/rtf_text_boxes.rtf, written by hand): a grey box of
// 144 x 72 pt at the column's top left that the text wraps beside, and a box placed from the page
// at (288, 216) in front of the text. Each box's words stand inside it, not in the text's flow.
// Page 1 as pdftotext's word boxes and pdftoppm's grey levels, in points.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class RtfTextBoxes : public quarn::pdftest::TConvertedSuite<RtfTextBoxes> {
 public:
  static constexpr const char* Fixture = "rtf_text_boxes.rtf";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(RtfTextBoxes, BoxesStandAtTheirPlaceWithTheirTextInside) {
  const struct {
    const char* Word;
    double Left, Top;  // the box's top left corner
  } boxes[] = {{"Inside", 72, 72}, {"Placed", 288, 216}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.Word);
    const quarn::pdftest::TWordBox w = Word(b.Word);
    // Inside the box, after its text margins (7.2 pt across, 3.6 pt down).
    EXPECT_NEAR(w.x1, b.Left + 7.2, 2);
    EXPECT_NEAR(w.y1, b.Top + 3.6, 3);
    // The outline is drawn at the box's left edge, half way down.
    EXPECT_LT(At(b.Left, b.Top + 36), 128);
  }
  // The grey fill, and the text of the anchoring paragraph beside the box (past its 9 pt of room).
  EXPECT_LT(At(150, 130), 250);
  EXPECT_GT(At(150, 130), 150);
  EXPECT_GE(Word("Beside").x1, 72 + 144 + 9 - 1);
  EXPECT_NEAR(Word("Beside").y1, 72, 2);
}

}  // namespace

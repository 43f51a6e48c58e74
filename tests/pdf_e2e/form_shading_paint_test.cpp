// What printed pages show of a drop-down form field and of a shaded box's top edge, from a
// hand-written DOCX (tests/data/docx_pdf/make_xml_form_paint.py): the PDF rasterised by pdftoppm at
// 144 dpi, two pixels a point, is read where pdftotext finds the words of each case.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class FormShadingPaint : public quarn::pdftest::TConvertedSuite<FormShadingPaint> {
 public:
  static constexpr const char* Fixture = "xml_form_paint.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";

 protected:
  // Points in the rectangle, a pixel apart, that are not the page's white.
  static int Marked(double AX1, double AY1, double AX2, double AY2) {
    int n = 0;
    for (double y = AY1; y < AY2; y += 0.5)
      for (double x = AX1; x < AX2; x += 0.5) n += At(x, y) < 245;
    return n;
  }
};

// The page shows the entry a drop-down stands at (its default while none is chosen) and nothing
// of the editor's button: between the label and the text after the field there is white paper
// or the entry's own letters only.
TEST_F(FormShadingPaint, ADropDownPrintsItsEntryWithoutTheEditorsButton) {
  const Box empty = Word("EmptyList"), emptyEnd = Word("EndEmpty");
  ASSERT_LT(empty.x2 + 4, emptyEnd.x1);
  EXPECT_EQ(Marked(empty.x2 + 1, empty.y1 - 2, emptyEnd.x1 - 1, empty.y2 + 2), 0)
      << "a field without entries leaves its place blank";

  ASSERT_TRUE(Has("Beta")) << "the default entry is shown";
  EXPECT_FALSE(Has("Alpha") || Has("Gamma"));
  const Box chosen = Word("Beta"), chosenEnd = Word("EndChosen");
  ASSERT_LT(chosen.x2 + 4, chosenEnd.x1);
  EXPECT_EQ(Marked(chosen.x2 + 1, chosen.y1 - 2, chosenEnd.x1 - 1, chosen.y2 + 2), 0)
      << "no button after the entry";
}

// Going down from the white above a shaded box, the first mark met is the box's top line; a
// lighter grey before it is shading that sticks out above the line. Hairlines and a wider line,
// each a different distance from its text, put the line's edge on different fractions of a pixel.
TEST_F(FormShadingPaint, ShadingNeverShowsAboveTheTopBorder) {
  const double x = 300;  // right of every word, inside every box
  for (const char* name : {"Box0", "Box1", "Box2", "Box3", "BoxWide"}) {
    SCOPED_TRACE(name);
    const Box word = Word(name);
    double y = word.y1 - 10;
    ASSERT_GT(At(x, y), 245) << "white above the box";
    while (y < word.y1 && At(x, y) >= 245) y += 0.5;
    ASSERT_LT(y, word.y1) << "no top line";
    EXPECT_LT(At(x, y), 128) << "grey at y " << y << " above the top line (" << At(x, y) << ")";
    // Inside the box, below the line, the shading is there.
    const int inside = At(x, word.y1 + 2);
    EXPECT_TRUE(inside > 150 && inside < 230) << "unshaded inside (" << inside << ")";
  }
}

}  // namespace
